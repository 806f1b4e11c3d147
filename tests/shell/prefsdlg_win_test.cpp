// The processor-module test console against qvdpu.exe, driven from a second thread.
#include <windows.h>

#include <gtest/gtest.h>

#include <thread>

#include "cinema/cinlink.h"
#include "foundation/settings.h"
#include "foundation/settings_testhooks.h"
#include "qv/profile.h"
#include "qv/rpcdpu.h"
#include "resources/cinema_ids.h"
#include "shell/options/prefsdlg_win.h"
#include "tests/support/boxwatch_win.h"
#include "tests/support/dialogdriver_win.h"
#include "tests/support/screenshot_win.h"
#include "tests/support/serverprocess_win.h"

namespace {


// Forces the shared develop setting for the length of a scope. Each write is followed by a reset,
// so that the next query reads the new value and not one kept from before. It has to be
// constructed before RunPreferencesDialog is called and live until that returns, since the setting
// decides whether the dialog opens.
class DevelopMode {
public:
    explicit DevelopMode(const char *value) {
        WriteSharedIniString("Orvel", "DevelopSolvantic", value);
        ResetDevelopModeForTest();
    }
    ~DevelopMode() {
        WriteSharedIniString("Orvel", "DevelopSolvantic", "");
        ResetDevelopModeForTest();
    }
};

// Starts the server and connects to it only once it has registered; otherwise link stays null,
// which callers must check. The member order matters: link uses the raw pointer owned by client,
// so link is destroyed first, then client, and the server process last.
struct Session {
    explicit Session(const std::string &args) : server("qvdpu.exe", args) {
        if (server.WaitRegistered()) {
            client = std::make_unique<QvdpuRIFCS>(0, 11);
            link = std::make_unique<ClientCinemaLink>(client.get());
        }
    }
    ServerProcess server;
    std::unique_ptr<QvdpuRIFCS> client;
    std::unique_ptr<ClientCinemaLink> link;
};

// Clicks a button and waits for the status line to change to something; returns it.
std::string Press(HWND d, int id) {
    // The placeholder makes an answer visible even when it equals the line already shown; without
    // it the wait could not tell a repeated result from no result.
    SetDlgItemTextA(d, IDC_PREFS_STATUS, "?");
    ClickButton(d, id);
    WaitUntil([&] { return ControlText(d, IDC_PREFS_STATUS) != "?"; });
    return ControlText(d, IDC_PREFS_STATUS);
}

TEST(TestConsoleDialog, OperationsShowTheirLinesAndAStoppedServerTheErrorBox) {
    DevelopMode develop("True");
    // The seventh device call ends the server before it answers.
    Session s("-rt450=config:RT450 -die=devctl:7");
    // Checked before the thread exists: leaving the test with an unjoined std::thread would
    // terminate the program.
    ASSERT_TRUE(s.link);
    std::vector<std::string> initial, lines;
    std::string noConfigBox, errorBox;
    // RunPreferencesDialog blocks the main thread, so the user's part runs here. The results are
    // captured by reference and are read only after join. If no dialog appears they stay empty and
    // the comparisons fail.
    std::thread person([&] {
        HWND d = WaitForDialog("Preferences");
        if (!d)
            return;
        for (int id : {IDC_PREFS_DISK_FILE, IDC_PREFS_ZELK_FILE, IDC_PREFS_PORT, IDC_PREFS_STATUS})
            initial.push_back(ControlText(d, id));
        for (int id : {IDC_PREFS_CONNECT, IDC_PREFS_ENGAGE, IDC_PREFS_GET_CONFIGURED, IDC_PREFS_GET_VIEW_INFO,
                       IDC_PREFS_CHECK_FILE, IDC_PREFS_FILE_TO_ZELK})
            lines.push_back(Press(d, id));
        ClickButton(d, IDC_PREFS_CONNECT_O_RAMA);
        // The callback given to RunPreferencesDialog returns null, so there is nothing to cycle
        // and a box appears instead of a status line.
        noConfigBox = AnswerBox("Connect-O-Rama", IDOK);
        // Press cannot be used here: the error box must be answered between the click and the wait
        // for the status line.
        SetDlgItemTextA(d, IDC_PREFS_STATUS, "?");
        ClickButton(d, IDC_PREFS_ENGAGE);
        errorBox = AnswerBox("Error", IDOK);
        WaitUntil([&] { return ControlText(d, IDC_PREFS_STATUS) != "?"; });
        lines.push_back(ControlText(d, IDC_PREFS_STATUS));
        SaveScreenshot("cinema-test-console.bmp");
        ClickButton(d, IDOK);
    });
    RunPreferencesDialog(nullptr, s.link.get(), [] { return nullptr; });
    person.join();
    EXPECT_EQ(initial, std::vector<std::string>({"DiskFile", "ZelkFile", "com1", "......."}));
    EXPECT_EQ(lines, std::vector<std::string>({
                         "Connect stat=1    ",
                         "Engage stat=0    ",
                         "Configured=1    ",
                         "view name=RT450    ",
                         "File not found    ",
                         "ToZelk stat=6    ",  // the module refuses a block without the identity
                         "Engage stat=16    ",
                     }));
    EXPECT_EQ(noConfigBox, kNoConfigurationText);
    EXPECT_EQ(errorBox, "SoundEngine not responding");
}

TEST(TestConsoleDialog, OnlyInDevelopMode) {
    DevelopMode develop("False");
    bool shown = false;
    std::thread person([&] {
        // A dialog that opens against expectation is cancelled, because RunPreferencesDialog would
        // otherwise never return and the test would hang instead of failing.
        if (HWND d = WaitForDialog("Preferences", 1000)) {
            shown = true;
            ClickButton(d, IDCANCEL);
        }
    });
    RunPreferencesDialog(nullptr, nullptr, [] { return nullptr; });
    person.join();
    EXPECT_FALSE(shown);
}

// Counts the calls and reports success each time, so the loop has no failure to stop for.
class Cycling : public ConnectCycleTarget {
public:
    bool ConnectToProcessor() override { return ++connects, true; }
    bool DisconnectFromProcessor() override { return ++disconnects, true; }
    int connects = 0, disconnects = 0;
};

TEST(TestConsoleDialog, TheConnectLoopNeitherNestsNorOutlivesItsDialog) {
    DevelopMode develop("True");
    Cycling config;
    std::string cycle;
    std::thread person([&] {
        HWND d = WaitForDialog("Preferences");
        if (!d)
            return;
        ClickButton(d, IDC_PREFS_CONNECT_O_RAMA);
        ClickButton(d, IDC_PREFS_CONNECT_O_RAMA);  // the second press while it runs starts nothing
        WaitForText(d, IDC_PREFS_STATUS, "cycle #1    ", 15000);
        cycle = ControlText(d, IDC_PREFS_STATUS);
        ClickButton(d, IDOK);
    });
    RunPreferencesDialog(nullptr, nullptr, [&]() -> ConnectCycleTarget * { return &config; });
    person.join();
    EXPECT_EQ(cycle, "cycle #1    ");
    // One loop: connects and disconnects alternate, and nothing ran after the dialog ended.
    int connects = config.connects;
    EXPECT_GE(connects, 1);
    // A second connect may already have started by the time OK is handled, so one or two are both
    // right.
    EXPECT_LE(connects, 2);
    // With two connects, for example, there may be two disconnects, or one if the dialog ended
    // while connected.
    EXPECT_TRUE(config.disconnects == connects || config.disconnects == connects - 1);
    PumpMessagesFor(100);  // the loop's time to connect again, which it must not after its dialog
    EXPECT_EQ(config.connects, connects);
}

}  // namespace
