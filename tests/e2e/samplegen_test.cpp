// The sample generator as the run command and the tests call it: a folder it cannot write ends
// it with a failure code, so that a script never goes on with views that are not there.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "tests/e2e/e2e_win.h"
#include "tests/support/boxwatch_win.h"

namespace {

TEST(SampleGenerator, AFolderItCannotWriteEndsItWithAFailureCode) {
    ScratchDir dir("samplegen");
    const std::string file = dir.WriteFile("plain.txt", "not a folder");
    CreateDirectoryA((dir.path + "locked").c_str(), nullptr);
    const struct {
        const char *what;
        std::string args;
    } cases[] = {
        {"a missing folder", "\"" + dir.path + "missing\\Views\""},
        {"a file's name", "\"" + file + "\""},
        {"a folder under a file", "\"" + file + "\\Views\""},
        {"the cinema files in a missing folder", "-cinema RT450 \"" + dir.path + "missing\\System\""},
        {"the cinema files under a file", "-cinema RT450 \"" + file + "\""},
    };
    for (const auto &c : cases) {
        Process gen(BinDir() + "samplegen.exe", c.args, dir.path);
        ASSERT_TRUE(gen.ok()) << c.what;
        BoxAnswerer answer(IDOK, gen.pid());
        DWORD code = gen.Wait(30000);
        EXPECT_NE(code, 0u) << c.what;
        EXPECT_NE(code, static_cast<DWORD>(STILL_ACTIVE)) << c.what;
        std::string boxes;
        for (const SeenBox &b : answer.Seen())
            boxes += "[" + b.title + ": " + b.text + "] ";
        EXPECT_EQ(boxes, "") << c.what;
    }
}

}  // namespace
