// The cinema processor's own events: a Flash upgrade through Upgrade Flash against a module that
// needs a cold start or whose programming fails at first, its new version read back from Serial
// Port Setup's test; and a processor on line from the start, connected as it is.
#include <algorithm>

#include "resources/cinema_ids.h"
#include "resources/command_ids.h"
#include "tests/support/topwindows_win.h"
#include "tests/support/wait_win.h"
#include "tests/walk/walkfaults.h"
#include "tests/walk/walkrun_win.h"

namespace {

const char kSucceeded[] = "The Flash has been programmed successfully! Please press Cancel to close this dialog.";

// What the dialog says of a programming that ended with the stand-in's status.
struct ProgramOutcome {
    int status;
    const char *text;
};
const ProgramOutcome kFailures[] = {
    {2, "The communications port is quite unexpectedly not available."},
    {4, "The version of ROM in the processor cannot be programmed by this software."},
    {5, "The communication port timed out. Please press Retry to attempt a cold start of the processor."},
    {9, "The upgrade procedure has failed."},
};

bool StartsWith(const std::string &text, const char *start) { return text.rfind(start, 0) == 0; }

void Press(HWND box, int id) {
    PostMessageA(box, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(box, id)));
}

}  // namespace

bool Walk::RestartServer(const std::string &switches, std::string *why) {
    // The console may have launched a server of its own between the stop and the start.
    StopServer();
    if (StartServer(switches))
        return true;
    StopServer();
    if (StartServer(switches))
        return true;
    *why = "the server with " + (switches.empty() ? std::string("no switches") : switches) + " did not register";
    return false;
}

bool Walk::ReachesServer() {
    // The link comes back within a few of its retries once the console calls.
    return WaitUntil([&] { return LoggedOn(callLog_); }, 5 * kLinkPollMs);
}

bool Walk::ConnectAgain(std::vector<std::string> *seen, std::string *why) {
    const DWORD pid = GetProcessId(process_);
    std::vector<std::pair<HWND, int>> attempts;
    boxes_.SetMood(BoxCloser::Patient);
    DWORD start = GetTickCount(), tried = 0;
    bool connected = false;
    while (!(connected = StatusPaneText(frame_, kProgressPane) == "Connected" && Logged(callLog_, " devctl device=1 op=11")) &&
           GetTickCount() - start < 60000 && Alive(why)) {
        // One answer at a time, each box read first; the connect chosen again when none is up.
        if (!ReadAndAnswer(boxes_, pid, seen, &attempts) && (!tried || GetTickCount() - tried > 6000)) {
            log_.Add("  operator connects to the processor");
            PostMessageA(frame_, WM_COMMAND, CM_CONNECT_TO_PROCESSOR, 0);
            tried = GetTickCount();
        }
        Sleep(200);  // an operator's glance at the boxes and the pane between answers
    }
    boxes_.SetMood(BoxCloser::Hasty);
    if (!why->empty())
        return false;
    if (!connected) {
        *why = "told to connect to the processor of a clean server, the console did not (pane 1 \"" +
               StatusPaneText(frame_, kProgressPane) + "\" after " + std::to_string((GetTickCount() - start) / 1000) + " s); boxes:";
        for (const std::string &b : *seen)
            *why += " [" + b + "]";
        return false;
    }
    unconnectedSince_ = 0;
    log_.Add("  connected");
    return true;
}

HWND Walk::ChooseForDialog(int command, const char *caption, std::string *why) {
    const DWORD pid = GetProcessId(process_);
    // The console may still be closing a box and ignore the command: chosen again, as a user would.
    for (int i = 0; i < 3; ++i) {
        log_.Add("menu command " + std::to_string(command));
        PostMessageA(frame_, WM_COMMAND, command, 0);
        // Looked for, the boxes before it answered at an operator's pace.
        for (DWORD start = GetTickCount(); GetTickCount() - start < 8000; Sleep(150)) {
            if (HWND box = TopWindowOf(pid, "#32770", caption))
                return box;
            // A connected processor is disconnected first, after the question.
            for (HWND b : VisibleBoxes(pid))
                if (GetDlgItem(b, IDYES) && BoxLine(b).find("disconnect") != std::string::npos) {
                    log_.Add("  box \"" + BoxLine(b) + "\": Yes");
                    Press(b, IDYES);
                }
            if (!Alive(why))
                return nullptr;
        }
        if (!CloseBoxes(10000, std::string("a box stayed up after ") + caption + ": ", why))
            return nullptr;
    }
    *why = std::string("chosen three times, command ") + std::to_string(command) + " showed no \"" + caption + "\"";
    return nullptr;
}

