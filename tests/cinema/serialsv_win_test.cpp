// The serial port dialog and the Flash upgrade dialog against qvdpu.exe's simulated module,
// driven from a second thread as a person would.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "cinema/cinlink.h"
#include "cinema/flashup_win.h"
#include "cinema/serialsv_win.h"
#include "qv/rpcdpu.h"
#include "resources/cinema_ids.h"
#include "tests/foundation/testframe_win.h"
#include "tests/support/dialogdriver_win.h"
#include "tests/support/screenshot_win.h"
#include "tests/support/serverprocess_win.h"

namespace {

// Runs the modal dialogs on the test's own thread while a second thread finds their windows by
// title, reads their controls and presses their buttons. A Session starts the server with
// arguments that choose how the module behaves, and once the server has registered it builds a
// client and a link, through which the dialogs reach the module. The second thread leaves what it
// saw in locals of the test. It is joined before those locals are checked, so they need no lock.
struct Session {
    explicit Session(const std::string &args) : server("qvdpu.exe", args) {
        registered = server.WaitRegistered() != nullptr;
        // Without registration client and link stay null, so the tests assert registered before
        // they use link.
        if (registered) {
            client = std::make_unique<QvdpuRIFCS>(0, 11);
            link = std::make_unique<ClientCinemaLink>(client.get());
        }
    }
    // Members are destroyed in reverse order, and that order matters: link holds a raw pointer to
    // client, so it goes first, then the client, and the server process last.
    ServerProcess server;
    bool registered = false;
    std::unique_ptr<QvdpuRIFCS> client;
    std::unique_ptr<ClientCinemaLink> link;
};

TEST(SerialPortSetup, TheProbeFindsTheSimulatedPortAndKeepsIt) {
    Session s("-rt450=port:3");
    ASSERT_TRUE(s.registered);
    // Overwrites whatever an earlier run stored. A stored port that is still accepted would skip
    // the dialog this test drives.
    WriteProcessorPort("");
    std::string texts[4], refused, tested;
    bool checkedAfterTest = false;
    // When the dialog is not found the thread returns early and the strings stay empty, so the
    // checks after the join report it.
    std::thread person([&] {
        HWND d = WaitForDialog("Serial Port Setup");
        if (!d)
            return;
        // The control ids of the ports are consecutive: n = 0 is COM1, and n = 2, used further
        // down, is COM3.
        for (int n = 0; n < 4; ++n)
            texts[n] = ControlText(d, IDC_SERIAL_TEXT1 + n);
        // A port without a processor is refused.
        ClickControl(d, IDC_SERIAL_PORT1);
        // OK must act on COM1, so the thread waits until the choice shows in the button before
        // pressing it.
        WaitUntil([&] { return ButtonChecked(d, IDC_SERIAL_PORT1); });
        ClickButton(d, IDOK);
        // The refusal only closes its own box. The setup dialog stays open, and d remains valid
        // for the steps that follow.
        refused = AnswerBox("Unacceptable Port Selected", IDOK);
        ClickButton(d, IDC_SERIAL_TEST1 + 2);
        // The result replaces the initial text, so any other text means that the test of this port
        // has reported.
        WaitUntil([&] { return ControlText(d, IDC_SERIAL_TEXT1 + 2) != "Available."; });
        tested = ControlText(d, IDC_SERIAL_TEXT1 + 2);
        // Nobody clicked this radio button: a successful test selects its port by itself.
        checkedAfterTest = ButtonChecked(d, IDC_SERIAL_PORT1 + 2);
        SaveScreenshot("cinema-serial-port-setup.bmp");
        ClickButton(d, IDOK);
    });
    std::string port;
    // Blocks until the thread closes the dialog with OK.
    bool ok = CheckStoredProcessorPort(nullptr, s.link.get(), &port);
    person.join();
    for (const std::string &t : texts)
        EXPECT_EQ(t, "Available.");
    EXPECT_EQ(refused, kUnacceptablePortText);
    EXPECT_EQ(tested, "Processor found. Flash version 2.1. ROM version 1.3. Self test passed.");
    EXPECT_TRUE(checkedAfterTest);
    EXPECT_TRUE(ok);
    EXPECT_EQ(port, "COM3");
    EXPECT_EQ(ReadProcessorPort(), "COM3");

    // Kept: the next check accepts it without showing the dialog.
    std::atomic<bool> stop{false}, shown{false};
    // Looks for the dialog in short waits so that stop is noticed soon. Should the dialog appear
    // after all, it is cancelled, otherwise the check below would block and the test would hang
    // instead of failing.
    std::thread watcher([&] {
        while (!stop) {
            if (HWND d = WaitForDialog("Serial Port Setup", 50)) {
                shown = true;
                ClickButton(d, IDCANCEL);
            }
        }
    });
    EXPECT_TRUE(CheckStoredProcessorPort(nullptr, s.link.get(), &port));
    // Must come before the join, as the watcher's loop has no other end.
    stop = true;
    watcher.join();
    EXPECT_FALSE(shown);
    EXPECT_EQ(port, "COM3");
    WriteProcessorPort("");
}

TEST(SerialPortSetup, ATestOfAModuleRunningFromRomOffersAndRunsTheFlashUpgrade) {
    Session s("-rt450=rom");
    ASSERT_TRUE(s.registered);
    std::string question, flashProbe, after;
    bool setupDisabled = false, checked = false, setupActive = false;
    std::thread person([&] {
        HWND d = WaitForDialog("Serial Port Setup");
        if (!d)
            return;
        // With the module in ROM, the port's test leads to a question instead of a result.
        ClickButton(d, IDC_SERIAL_TEST1);
        question = AnswerBox("Program Flash?", IDYES);
        HWND f = WaitForDialog("Program Flash");
        if (!f)
            return;
        // The upgrade's dialog is modal over the setup, so the setup must not take input
        // meanwhile.
        setupDisabled = !IsWindowEnabled(d);
        // The text is empty until the first probe has reported.
        WaitUntil([&] { return !ControlText(f, IDC_FLASH_TEXT).empty(); });
        flashProbe = ControlText(f, IDC_FLASH_TEXT);
        // OK is needed twice: the first press moves on to the warning, the second starts the
        // programming.
        ClickButton(f, IDOK);
        // rfind with position 0 can only match at the start, so this is a starts-with test.
        WaitUntil([&] { return ControlText(f, IDC_FLASH_TEXT).rfind("Warning", 0) == 0; });
        ClickButton(f, IDOK);
        WaitUntil([&] { return ControlText(f, IDC_FLASH_TEXT).rfind("The Flash", 0) == 0; });
        ClickButton(f, IDCANCEL);
        // No click comes before this wait: the setup tests the port again by itself once the
        // upgrade's dialog is closed.
        WaitUntil([&] { return ControlText(d, IDC_SERIAL_TEXT1).rfind("Processor found.", 0) == 0; });
        after = ControlText(d, IDC_SERIAL_TEXT1);
        checked = ButtonChecked(d, IDC_SERIAL_PORT1) && IsWindowEnabled(d);
        // The keys go to the setup again once the upgrade's dialog has gone.
        setupActive = GetForegroundWindow() == d;
        ClickButton(d, IDOK);
    });
    std::string port;
    bool ok = RunSerialPortDialog(nullptr, s.link.get(), &port, false);
    person.join();
    EXPECT_EQ(question, "The cinema processor on COM1 needs to have its Flash memory programmed before it "
                        "can be used. Would you like to program the Flash now?");
    EXPECT_TRUE(setupDisabled);
    EXPECT_EQ(flashProbe, "The processor on COM1 is currently running from ROM. Please press Continue.");
    EXPECT_EQ(after, "Processor found. Flash version 2.1. ROM version 1.3. Self test passed.");
    EXPECT_TRUE(checked);
    EXPECT_TRUE(setupActive);
    EXPECT_TRUE(ok);
    EXPECT_EQ(port, "COM1");
}

TEST(FlashUpgradeDialog, AHungModuleIsColdStartedAndProgrammed) {
    Session s("-rt450=hung -rt450=image:3:0 -rt450=coldstart:30");
    ASSERT_TRUE(s.registered);
    // A real owner window, so that its disabling and enabling can be checked; the other tests pass
    // none.
    TestFrame frame;
    ASSERT_TRUE(frame.Create());
    std::string probed, coldText, warning, outcome;
    bool retryOnly = false, cancelOnlyWhileCold = false, frameDisabled = false;
    std::thread person([&] {
        HWND d = WaitForDialog("Program Flash");
        if (!d)
            return;
        frameDisabled = !IsWindowEnabled(frame.Handle());
        WaitUntil([&] { return !ControlText(d, IDC_FLASH_TEXT).empty(); });
        probed = ControlText(d, IDC_FLASH_TEXT);
        // The enabled buttons tell the dialog's state: after a timeout only a retry or a cancel is
        // possible, and OK must not start programming.
        retryOnly = ControlEnabled(d, IDC_FLASH_RETRY) && ControlEnabled(d, IDCANCEL) && !ControlEnabled(d, IDOK);
        ClickButton(d, IDC_FLASH_RETRY);
        WaitUntil([&] { return ControlText(d, IDC_FLASH_TEXT).rfind("Please turn", 0) == 0; });
        coldText = ControlText(d, IDC_FLASH_TEXT);
        cancelOnlyWhileCold = ControlEnabled(d, IDCANCEL) && !ControlEnabled(d, IDOK) && !ControlEnabled(d, IDC_FLASH_RETRY);
        // Again without a click: the dialog moves on from the cold start to the warning once the
        // module answers.
        WaitUntil([&] { return ControlText(d, IDC_FLASH_TEXT).rfind("Warning", 0) == 0; });
        warning = ControlText(d, IDC_FLASH_TEXT);
        ClickButton(d, IDOK);
        WaitUntil([&] { return ControlText(d, IDC_FLASH_TEXT).rfind("The Flash", 0) == 0; });
        outcome = ControlText(d, IDC_FLASH_TEXT);
        SaveScreenshot("cinema-program-flash.bmp");
        ClickButton(d, IDCANCEL);
    });
    // Returns true for a finished upgrade although the dialog is closed with Cancel, so the result
    // does not depend on the button.
    bool written = RunFlashUpgradeDialog(frame.Handle(), s.link.get(), "COM1");
    person.join();
    EXPECT_TRUE(written);
    EXPECT_TRUE(frameDisabled);
    EXPECT_TRUE(IsWindowEnabled(frame.Handle()));
    EXPECT_EQ(probed, "Timed-out while trying to communicate with the processor on COM1. Please press "
                      "Retry to attempt a cold start of the processor.");
    EXPECT_TRUE(retryOnly);
    EXPECT_EQ(coldText, "Please turn the unit off for five seconds and then turn it back on. If nothing "
                        "happens within about 30 seconds, please press Cancel.");
    EXPECT_TRUE(cancelOnlyWhileCold);
    EXPECT_EQ(warning.rfind("Warning: you are about to program the flash memory", 0), 0u);
    EXPECT_EQ(outcome, "The Flash has been programmed successfully! Please press Cancel to close this dialog.");
    std::string text;
    EXPECT_EQ(ProbeSerialPort(s.link.get(), 1, &text, true), 0x1Bu);
    // The other tests read Flash version 2.1 here; 3.0 shows that the new image is the one
    // running.
    EXPECT_EQ(text, "Processor found. Flash version 3.0. ROM version 1.3. Self test passed.");
}

}  // namespace
