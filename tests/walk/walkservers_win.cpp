// The walk's server events beside the engine faults: the alternate server in place of the
// local one with its faults, an engine that already runs a program, and kernel text read from
// the terminal.
#include <fstream>
#include <iterator>

#include "tests/support/dialogdriver_win.h"
#include "tests/support/topwindows_win.h"
#include "tests/support/wait_win.h"
#include "tests/walk/walkfaults.h"
#include "tests/walk/walkrun_win.h"

std::string Walk::Unreached() const {
    if (serverRound_ < 2 || !server_ || server_->Wait(0) != STILL_ACTIVE || LoggedOn(callLog_))
        return "";
    const DWORD up = GetTickCount() - serverSince_;
    if (up <= 5 * kLinkPollMs)
        return "";
    std::string why = "the server started at step " + std::to_string(serverStep_) + " with " +
                      (serverSwitches_.empty() ? std::string("no switches") : serverSwitches_) + " (" + callLog_ +
                      ") was up " + std::to_string(up / 1000) + " s and never logged on to; its calls:";
    std::vector<std::string> calls = ReadCallLog(callLog_);
    if (calls.empty())
        why += " none";
    for (size_t i = calls.size() > 6 ? calls.size() - 6 : 0; i < calls.size(); ++i)
        why += "\n    " + calls[i];
    return why;
}

void Walk::NoteUnreachedAsItGoes() {
    NoteUnreached();
    if (serverRound_ > 1 && server_ && server_->Wait(0) == STILL_ACTIVE && !LoggedOn(callLog_))
        log_.Add("  the server of " + callLog_ + " goes unreached after " +
                 std::to_string((GetTickCount() - serverSince_) / 1000) + " s");
}

bool Walk::CheckServerReached(std::string *why) {
    NoteUnreached();
    if (unreached_.empty())
        return true;
    *why = unreached_;
    return false;
}

bool Walk::StartAlternateServer(const std::string &switches) {
    alternateLog_ = dir_.path + "alternate" + std::to_string(++alternateRound_) + ".log";
    alternate_ = std::make_unique<ServerProcess>("qvdpub.exe", "-DPUB -log=" + alternateLog_ + " " + switches, 1);
    bool registered = alternate_->WaitRegistered() != nullptr;
    log_.Add("alternate server started " + switches + (registered ? "" : " (not registered)"));
    return registered;
}

void Walk::StopAlternateServer() {
    alternate_.reset();
    EndRegisteredServer(1);
}

bool Walk::PreloadRun(std::string *why) {
    const std::string name = "preload" + std::to_string(++preloads_) + ".qvw";
    const bool same = Pick(2) == 0;
    const std::string program = same ? name : "other" + std::to_string(preloads_) + ".qvw";
    const std::string switches = "-preload=loc1:" + program;
    log_.Add("preload: " + name + " activated on a server with " + switches);
    OperatorLogOn();
    std::ofstream(dir_.path + name, std::ios::binary) << mixer_;
    PostMessageA(frame_, WM_COMMAND, kCmOpen, 0);
    AnswerFileDialog("Open View", dir_.path + name);
    HWND view = nullptr;
    WaitUntil([&] { return WindowText(view = ActiveView()).find(name) != std::string::npos; });
    if (WindowText(view).find(name) == std::string::npos) {
        *why = name + ", chosen in Open View, is not the active view (\"" + WindowText(view) + "\" is)";
        return false;
    }
    if (!RestartServer(switches, why))
        return false;
    log_.Add("  activate");
    PostMessageA(frame_, WM_COMMAND, kCmActivate, 0);
    // The console asks the engine what it runs as it activates, and again at each poll while
    // it waits: an engine asked for a few seconds that did not activate is not going to.
    const auto asked = [this] {
        bool on = false;
        for (const std::string &l : ReadCallLog(callLog_))
            if (l.find(" tio_logon") != std::string::npos)
                on = true;
            else if (on && l.find(" info_get what=0x2") != std::string::npos)
                return true;
        return false;
    };
    std::string pane;
    DWORD askedAt = 0;
    if (!AnsweringUntil(
            [&] {
                pane = StatusPaneText(frame_, kLinksPane);
                if (pane.find("Loc1(Activated)") != std::string::npos)
                    return true;
                if (!askedAt && asked())
                    askedAt = GetTickCount();
                return !same && askedAt && GetTickCount() - askedAt > 3 * kLinkPollMs;
            },
            30000, why))
        return false;
    const std::string expected = same ? "Loc1(Activated)" : "Loc1(Waiting)";
    if (pane.find(expected) == std::string::npos) {
        *why = "with the engine running " + program + ", " + name + " activated shows \"" + pane +
               "\" in the links pane, not " + expected;
        return false;
    }
    log_.Add("  shown: " + pane);
    PostMessageA(view, WM_CLOSE, 0, 0);
    if (!CloseBoxes(10000, "a box stayed up as the preloaded view closed: ", why))
        return false;
    StopServer();
    StartServer("");
    return true;
}

