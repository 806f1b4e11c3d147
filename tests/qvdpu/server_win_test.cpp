// qvdpu.exe in a process of its own, reached through the real shared-memory transport with the
// console's client.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "qv/rif.h"
#include "qv/rpcdpu.h"
#include "tests/support/serverprocess_win.h"
#include "tests/support/wait_win.h"

namespace {

std::string TempPath(const char *name) {
    char dir[MAX_PATH];
    GetTempPathA(MAX_PATH, dir);
    return std::string(dir) + name;
}

// Polls progress until the engine is idle; false after the time-out.
bool WaitIdle(QvdpuClient &c, int ms = 10000) {
    QV_ERROR e = 0;
    return WaitUntil(
               [&] {
                   QvdpuInfoHead head;
                   e = 0;
                   c.info_get(1, &head, &e);
                   return e || (!(head.status[1] & 0x50) && !(head.more & 1));
               },
               ms) &&
           e == 0;
}

std::vector<std::string> LogLines(const std::string &path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line))
        if (lines.empty() || lines.back() != line)  // waits repeat their poll
            lines.push_back(line);
    return lines;
}

const char kFast[] = "-busy=compile:60 -busy=decompile:20 -busy=start:20 -busy=preset:20 -busy=test:60 ";

// The console's side of a whole session, in the order the console makes its calls. The error
// word is shared by the steps: a call that fails makes every later call do nothing.
struct ConsoleSession {
    // Logs on, builds a gain feeding a meter, compiles it and starts it.
    void BuildAndStart(const std::string &view) {
        session = c.tio_logon(&e);
        char text[256] = {};
        uint32_t n = c.tio_read(session, text, 255, &e);
        EXPECT_EQ(std::string(text, n), "\nQVDPU simulated sound engine on loc1");
        c.pcg_destroy(0xFFFFFFFF, &e);
        c.cc_decompile(0, &e);
        ASSERT_TRUE(WaitIdle(c));
        uint8_t conn[kConnectionRecordSize] = {0, 1, 0, 0};  // fed by algorithm 1
        c.cc_createAlg(0, 0x100, "GAIN", nullptr, 0, &e);
        c.cc_createAlg(0, 0x200, "PEAKMETER", conn, 1, &e);
        c.cc_compile(0, view.c_str(), &e);
        ASSERT_TRUE(WaitIdle(c));
        c.cc_start(0, &e);
        ASSERT_TRUE(WaitIdle(c));
    }

    // A change group sees a new value; a preset saved with the value brings it back.
    void ValuesAndPresets() {
        uint32_t kind = 0;
        uint32_t g = c.pcg_create(0, &kind, &e);
        uint32_t ids[] = {0x103};
        uint32_t count = 1;
        c.pcg_addparms(g, ids, &count, &e);
        uint8_t buf[64];
        uint32_t size = sizeof buf;
        c.pcg_read(g, 1, buf, &size, &e);  // the value as it stood when added
        char value[kValueTextSize] = {};
        EXPECT_EQ(c.prm_setvalue(0x103, 42, value, &e, 0, nullptr), 42);
        EXPECT_STREQ(value, "42");
        size = sizeof buf;
        ASSERT_EQ(c.pcg_read(g, 1, buf, &size, &e), 1u);
        ASSERT_EQ(size, 9u);
        EXPECT_EQ(buf[0] | buf[1] << 8, 0x103);
        EXPECT_EQ(buf[4], 42);
        EXPECT_STREQ(reinterpret_cast<char *>(buf + 6), "42");
        uint8_t block[8] = {0, 0, 0, 0, 1, 0, 0, 0};
        EXPECT_EQ(c.devctl(2, 1, 8, block, 0, nullptr, nullptr), 0);
        ASSERT_TRUE(WaitIdle(c));
        c.prm_setvalue(0x103, 7, value, &e, 0, nullptr);
        EXPECT_EQ(c.devctl(2, 2, 8, block, 0, nullptr, nullptr), 0);
        ASSERT_TRUE(WaitIdle(c));
        EXPECT_EQ(c.prm_getvalue(0x103, value, &e), 42);
    }

