// What the link tests stand on: a platform whose servers are simulated engines reached over
// the in-process loopback, a status bar that records its panes, and a poll timer on a clock
// the test moves.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/dpulink.h"
#include "engine/dpuport.h"
#include "foundation/polltimer.h"
#include "foundation/polltimer_testhooks.h"
#include "foundation/statusbar.h"
#include "foundation/statusbar_testhooks.h"
#include "qv/edition.h"
#include "qv/edition_testhooks.h"
#include "qv/profile.h"
#ifndef _WIN32
#include "qv/profile_native.h"
#endif
#include "tests/qvdpu/simharness.h"
#include "tests/support/linklessengine.h"
#include "tests/support/settingsreset.h"

// The fixture runs the link code against a simulated engine in the same process. SetUp resets the
// process-wide settings, then installs the fake platform, the hand-driven timer and the recording
// status bar; TearDown closes the links and takes those hooks out again. Link code asks the
// platform for clients, which come from the current SimHarness, while the fakes note what was
// asked of them for the test to read. Platform and timer read the same clock field, so one
// assignment moves time for both.
struct RecordedPane {
    std::string text;
    int32_t highlight = 0;
};

class PaneRecorder : public StatusSink {
public:
    // A null text is kept as an empty string in panes but as "(null)" in history, so only history
    // tells the two apart. panes holds the latest text of a pane; history keeps each call in
    // order, without its highlight.
    void SetPaneText(int32_t pane, const char *text, int32_t highlight) override {
        panes[pane] = {text ? text : "", highlight};
        history.push_back(std::to_string(pane) + ":" + (text ? text : "(null)"));
    }
    std::map<int32_t, RecordedPane> panes;
    std::vector<std::string> history;
};

class FakeDpuPlatform : public DpuPlatform {
public:
    // Nothing is started: the command is noted even when startWorks makes the call report failure.
    bool RunServer(const std::string &command) override {
        started.push_back(command);
        return startWorks;
    }
    // The real wait dispatches messages, timer ticks among them: onAwait stands for them.
    void AwaitServer(uint8_t side) override {
        awaited.push_back(side);
        if (onAwait)
            onAwait();
    }
    // Time passes only when the test says so.
    void AwaitMessage(uint32_t ms) override {
        naps.push_back(ms);
        // The clock stays where it is, so a caller that naps until a deadline gets no nearer to it
        // unless onNap adds ms to now.
        if (onNap)
            onNap(ms);
    }
    // The caller receives a raw pointer that the harness has let go of. makeClient, when set,
    // takes the harness's place; the request is noted either way.
    QvdpuClient *NewLocalClient(uint8_t side, uint32_t portIndex) override {
        localClients.push_back({side, portIndex});
        return makeClient ? makeClient(portIndex) : sim->Client(portIndex).release();
    }
    // The name is turned into a port index for the harness, makeClient is not consulted and the
    // idle hook is dropped. A request is noted as name@timeout.
    QvdpuClient *NewSerialClient(const std::string &name, QvsPort::IdleHook, uint32_t timeoutMs) override {
        serialClients.push_back(name + "@" + std::to_string(timeoutMs));
        return sim->Client(FindPortIndex(name)).release();
    }
    std::vector<std::string> TopLevelClasses(void *) override { return windows; }
    ServerWindow FindServerWindow(uint8_t side) override {
        ServerWindow w = server;
        // Only the side in serverSide can have a window: with serverSide 0, side 1 reads as not
        // found whatever server says.
        w.found = server.found && side == serverSide;
        return w;
    }
    void CloseServerWindow(uint8_t side) override { closed.push_back(side); }
    void ShowWarning(const std::string &text) override { warnings.push_back(text); }
    uint32_t TickCount() override { return now; }
    void Beep() override { ++beeps; }
    void *ShowWaitCursor() override {
        ++waitCursors;
        return &cursor;
    }
    void RestoreCursor(void *previous) override {
        // Only the address that ShowWaitCursor handed out counts, so equal waitCursors and
        // restoredCursors mean that each wait gave back the right cursor.
        if (previous == &cursor)
            ++restoredCursors;
    }
    std::string CommandLine() override { return commandLine; }