namespace {

// The lines of a file from byte `from` on (from its start when it is shorter now).
std::vector<std::string> LinesFrom(const std::string &path, size_t from) {
    std::ifstream in(path, std::ios::binary);
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> lines;
    std::string line;
    for (size_t i = from <= all.size() ? from : 0; i < all.size(); ++i)
        if (all[i] == '\n') {
            lines.push_back(line);
            line.clear();
        } else if (all[i] != '\r') {
            line += all[i];
        }
    lines.push_back(line);
    return lines;
}

// Whether the frame's active window is the terminal: Show Terminal has been taken.
bool TerminalInFront(HWND frame) {
    char cls[64] = "";
    return GetClassNameA(::ActiveView(frame), cls, sizeof cls) && lstrcmpiA(cls, "QvTerminalWindow") == 0;
}

size_t FileSize(const std::string &path) {
    WIN32_FILE_ATTRIBUTE_DATA a{};
    return GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &a) ? a.nFileSizeLow : 0;
}

}  // namespace

bool Walk::TerminalLogsTo(const std::string &path) {
    const std::string on = "Terminal file logging enabled.", off = "Terminal file logging disabled.";
    // The terminal writes its logging's end into the file it leaves, and its start into the one
    // it takes.
    const auto logging = [&] {
        size_t lastOn = 0, lastOff = 0;
        std::vector<std::string> lines = LinesFrom(path, 0);
        for (size_t i = 0; i < lines.size(); ++i) {
            if (lines[i] == on)
                lastOn = i + 1;
            if (lines[i] == off)
                lastOff = i + 1;
        }
        return lastOn >= lastOff;
    };
    for (int round = 0; round < 3; ++round) {
        if (logging())
            return true;
        log_.Add("  operator turns the terminal's logging on");
        PostMessageA(frame_, WM_COMMAND, kCmShowTerminal, 0);
        WaitUntil([&] { return TerminalInFront(frame_); }, 5000);
        PostMessageA(frame_, WM_COMMAND, kCmLogToFile, 0);
        // Logging on elsewhere is turned off by the choice, without a dialog; the next one asks.
        if (WaitForTopWindow(GetProcessId(process_), "#32770", "Select Log File", 5000)) {
            AnswerFileDialog("Select Log File", path);
            // The file is there: appended to, not emptied.
            if (HWND ask = WaitForTopWindow(GetProcessId(process_), "#32770", "Overwrite Log File?", 5000))
                PostMessageA(ask, WM_COMMAND, MAKEWPARAM(IDNO, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(ask, IDNO)));
        }
        WaitUntil(logging, 2000);
        std::string stuck;
        boxes_.CloseAll(2000, &stuck);
    }
    return false;
}