    // Status, the diagnostics tests on a stopped engine, and the log-off.
    void TestsAndLogOff() {
        QvdpuInfoHead head;
        c.info_get(0x100, &head, &e);
        EXPECT_EQ(head.status[1] & 0x03, 0x01);
        c.cc_decompile(0, &e);
        ASSERT_TRUE(WaitIdle(c));
        c.dgs_runTest(1, 0, &e);
        c.dgs_runTest(4, 1, &e);
        ASSERT_TRUE(WaitIdle(c));
        c.dgs_runTest(2, 0, &e);
        c.info_get(0x200, &head, &e);
        c.tio_logoff(session, &e);
    }

    QvdpuRIFCS c{0, 11};
    QV_ERROR e = 0;
    uint32_t session = 0;
};

// A text as the call log quotes it.
std::string LoggedText(const std::string &text) {
    std::string q;
    for (char ch : text)
        q += ch == '\\' ? std::string("\\x5c") : std::string(1, ch);
    return q;
}

// The server's log of a ConsoleSession, a wait's repeated polls as one line.
std::vector<std::string> SessionLog(const std::string &view) {
    return {
        "loc1 tio_logon -> 256",
        "loc1 pcg_destroy all",
        "loc1 cc_decompile 0",
        "loc1 info_get what=0x1",
        "loc1 cc_createAlg kind=0 id=0x00000100 text=\"GAIN\" conns=0",
        "loc1 cc_createAlg kind=0 id=0x00000200 text=\"PEAKMETER\" conns=1 0x00000100:0",
        "loc1 cc_compile mode=0 name=\"" + LoggedText(view) + "\"",
        "loc1 info_get what=0x1",
        "loc1 cc_start 0",
        "loc1 info_get what=0x1",
        "loc1 pcg_create kind=0 -> 1",
        "loc1 pcg_addparms handle=1 count=1",
        "loc1 pcg_read handle=1 capacity=64",
        "loc1 prm_setvalue id=0x00000103 value=42",
        "loc1 pcg_read handle=1 capacity=64",
        "loc1 devctl device=2 op=1 in=8 out=0",
        "loc1 info_get what=0x1",
        "loc1 prm_setvalue id=0x00000103 value=7",
        "loc1 devctl device=2 op=2 in=8 out=0",
        "loc1 info_get what=0x1",
        "loc1 prm_getvalue id=0x00000103",
        "loc1 info_get what=0x100",
        "loc1 cc_decompile 0",
        "loc1 info_get what=0x1",
        "loc1 dgs_runTest op=1 test=0",
        "loc1 dgs_runTest op=4 test=1",
        "loc1 info_get what=0x1",
        "loc1 dgs_runTest op=2 test=0",
        "loc1 info_get what=0x200",
        "loc1 tio_logoff handle=256",
    };
}

}  // namespace

TEST(QvdpuServer, ConsoleClientRunsAWholeSessionAndTheLogRecordsIt) {
    std::string log = TempPath("qvdpu_session.log");
    std::string view = TempPath("qvdpu_session.qvw");
    std::string preset = TempPath("qvdpu_session.00p");
    DeleteFileA(preset.c_str());
    ServerProcess server("qvdpu.exe", kFast + ("-log=\"" + log + "\""));
    ASSERT_TRUE(server.ok());
    ASSERT_NE(server.WaitRegistered(), nullptr);
    {
        ConsoleSession s;
        ASSERT_NO_FATAL_FAILURE(s.BuildAndStart(view));
        ASSERT_NO_FATAL_FAILURE(s.ValuesAndPresets());
        ASSERT_NO_FATAL_FAILURE(s.TestsAndLogOff());
        EXPECT_EQ(s.e, 0u);
    }
    server.Close();
    EXPECT_EQ(server.Wait(10000), 0u);
    EXPECT_EQ(LogLines(log), SessionLog(view));
    DeleteFileA(preset.c_str());
    DeleteFileA(log.c_str());
}

