// The stand-in's faults met by a walk: a server started with a fault switch, met as an operator
// meets it (a compile, a connect), the console's showing of it looked for in its boxes and
// status panes, then a clean server and the console back on it.
#pragma once
#include <windows.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "foundation/statusbar.h"
#include "qv/facts.h"
#include "tests/e2e/e2e_win.h"
#include "tests/walk/walk.h"

// A fault and what the console must show of it: `shows` in a box (its caption or a text of it;
// "a|b" either) or, with `pane`, in that status pane.
struct WalkFault {
    const char *switches;
    const char *shows;
    int pane;
};
// The faults an edition can meet: the cinema edition's include its processor's.
const std::vector<WalkFault> &WalkFaults(Edition edition);
// The alternate server's faults: the console's compiles go to its first link, so an operator
// meets them in the terminal, which reads both links, and sees them in the second link's pane
// (kSecondaryLinkPane).
const std::vector<WalkFault> &AlternateFaults();

inline bool EndsWith(const std::string &text, const std::string &end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Whether a line of the call log names `call`.
inline bool Logged(const std::string &callLog, const char *call) {
    for (const std::string &l : ReadCallLog(callLog))
        if (l.find(call) != std::string::npos)
            return true;
    return false;
}

// Waits up to `ms` for the frame's status pane to say its link is dead; whether it did.
inline bool WaitPaneDead(HWND frame, int pane, DWORD ms) {
    return WaitUntil([&] { return EndsWith(StatusPaneText(frame, pane), " Dead"); }, static_cast<int>(ms), 100);
}

// A box as one line: its caption, then its shown controls' texts.
std::string BoxLine(HWND box);
// The boxes of a look (VisibleBoxes) still up once read, their lines added to `seen` as
// ReadAndAnswer adds them.
std::vector<HWND> ReadBoxes(const std::vector<HWND> &looked, std::vector<std::string> *seen);
// Reads the boxes the process has up into `seen` (each once, as one line: its caption, then its
// controls' texts) and answers the front one; `attempts` count the answers each box has had.
// False when none is up. A `leave` box in front is read but not answered (one already answered
// that is still at work on it).
bool ReadAndAnswer(BoxCloser &boxes, DWORD pid, std::vector<std::string> *seen,
                   std::vector<std::pair<HWND, int>> *attempts, HWND leave = nullptr);

// What the console showed while the fault was met.
struct FaultSeen {
    std::vector<std::string> boxes;
    std::vector<std::pair<int, std::string>> panes;
    void Add(const std::vector<std::string> &now);
    void Add(int pane, const std::string &text);
    std::string Describe() const;
};
bool FaultShown(const WalkFault &fault, const FaultSeen &seen);

// What meeting a fault needs of its walk.
struct FaultWalk {
    HANDLE process;
    HWND frame;
    Edition edition;
    WalkLog &log;
    BoxCloser &boxes;
    // The server again, with these switches (none: a clean one); false when it did not register.
    std::function<bool(const std::string &)> restartServer;
    // A user with every right logs on, as the operator facing a fault would, with a view in
    // front where the edition's compile needs one.
    std::function<void()> prepare;
    std::function<bool(std::string *)> alive;
    // The current server's call log.
    std::function<std::string()> callLog;
};

// Meets the fault and brings the console back on a clean server; false with `why` set when
// the console never showed the fault, or did not come back.
bool MeetFault(FaultWalk &walk, const WalkFault &fault, std::string *why);