bool Walk::KernelRun(std::string *why) {
    // The text as the server is given it (an escape in it) and as the terminal must show it.
    const std::string tag = "kernel-" + std::to_string(++kernels_) + "-" + std::to_string(Pick(100000));
    const std::string switches = "-kernel=" + tag + "\\x21", shown = tag + "!";
    const std::string terminalLog = dir_.path + "Terminal.Log";
    const std::string greeting = "QVDPU simulated sound engine on loc1";
    log_.Add("kernel text: server with " + switches);
    OperatorLogOn();
    if (!TerminalLogsTo(terminalLog)) {
        *why = "the terminal's Log to File, chosen with " + terminalLog + ", did not log to it";
        return false;
    }
    const size_t from = FileSize(terminalLog);
    // The operator has the terminal up as the server goes, so the link finds it gone: one that
    // made no call meanwhile would keep a session the next server does not know, and read nothing.
    PostMessageA(frame_, WM_COMMAND, kCmShowTerminal, 0);
    WaitUntil([&] { return TerminalInFront(frame_); }, 5000);
    StopServer();
    WaitPaneDead(frame_, kPrimaryLinkPane, 3000);
    if (!RestartServer(switches, why))
        return false;
    log_.Add("  show terminal");
    PostMessageA(frame_, WM_COMMAND, kCmShowTerminal, 0);
    // The greeting's line is followed by the kernel's; an earlier server's greeting, read as the
    // link went over, is followed by whatever came next.
    std::vector<std::string> lines;
    std::string after;
    bool shownAfterGreeting = false;
    if (!AnsweringUntil(
            [&] {
                lines = LinesFrom(terminalLog, from);
                for (size_t i = 0; i + 1 < lines.size() && !shownAfterGreeting; ++i)
                    if (EndsWith(lines[i], greeting))
                        after = lines[i + 1], shownAfterGreeting = EndsWith(after, shown);
                return shownAfterGreeting;
            },
            30000, why))
        return false;
    if (!shownAfterGreeting) {
        *why = "with the server's " + switches + " the terminal did not show " + shown +
               " after a greeting within 30 s; its last lines:";
        for (size_t i = lines.size() > 8 ? lines.size() - 8 : 0; i < lines.size(); ++i)
            *why += "\n    " + lines[i];
        return false;
    }
    log_.Add("  shown: " + after);
    StopServer();
    StartServer("");
    return true;
}

bool Walk::AlternateFault(std::string *why) {
    // One server runs at a time: the local one goes while the alternate one is met, the
    // console's first link dead meanwhile.
    log_.Add("alternate server in place of the local one");
    OperatorLogOn();
    StopServer();
    const auto startAlternate = [this](const std::string &switches) {
        // The terminal, up in front of the operator, finds the server gone before the next one
        // comes: a link that made no call meanwhile would keep its old session (which the next
        // server does not know, and its refusal is no lost link).
        StopAlternateServer();
        WaitPaneDead(frame_, kSecondaryLinkPane, 3000);
        if (StartAlternateServer(switches))
            return true;
        // A local server the console launched meanwhile holds the place.
        StopAlternateServer();
        EndRegisteredServer();
        return StartAlternateServer(switches);
    };
    const auto local = [this] {
        StopAlternateServer();
        std::string unregistered;
        RestartServer("", &unregistered);
    };
    ++alternateFaults_;
    if (!startAlternate("")) {
        *why = "the alternate server did not register";
        return false;
    }
    // The console's second link retries as its first does: it takes the clean server first.
    const auto linked = [this] {
        return !EndsWith(StatusPaneText(frame_, kSecondaryLinkPane), " Dead") && LoggedOn(alternateLog_);
    };
    bool dead = false;
    WaitUntil([&] { return (dead = !Alive(why)) || linked(); }, 10 * kLinkPollMs, 200);
    if (dead)
        return false;
    if (!linked()) {
        *why = "the console's second link never took the alternate server (pane " + std::to_string(kSecondaryLinkPane) +
               " \"" + StatusPaneText(frame_, kSecondaryLinkPane) + "\")";
        return false;
    }
    log_.Add("  linked; show terminal");
    PostMessageA(frame_, WM_COMMAND, kCmShowTerminal, 0);
    const std::vector<WalkFault> &faults = AlternateFaults();
    FaultWalk walk{process_,
                   frame_,
                   edition_,
                   log_,
                   boxes_,
                   startAlternate,
                   [] {},
                   [this](std::string *why) { return Alive(why); },
                   [this] { return alternateLog_; }};
    const bool met = MeetFault(walk, faults[Pick(static_cast<int>(faults.size()))], why);
    local();
    return met;
}

