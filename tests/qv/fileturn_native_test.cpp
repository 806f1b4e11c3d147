// Two programs taking turns at one lock file as fast as they can, as two consoles writing one
// settings file key after key: the turn that has just ended is the other's to take, and the two
// are never inside at once.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "qv/qvfs.h"
#include "tests/qv/scratch.h"

namespace {

// Inside a turn for a moment, as an edit is: false when the other program was inside too.
bool AloneInside(const std::string &marker) {
    int fd = ::open(marker.c_str(), O_CREAT | O_EXCL | O_WRONLY, 0600);
    if (fd < 0)
        return false;
    ::usleep(1000);
    ::unlink(marker.c_str());
    ::close(fd);
    return true;
}

// `turns` turns back to back; how many of them found the other program inside, or -1 when a
// turn could not be taken.
int TakeTurns(const std::string &lock, const std::string &marker, int turns) {
    int shared = 0;
    for (int i = 0; i < turns; ++i) {
        FileTurn turn;
        if (!turn.Take(lock, 10000).ok())
            return -1;
        shared += AloneInside(marker) ? 0 : 1;
        turn.End();
    }
    return shared;
}

TEST(FileTurnTogether, TwoProgramsTakingTurnsBackToBackAreNeverInsideTogether) {
    ScratchFolder dir("fileturn_together");
    const std::string lock = dir.Path("rt450.ini.~lock"), marker = dir.Path("inside");
    pid_t other = ::fork();
    ASSERT_GE(other, 0);
    if (other == 0) {
        int shared = TakeTurns(lock, marker, 1000);
        ::_exit(shared == 0 ? 0 : shared < 0 ? 2 : 1);
    }
    int shared = TakeTurns(lock, marker, 1000);
    int status = 0;
    ASSERT_EQ(::waitpid(other, &status, 0), other);
    EXPECT_EQ(shared, 0) << "turns that found the other program inside (-1: a turn not taken)";
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the other program: 1 found this one inside, 2 took no turn";
}

}  // namespace