bool Walk::FlashRound(std::string *why) {
    // A hung module that a cold start brings back, or a module whose first writes fail.
    const bool hung = Pick(3) == 0;
    const ProgramOutcome &failure = kFailures[Pick(4)];
    const int failures = hung ? 0 : 1 + Pick(2);
    const std::string version = std::to_string(3 + Pick(6)) + "." + std::to_string(Pick(10));
    const std::string image = "-rt450=image:" + version.substr(0, 1) + ":" + version.substr(2);
    const std::string switches = hung ? "-rt450=hung -rt450=coldstart:" + std::to_string(2 + Pick(5)) + " " + image
                                      : "-rt450=program:" + std::to_string(failure.status) + ":" +
                                            std::to_string(failures) + " " + image;
    log_.Add("flash upgrade: server with " + switches);
    ++flashRounds_;
    // An operator upgrades a processor whose server the console is on.
    if (!RestartServer(switches, why))
        return false;
    ReachesServer();
    // Each programming's outcome as the dialog told it, in order.
    std::vector<std::string> outcomes;
    HWND dialog = nullptr;
    const DWORD start = GetTickCount();
    std::string last;
    DWORD lastSince = GetTickCount();
    int deadLinkTries = 0;
    while (outcomes.empty() || outcomes.back() != kSucceeded) {
        if (GetTickCount() - start > 120000) {
            *why = "Upgrade Flash with the server's " + switches + " did not end within 120 s; it showed \"" + last + "\"";
            return false;
        }
        if (!dialog || !IsWindow(dialog)) {
            // A failure that offers no Retry ends the dialog: the operator chooses Upgrade Flash again.
            if (outcomes.size() > static_cast<size_t>(failures)) {
                *why = "with the server's " + switches + " Upgrade Flash failed " + std::to_string(outcomes.size()) +
                       " times; the last said \"" + outcomes.back() + "\"";
                return false;
            }
            if (!(dialog = ChooseForDialog(CM_UPGRADE_FLASH, "Program Flash", why)))
                return false;
            last.clear();
        }
        const std::string text = ItemText(dialog, IDC_FLASH_TEXT);
        const auto changes = [&] { return !IsWindow(dialog) || ItemText(dialog, IDC_FLASH_TEXT) != text; };
        if (text == last && GetTickCount() - lastSince < 30000) {
            WaitUntil(changes, 1000);
            continue;
        }
        // A text the walk already answered that stays up is answered again; a new one once.
        if (text != last)
            lastSince = GetTickCount();
        last = text;
        if (text.empty() || StartsWith(text, "Please turn the unit off") || StartsWith(text, "Programming the flash")) {
            WaitUntil(changes, 1000);
            continue;
        }
        log_.Add("  Program Flash: \"" + text.substr(0, 60) + "\"");
        int button = 0;
        if (StartsWith(text, "The processor on") && text.find("currently running from") != std::string::npos)
            button = IDOK;
        else if (StartsWith(text, "Timed-out while trying"))
            button = IDC_FLASH_RETRY;
        else if (StartsWith(text, "Warning: you are about to program"))
            button = IDOK;
        else if (text == kSucceeded) {
            outcomes.push_back(text);
            button = IDCANCEL;
        } else {
            // A link still dead from the restart fails the first call: Cancel, and again
            // once the link has had its retry.
            if (StartsWith(text, "The following unexpected error occured") && !LoggedOn(callLog_) &&
                ++deadLinkTries <= 5) {
                Press(dialog, IDCANCEL);
                WaitGone(dialog, 5000);
                ReachesServer();
                continue;
            }
            auto known = std::find_if(std::begin(kFailures), std::end(kFailures),
                                      [&](const ProgramOutcome &o) { return text == o.text; });
            if (known == std::end(kFailures)) {
                *why = "with the server's " + switches + " Program Flash showed \"" + text + "\"";
                return false;
            }
            outcomes.push_back(text);
            // A timed-out write offers a cold start and another write; the others only Cancel.
            button = known->status == 5 ? IDC_FLASH_RETRY : IDCANCEL;
        }
        Press(dialog, button);
        WaitUntil(changes, 2000);
    }
    if (!WaitGone(dialog, 10000)) {
        *why = "Program Flash stayed up after Cancel";
        return false;
    }
    // The stand-in fails exactly the first writes it was told to, each with its status's text.
    for (int i = 0; i < failures; ++i)
        if (outcomes[i] != failure.text) {
            *why = "with the server's " + switches + " programming " + std::to_string(i + 1) + " showed \"" +
                   outcomes[i] + "\", not \"" + failure.text + "\"";
            return false;
        }
    if (static_cast<int>(outcomes.size()) != failures + 1) {
        *why = "with the server's " + switches + " the Flash was programmed after " +
               std::to_string(outcomes.size() - 1) + " failures, not " + std::to_string(failures);
        return false;
    }
    // The new Flash's version, where the console shows a module's: Serial Port Setup's test.
    HWND setup = ChooseForDialog(CM_SERIAL_PORT_SETUP, "Serial Port Setup", why);
    if (!setup)
        return false;
    WaitPainted(setup);  // the dialog sets its controls as it shows
    log_.Add("  Serial Port Setup: Test COM1");
    Press(setup, IDC_SERIAL_TEST1);
    std::string found;
    WaitUntil([&] { return StartsWith(found = ItemText(setup, IDC_SERIAL_TEXT1), "Processor found."); }, 20000);
    const std::string expected = "Flash version " + version + ".";
    Press(setup, IDCANCEL);
    if (!WaitGone(setup, 10000)) {
        *why = "Serial Port Setup stayed up after Cancel";
        return false;
    }
    if (found.find(expected) == std::string::npos) {
        *why = "after the Flash was programmed with the image " + version + ", Serial Port Setup's test of COM1 says \"" +
               found + "\"";
        return false;
    }
    log_.Add("  shown: " + expected);
    std::vector<std::string> seen;
    return RestartServer("", why) && ConnectAgain(&seen, why);
}