TEST(QvdpuServer, ScriptedFailuresArriveAsTheErrorsTheConsoleExpects) {
    ServerProcess server("qvdpu.exe",
                         "-fail=prm_setvalue:146:1 -fail=cc_createAlg:257 -fail=devctl:45 "
                         "-fail=info_getStatus:16 -compileerror=194:512 -busy=compile:20");
    ASSERT_NE(server.WaitRegistered(), nullptr);
    QvdpuRIFCS c(0, 11);
    char value[kValueTextSize];
    QV_ERROR e = 0;
    c.prm_setvalue(0x81000201, 1, value, &e, 0, nullptr);
    EXPECT_EQ(e, 146u);
    e = 0;
    c.prm_setvalue(0x81000201, 1, value, &e, 0, nullptr);
    EXPECT_EQ(e, 0u);
    c.cc_createAlg(0, 0x100, "GAIN", nullptr, 0, &e);
    EXPECT_EQ(e, 257u);
    EXPECT_EQ(c.devctl(2, 4, 0, nullptr, 0, nullptr, nullptr), 45);
    e = 0;
    c.cc_compile(0, "x.qvw", &e);
    QvdpuInfoHead head;
    WaitUntil([&] { return c.info_get(1, &head, &e), head.error != 0; }, 5000);  // the compile's end
    EXPECT_EQ(head.error, 194u);
    EXPECT_EQ(head.errorId, 512u);
    c.info_getStatus(&e);
    EXPECT_EQ(e, 16u);  // told to play a lost link
    EXPECT_EQ(c.PendingError(), 0u);
}

TEST(QvdpuServer, DeathInTheMiddleOfACallLeavesTheLinkLostUntilAServerStartsAgain) {
    QvdpuRIFCS c(0, 11);
    {
        ServerProcess server("qvdpu.exe", "-die=prm_getvalue");
        ASSERT_NE(server.WaitRegistered(), nullptr);
        char value[kValueTextSize] = "untouched";
        QV_ERROR e = 0;
        // The call in progress is answered by no one: a lost link, not its own request read back.
        c.prm_getvalue(0x81000201, value, &e);
        EXPECT_EQ(e, static_cast<QV_ERROR>(QVE_NOT_RESPONDING));
        EXPECT_STREQ(value, "untouched");
        EXPECT_EQ(server.Wait(10000), 3u);
        // The register still names the dead window: the next call fails the same way.
        e = 0;
        c.prm_getvalue(0x81000201, value, &e);
        EXPECT_EQ(e, static_cast<QV_ERROR>(QVE_NOT_RESPONDING));
        EXPECT_EQ(c.PendingError(), 0u);
    }
    ServerProcess again("qvdpu.exe", "");
    ASSERT_NE(again.WaitRegistered(), nullptr);
    QV_ERROR e = 0;
    EXPECT_NE(c.tio_logon(&e), 0u);
    EXPECT_EQ(e, 0u);
}

TEST(QvdpuServer, OneServerAtATimeAndTheAlternateSide) {
    {
        ServerProcess first("qvdpu.exe", "");
        ASSERT_NE(first.WaitRegistered(), nullptr);
        ServerProcess second("qvdpub.exe", "-DPUB", 1);
        EXPECT_EQ(second.Wait(10000), 0u);  // quietly gone
        first.Close();
        EXPECT_EQ(first.Wait(10000), 0u);
        EXPECT_EQ(RegisteredServer(0), nullptr);
    }
    ServerProcess alt("qvdpub.exe", "-DPUB", 1);
    ASSERT_NE(alt.WaitRegistered(), nullptr);
    QvdpuRIFCS c(1, 21);
    QV_ERROR e = 0;
    uint32_t session = c.tio_logon(&e);
    char text[64] = {};
    uint32_t n = c.tio_read(session, text, sizeof text - 1, &e);
    EXPECT_EQ(std::string(text, n), "\nQVDPU simulated sound engine on alt1");
    EXPECT_EQ(e, 0u);
}