    SimHarness *sim = nullptr;
    std::function<QvdpuClient *(uint32_t port)> makeClient;
    std::function<void()> onAwait;
    std::function<void(uint32_t ms)> onNap;
    std::vector<uint32_t> naps;
    bool startWorks = true;
    std::vector<std::string> started;
    std::vector<uint8_t> awaited;
    std::vector<std::pair<uint8_t, uint32_t>> localClients;
    std::vector<std::string> serialClients;
    std::vector<std::string> windows;
    ServerWindow server{true, true, "QVDPU"};
    uint8_t serverSide = 0;
    std::vector<uint8_t> closed;
    std::vector<std::string> warnings;
    uint32_t now = 5000;
    int beeps = 0;
    int waitCursors = 0;
    int restoredCursors = 0;
    int cursor = 0;
    std::string commandLine;
};

class ManualTimer : public PollTimerBackend {
public:
    explicit ManualTimer(FakeDpuPlatform *p) : platform(p) {}
    // The id is nonzero, but no tick ever follows by itself.
    uintptr_t StartTimer(uint32_t) override { return 1; }
    void KillTimer(uintptr_t) override {}
    uint32_t TickCount() override { return platform->now; }
    FakeDpuPlatform *platform;
};

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
#ifndef _WIN32
        native_profile::Reset();
#endif
        FreeIniLocations();
        ResetEditionForTest(EditionFull);
        ResetEngineSettings();
        ResetPollTimerForTest();
        // The platform needs its harness before it is installed, as NewLocalClient and
        // NewSerialClient use sim without a check.
        platform.sim = harness.get();
        SetDpuPlatform(&platform);
        SetPollTimerBackend(&timer);
        SetStatusSink(&bar);
        ClearDpuLinks();
    }
    void TearDown() override {
        // Links close first, while the platform and the harness that made their clients are still
        // in place.
        CloseDpuLinks();
        SetStatusSink(nullptr);
        ResetPollTimerForTest();
        SetPollTimerBackend(nullptr);
        SetDpuPlatform(nullptr);
        ResetEditionForTest();
        // An empty value reads as the default.
        for (auto &k : iniKeys)
            WriteSharedIniString(k.first.c_str(), k.second.c_str(), "");
        ResetEngineSettings();
#ifndef _WIN32
        native_profile::Reset();
#endif
        FreeIniLocations();
    }
    void SetIni(const char *section, const char *key, const char *value) {
        // Remembered so that TearDown can blank the key; one set twice is merely blanked twice.
        iniKeys.push_back({section, key});
        WriteSharedIniString(section, key, value);
    }
    std::vector<std::pair<std::string, std::string>> iniKeys;
    // The server of every port stops answering, or answers again.
    void SetServerUp(bool up) { harness->blocks->open = up; }
    // A fresh simulated server with the given switches.
    void UseServer(SimOptions options) {
        // The assignment destroys the previous harness, so clients made from it must be gone by
        // then; ReplaceServer moves it away first.
        harness = std::make_unique<SimHarness>(std::move(options));
        platform.sim = harness.get();
    }
    // Another server takes the running one's place on every port: the clients made so far find
    // it registered, and it knows none of their sessions. The old one stays for their sake.
    void ReplaceServer(SimOptions options = SimOptions()) {
        const uint32_t next = harness->blocks->server + 1;
        // Both harnesses end with the same new number: if the old one held 1, both hold 2, which
        // is how older clients notice the change.
        harness->blocks->server = next;
        replaced.push_back(std::move(harness));
        UseServer(std::move(options));
        harness->blocks->server = next;
    }
    SimHarness &Sim() { return *harness; }
    SimCallLog &Log() { return harness->sim.log(); }
    // A pane never written reads as empty text with highlight 0, because the lookup creates it.
    RecordedPane Pane(int32_t n) { return bar.panes[n]; }

    ScopedLinklessEngine linklessEngine;
    std::unique_ptr<SimHarness> harness = std::make_unique<SimHarness>();
    std::vector<std::unique_ptr<SimHarness>> replaced;
    FakeDpuPlatform platform;
    ManualTimer timer{&platform};
    PaneRecorder bar;
};