bool Walk::OnlineRound(std::string *why) {
    log_.Add("online: disconnect, then a server whose processor is on line with this configuration");
    ++onlineRounds_;
    if (StatusPaneText(frame_, kProgressPane) == "Connected") {
        PostMessageA(frame_, WM_COMMAND, CM_DISCONNECT_FROM_PROCESSOR, 0);
        // Its settings are not kept: No to the save, OK to whatever else it says.
        const DWORD pid = GetProcessId(process_);
        // Each look answers the boxes up, at an operator's pace.
        for (DWORD t = GetTickCount(); GetTickCount() - t < 20000 && StatusPaneText(frame_, kProgressPane) == "Connected";
             Sleep(200))
            for (HWND b : VisibleBoxes(pid)) {
                int id = GetDlgItem(b, IDNO) ? IDNO : GetDlgItem(b, IDOK) ? IDOK : IDCANCEL;
                log_.Add("  box \"" + BoxLine(b) + "\": button " + std::to_string(id));
                Press(b, id);
            }
    }
    if (!CloseBoxes(10000, "a box stayed up after Disconnect From Processor: ", why))
        return false;
    // It holds this configuration's default settings, as one configured by this console would.
    const std::string switches = "-online -rt450=config:RT450 -rt450=settings:" + dir_.path + "System\\RT450.def";
    if (!RestartServer(switches, why))
        return false;
    // The processor holds this configuration and is on line: the connect takes it as it is,
    // with no question and no code installed.
    std::vector<std::string> seen;
    if (!ConnectAgain(&seen, why))
        return false;
    for (const std::string &b : seen)
        if (b.find("Configuration Mismatch") != std::string::npos || b.find("Warning") != std::string::npos) {
            *why = "connected to a processor on line with its own configuration, the console asked: [" + b + "]";
            return false;
        }
    if (Logged(callLog_, " devctl device=3 op=5")) {
        *why = "connected to a processor on line with its own configuration, the console installed its code again";
        return false;
    }
    log_.Add("  connected as it was");
    return true;
}
