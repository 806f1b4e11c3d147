// The shared-memory transport between two processes, and the serial port under Wine.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

#include "qv/profile.h"
#include "qv/rif.h"
#include "qv/rpcdpu.h"
#include "qv/sport.h"
#include "rpctest.h"
#include "tests/support/wait_win.h"
#include "testserver/testimpl.h"

namespace {

constexpr uint32_t kLoc1 = 11;

std::string ServerExe() { return GetModuleDirectory() + "rpctestserver.exe"; }

HANDLE Start(const std::string &args) {
    std::string cmd = "\"" + ServerExe() + "\" " + args;
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    if (!CreateProcessA(nullptr, &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return nullptr;
    CloseHandle(pi.hThread);
    return pi.hProcess;
}

// Exit code of a process that ends within the time-out; -1 when it does not.
int WaitExit(HANDLE process, DWORD ms = 10000) {
    if (WaitForSingleObject(process, ms) != WAIT_OBJECT_0)
        return -1;
    DWORD code = 0;
    GetExitCodeProcess(process, &code);
    return static_cast<int>(code);
}

int RunToEnd(const std::string &args) {
    HANDLE p = Start(args);
    if (!p)
        return -2;
    int code = WaitExit(p);
    CloseHandle(p);
    return code;
}

HWND RegisteredServer() {
    QvRpcShMem shm;
    return static_cast<HWND>(LongToHandle(static_cast<LONG>(shm.GetServer(0, nullptr))));
}

class TwoProcesses : public ::testing::Test {
protected:
    void SetUp() override {
        // Names of our own, so nothing else in the prefix meets these blocks.
        std::string prefix = "QvRpcTest" + std::to_string(GetCurrentProcessId()) + "_";
        WriteSharedIniString("communications", "ShMemName", prefix.c_str());
        StartServer();
    }
    void TearDown() override {
        StopServer();
        ClearIniKey("communications", "ShMemName");
    }
    void StartServer(const std::string &args = "") {
        server = Start(args);
        ASSERT_NE(server, nullptr) << ServerExe();
        WaitUntil([] { return IsWindow(RegisteredServer()) != FALSE; }, 10000);
        ASSERT_TRUE(IsWindow(RegisteredServer())) << "the test server did not register";
    }
    void StopServer() {
        if (!server)
            return;
        PostMessageA(RegisteredServer(), WM_CLOSE, 0, 0);
        // Ended before the next test's server starts, which would otherwise find this one's
        // mutex held and end at once.
        if (WaitExit(server, 5000) < 0 && TerminateProcess(server, 1))
            WaitExit(server, 10000);
        CloseHandle(server);
        server = nullptr;
    }
    HANDLE server = nullptr;
};

TEST_F(TwoProcesses, CallsRoundTripThroughTheServer) {
    QvdpuRIFCS c(0, kLoc1);
    QV_ERROR err = 0;
    char text[13] = {};
    EXPECT_EQ(c.prm_getvalue(0x81000201, text, &err), 0x0201);
    EXPECT_STREQ(text, "v2164261377");
    char s[32] = "fader 1";
    EXPECT_EQ(c.prm_setstring(9, s, &err, 0, nullptr), 7);
    EXPECT_STREQ(s, "<fader 1>");
    uint8_t buf[32];
    uint32_t size = sizeof buf;
    EXPECT_EQ(c.pcg_read(5, 1, buf, &size, &err), 3u);
    EXPECT_EQ(size, 30u);
    uint8_t entries[32] = {};
    QvdpuInfoHead head;
    head.buffer = entries;
    head.capacity = sizeof entries;
    EXPECT_EQ(c.info_get(1, &head, &err), 0u);
    EXPECT_EQ(head.count, 2u);
    EXPECT_STREQ(reinterpret_cast<char *>(entries + 1), "one");
    EXPECT_EQ(c.tio_logon(&err), 42u);
    char tbuf[255];
    EXPECT_EQ(c.tio_read(42, tbuf, sizeof tbuf, &err), 6u);
    EXPECT_EQ(err, 0u);
    // The largest devctl block crosses whole.
    std::vector<uint8_t> in(kMaxDevctlData), out(kMaxDevctlData);
    for (size_t i = 0; i < in.size(); ++i)
        in[i] = static_cast<uint8_t>(i);
    uint32_t ret = 0;
    EXPECT_EQ(c.devctl(1, 9, static_cast<uint32_t>(in.size()), in.data(), 0, nullptr, &ret), 109);
    EXPECT_EQ(c.devctl(1, 9, 100, in.data(), 100, out.data(), &ret), 109);
    EXPECT_EQ(ret, 100u);
    EXPECT_EQ(out[0], 99);
    EXPECT_EQ(c.prm_getvalue(kUnknownParameter, nullptr, &err), 0);
    EXPECT_EQ(err, 145u);
}

TEST_F(TwoProcesses, ASecondClientOnThePortGets19WhileTheFirstHoldsIt) {
    {
        QvdpuRIFCS first(0, kLoc1);
        EXPECT_EQ(RunToEnd("-try-client 11"), QVE_INTERFACE_DISABLED);
        EXPECT_EQ(RunToEnd("-try-client 12"), 0);  // another port is free
    }
    EXPECT_EQ(RunToEnd("-try-client 11"), 0);
    EXPECT_EQ(RunToEnd(""), QVE_ALREADY_RUNNING);  // and a second server is refused
}

TEST_F(TwoProcesses, AnOverlongWriteIsRefusedAndTheClientGoesOn) {
    QvdpuRIFCS c(0, kLoc1);
    // tio_write puts 18 request bytes and a block of 4 + n bytes in the port block: 32745 bytes
    // of data end at its last byte, one more does not fit.
    const uint32_t kMost = kPortBlockSize - 18 - 4;
    std::vector<char> data(kMost + 1, 'd');
    QV_ERROR err = 0;
    EXPECT_EQ(c.tio_write(42, data.data(), kMost, &err), kMost);
    EXPECT_EQ(err, 0u);
    c.tio_write(42, data.data(), kMost + 1, &err);
    EXPECT_EQ(err, static_cast<QV_ERROR>(QVE_INTERNAL));
    EXPECT_EQ(c.PendingError(), 0u);
    err = 0;
    EXPECT_EQ(c.tio_logon(&err), 42u);
    char text[13] = {};
    EXPECT_EQ(c.prm_getvalue(77, text, &err), 77);
    EXPECT_STREQ(text, "v77");
    EXPECT_EQ(err, 0u);
}

TEST_F(TwoProcesses, ARestartedServerIsFoundWithoutANewLink) {
    QvdpuRIFCS c(0, kLoc1);
    QV_ERROR err = 0;
    EXPECT_EQ(c.tio_logon(&err), 42u);
    StopServer();
    EXPECT_EQ(c.tio_logon(&err), 0u);
    EXPECT_EQ(err, static_cast<QV_ERROR>(QVE_NOT_RESPONDING));
    StartServer();
    err = 0;
    EXPECT_EQ(c.tio_logon(&err), 42u);
    EXPECT_EQ(err, 0u);
}

// An exchange the server takes but answers only after the time-out: the call is lost (16), the
// calls after it fail at once without touching the block while the server may still read or
// write it, and once the server is through, a call gets its own answer.
TEST_F(TwoProcesses, AnExchangeAnsweredAfterTheTimeOutIsLostAndLeavesTheBlockToTheServerUntilItIsThrough) {
    StopServer();
    StartServer("-late 2000");
    QvdpuRIFCS c(0, kLoc1);
    c.Link()->SetTimeouts(300, 300);
    QV_ERROR err = 0;
    DWORD start = GetTickCount();
    EXPECT_EQ(c.tio_logon(&err), 0u);
    EXPECT_EQ(err, static_cast<QV_ERROR>(QVE_NOT_RESPONDING));
    EXPECT_LT(GetTickCount() - start, 1500u);
    // Waiting long enough for the server to get through, this call would have its request read
    // as the first one's, and its own message would find the first one's answer in the block.
    c.Link()->SetTimeouts(10000, 10000);
    err = 0;
    char text[13] = {};
    EXPECT_EQ(c.prm_getvalue(77, text, &err), 0);
    EXPECT_EQ(err, static_cast<QV_ERROR>(QVE_NOT_RESPONDING));
    EXPECT_LT(GetTickCount() - start, 1500u);
    Sleep(2000);
    err = 0;
    EXPECT_EQ(c.prm_getvalue(77, text, &err), 77);
    EXPECT_STREQ(text, "v77");
    EXPECT_EQ(err, 0u);
    EXPECT_EQ(c.tio_logon(&err), 42u);
    EXPECT_EQ(err, 0u);
}

// Another process may open a block the moment it has a name, while its maker is still setting
// it up: a server registering in the register a test or a console has just made. What that
// one writes stays. The block is large so that its maker's setting-up takes a while.
TEST(SharedBlock, WhatAnotherOpenerWritesWhileTheBlockIsBeingMadeStays) {
    constexpr uint32_t kSize = 16u << 20;
    for (int round = 0; round < 10; ++round) {
        std::string name = "QvShMemMade" + std::to_string(GetCurrentProcessId()) + "_" + std::to_string(round);
        std::atomic<bool> wrote{false};
        std::thread opener([&] {
            for (;;) {
                HANDLE m = OpenFileMappingA(FILE_MAP_ALL_ACCESS, FALSE, name.c_str());
                if (!m)
                    continue;
                if (auto *v = static_cast<uint8_t *>(MapViewOfFile(m, FILE_MAP_ALL_ACCESS, 0, 0, 0))) {
                    v[kSize - 1] = 0xA5;
                    wrote = true;
                    UnmapViewOfFile(v);
                }
                CloseHandle(m);
                return;
            }
        });
        QvShMem block(name, kSize, 1);
        opener.join();
        ASSERT_TRUE(wrote) << name;
        ASSERT_EQ(block.View()[kSize - 1], 0xA5) << "round " << round << ": the maker wiped what the opener wrote";
    }
}

TEST(SerialPort, APortThatDoesNotExistFailsInOpenCommEvenBesideAFileOfItsName) {
    // A plain file named like the port in the current directory is not the port.
    HANDLE f = CreateFileA("COM97", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(f, INVALID_HANDLE_VALUE);
    CloseHandle(f);
    try {
        QvSport port("COM97", nullptr, "communications", kIniFileName);
        ADD_FAILURE() << "opened";
    } catch (const QvcommError &e) {
        EXPECT_EQ(e.code, QVE_COMM_INIT);
        EXPECT_NE(e.text.find(" during OpenComm()"), std::string::npos) << e.text;
    }
    EXPECT_TRUE(DeleteFileA("COM97"));
}

// A pty pair mapped as two COM ports (tests/rpc/serial_pty.sh sets QV_SERIAL_PORTS).
class SerialPty : public ::testing::Test {
protected:
    void SetUp() override {
        const char *ports = std::getenv("QV_SERIAL_PORTS");
        if (!ports || !std::strchr(ports, ','))
            GTEST_SKIP() << "no pty pair mapped (run through serial_pty.sh)";
        std::string p = ports;
        a = p.substr(0, p.find(','));
        b = p.substr(p.find(',') + 1);
        WriteSharedIniString("serialtest", "mode", "9600,n,8,1");
        WriteSharedIniString("serialtest", "rate", "115200");
    }
    void TearDown() override {
        ClearIniKey("serialtest", "mode");
        ClearIniKey("serialtest", "rate");
    }
    QvSport *Open(const std::string &name) {
        return new QvSport(name, nullptr, "serialtest", kIniFileName);
    }
    std::string a, b;
};

TEST_F(SerialPty, CallsRoundTripAtTheRateSet) {
    QvSport *serverPort = Open(b);
    serverPort->Purge();
    EXPECT_EQ(serverPort->CurrentBaudRate(), 115200u);
    EchoEngine engine;
    QvdpuRIFSC server(&engine, serverPort);
    const int kCalls = 4;
    std::thread serve([&] {
        try {
            for (int i = 0; i < kCalls; ++i)
                server.ServeOne();
        } catch (...) {
        }
    });
    {
        QvdpuRIFCC client(Open(a));
        QV_ERROR err = 0;
        char text[13] = {};
        EXPECT_EQ(client.prm_getvalue(77, text, &err), 77);
        EXPECT_STREQ(text, "v77");
        char out[4] = {};
        uint32_t ret = 0;
        EXPECT_EQ(client.devctl(3, 1, 4, "wxyz", 4, out, &ret), 301);
        EXPECT_EQ(std::string(out, 4), "zyxw");
        char tbuf[64];
        EXPECT_EQ(client.tio_read(1, tbuf, sizeof tbuf, &err), 6u);
        QvdpuStatus st = client.info_getStatus(&err);
        EXPECT_EQ(st[0], 0x04);
        EXPECT_EQ(err, 0u);
    }
    serve.join();
}

TEST_F(SerialPty, TheRateKeyReplacesTheBaudRateOfMode) {
    WriteSharedIniString("serialtest", "mode", "19200,n,8,1");
    const struct {
        const char *rate;  // null: no key
        uint32_t baud;     // 0: the open fails with 69
    } kCases[] = {{nullptr, 19200}, {"57600", 57600}, {"9600", 9600}, {"100", 0}};
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.rate ? c.rate : "no rate");
        if (c.rate)
            WriteSharedIniString("serialtest", "rate", c.rate);
        else
            ClearIniKey("serialtest", "rate");
        try {
            std::unique_ptr<QvSport> port(Open(a));
            EXPECT_EQ(port->CurrentBaudRate(), c.baud);
        } catch (const QvcommError &e) {
            EXPECT_EQ(c.baud, 0u);
            EXPECT_EQ(e.code, QVE_COMM_BAD_BAUD) << e.text;
        }
    }
}

TEST_F(SerialPty, ANullBufferStopsTheProgramWithTheLibrarysAssertion) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            std::unique_ptr<QvSport> port(Open(a));
            port->Write(nullptr, 1);
        },
        "Assertion failed: buffer, file sport, line \\d+");
}

TEST_F(SerialPty, AReadWithoutAnswerTimesOutWith66) {
    QvSport *port = Open(a);
    port->SetTimeouts(300, 300);
    int cancel = 1;
    char byte;
    EXPECT_EQ(port->Read(&byte, 1, &cancel), 0u);
    QvdpuRIFCC client(port);
    auto start = std::chrono::steady_clock::now();
    try {
        client.tio_logon(nullptr);
        FAIL() << "no time-out";
    } catch (const Qverror &e) {
        EXPECT_EQ(e.code, QVE_COMM_TIMEOUT);
    }
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(290));
    // The unanswered request sits in the other port's input: drop it for the next test.
    std::unique_ptr<QvSport> other(Open(b));
    other->Purge();
}

}  // namespace
