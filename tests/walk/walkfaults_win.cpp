#include "tests/walk/walkfaults.h"

#include <algorithm>

#include "resources/command_ids.h"
#include "tests/e2e/e2e_win.h"
#include "tests/support/topwindows_win.h"

namespace {

// How long the console has to show a fault, and to be back on a clean server.
constexpr DWORD kShowMs = 45000, kBackMs = 60000;
// An operator tries again this long after a try that showed nothing.
constexpr DWORD kRetryMs = 6000;
// A box up this long waits for an answer the operator does not give.
constexpr DWORD kGiveUpMs = 15000;

std::string TextOf(HWND w) {
    char buf[512] = "";
    SendMessageTimeoutA(w, WM_GETTEXT, sizeof buf, reinterpret_cast<LPARAM>(buf), SMTO_ABORTIFHUNG, 2000, nullptr);
    return buf;
}

BOOL CALLBACK AddChildText(HWND w, LPARAM arg) {
    auto *line = reinterpret_cast<std::string *>(arg);
    if (IsWindowVisible(w)) {
        std::string text = TextOf(w);
        if (!text.empty())
            *line += " | " + text;
    }
    return TRUE;
}

}  // namespace

const std::vector<WalkFault> &WalkFaults(Edition edition) {
    // What an engine fault shows wherever a compile meets it.
    static const std::vector<WalkFault> console = {
        {"-compileerror=259", "unacceptable wiring encountered", 0},
        {"-badalg=eq3band", "unknown device name encountered", 0},
        {"-lock=loc1", "attempt to lock SoundEngine failed", 0},
        {"-busy=compile:4000", "Compile successful", 0},
        {"-slow=cc_compile:3000", "Compile successful", 0},
        {"-fail=cc_compile:269", "the circuit has feedback", 0},
        {"-fail=pcg_read:34", " Dead", 6},
        {"-fail=tio_logon:16", " Dead", 6},
        {"-die=cc_compile", " Dead", 6},
        {"-die=pcg_read:2", " Dead", 6},
        {"-hwfail=1000", "hardware failure", 0},
    };
    // A processor that is not found brings the operator its port's dialog.
    static const std::vector<WalkFault> cinema = {
        {"-compileerror=259", "Could not compile the configuration", 0},
        {"-badalg=eq3band", "Could not compile the configuration", 0},
        {"-lock=loc1", "Could not compile the configuration", 0},
        {"-busy=compile:4000", "Status: Compiling", 0},
        {"-fail=cc_compile:269", "Could not compile the configuration", 0},
        {"-die=cc_compile", "Connect To Processor Failed", 0},
        {"-hwfail=1000", "hardware failure", 0},
        {"-rt450=silent:3", "Port timeout|No response.|Serial Port Setup", 0},
        {"-rt450=drop:3", "Connection Broken", 0},
        {"-rt450=port:0", "No response.|not found on the selected port|Serial Port Setup", 0},
        {"-rt450=rom", "running from ROM", 0},
        {"-rt450=rommismatch", "ROM version mismatch", 0},
        {"-rt450=failure", "processor failure|Processor failure", 0},
        {"-rt450=hung", "Port timeout|No response.|Serial Port Setup", 0},
        {"-rt450=post:5", "Self test failure code 5|(POST) failure", 0},
        {"-rt450=config:RT450 -rt450=configmismatch", "Configuration Mismatch", 0},
        {"-rt450=config:RT450 -rt450=presetsmismatch", "preset file mismatch|while retrieving the settings", 0},
        {"-rt450=config:Other", "Configuration Mismatch", 0},
    };
    return edition == EditionCinema ? cinema : console;
}

const std::vector<WalkFault> &AlternateFaults() {
    // The terminal's reads are not among the calls a server dies in: its session's open is.
    static const std::vector<WalkFault> faults = {
        {"-fail=tio_read:34", " Dead", kSecondaryLinkPane},
        {"-fail=tio_read:19:1", " Dead", kSecondaryLinkPane},
        {"-die=tio_logon", " Dead", kSecondaryLinkPane},
        {"-die=pcg_destroy", " Dead", kSecondaryLinkPane},
        {"-fail=tio_logon:16", " Dead", kSecondaryLinkPane},
    };
    return faults;
}

std::string BoxLine(HWND box) {
    std::string line = TextOf(box);
    EnumChildWindows(box, AddChildText, reinterpret_cast<LPARAM>(&line));
    return line;
}

std::vector<HWND> ReadBoxes(const std::vector<HWND> &looked, std::vector<std::string> *seen) {
    std::vector<HWND> up;
    for (HWND box : looked) {
        std::string line = BoxLine(box);
        // One that closed between the look and the read reads as no title and no text: it is
        // gone, not a box that says nothing.
        if (!IsWindow(box) || !IsWindowVisible(box))
            continue;
        up.push_back(box);
        if (std::find(seen->begin(), seen->end(), line) == seen->end())
            seen->push_back(line);
    }
    return up;
}

bool ReadAndAnswer(BoxCloser &boxes, DWORD pid, std::vector<std::string> *seen,
                   std::vector<std::pair<HWND, int>> *attempts, HWND leave) {
    std::vector<HWND> up = ReadBoxes(VisibleBoxes(pid), seen);
    if (up.empty())
        return false;
    HWND front = up.front();
    if (front == leave)
        return true;
    auto it = std::find_if(attempts->begin(), attempts->end(), [front](const auto &a) { return a.first == front; });
    if (it == attempts->end())
        it = attempts->insert(attempts->end(), {front, 0});
    boxes.AnswerOnce(front, it->second++);
    return true;
}

void FaultSeen::Add(const std::vector<std::string> &now) {
    for (const std::string &b : now)
        if (std::find(boxes.begin(), boxes.end(), b) == boxes.end())
            boxes.push_back(b);
}

void FaultSeen::Add(int pane, const std::string &text) {
    if (std::find(panes.begin(), panes.end(), std::make_pair(pane, text)) == panes.end())
        panes.push_back({pane, text});
}

namespace {

// The last lines of the server's log, for a failure's report.
std::string LogTail(const FaultWalk &walk) {
    std::vector<std::string> lines = ReadCallLog(walk.callLog());
    if (lines.empty())
        return "; the console never reached the server (its log is empty)";
    std::string tail = "; the server's last calls:";
    for (size_t i = lines.size() > 6 ? lines.size() - 6 : 0; i < lines.size(); ++i)
        tail += "\n    " + lines[i];
    return tail;
}

}  // namespace

std::string FaultSeen::Describe() const {
    std::string all = "boxes:";
    for (const std::string &b : boxes)
        all += " [" + b + "]";
    all += "; panes:";
    for (const auto &p : panes)
        all += " " + std::to_string(p.first) + "=\"" + p.second + "\"";
    return all;
}

bool FaultShown(const WalkFault &fault, const FaultSeen &seen) {
    if (fault.pane) {
        // A pane's state word ends its text ("Loc1 Dead"); a whole text is matched whole.
        const bool word = fault.shows[0] == ' ';
        for (const auto &p : seen.panes)
            if (p.first == fault.pane && (p.second == fault.shows || (word && EndsWith(p.second, fault.shows))))
                return true;
        return false;
    }
    // Either of the texts "a|b" will do: what a fault shows first can depend on where it is met.
    std::string shows = fault.shows;
    for (size_t from = 0, bar; from <= shows.size(); from = bar + 1) {
        bar = std::min(shows.find('|', from), shows.size());
        for (const std::string &b : seen.boxes)
            if (b.find(shows.substr(from, bar - from)) != std::string::npos)
                return true;
    }
    return false;
}

namespace {

// What the console's panes say now, into `seen`.
void ReadPanes(const FaultWalk &walk, FaultSeen *seen) {
    const std::vector<int> panes = walk.edition == EditionCinema
                                       ? std::vector<int>{kProgressPane}
                                       : std::vector<int>{kLinksPane, kPrimaryLinkPane, kSecondaryLinkPane};
    for (int pane : panes)
        seen->Add(pane, StatusPaneText(walk.frame, pane));
}

// The operator's move against the console: a compile of the view in front, the cinema
// edition's connect, or for the alternate server the terminal brought up.
void Try(FaultWalk &walk, const WalkFault &fault) {
    int command = fault.pane == kSecondaryLinkPane      ? CM_SHOW_TERMINAL
                  : walk.edition == EditionCinema ? CM_CONNECT_TO_PROCESSOR
                                                  : CM_COMPILE;
    walk.log.Add("  operator chooses " + std::to_string(command));
    PostMessageA(walk.frame, WM_COMMAND, command, 0);
}

// Whether the console is back: compiled on its link, or connected to its processor.
// The new server's log is the witness that it is this server the console is back on.
bool Back(const FaultWalk &walk, const WalkFault &fault) {
    if (fault.pane == kSecondaryLinkPane)
        return !EndsWith(StatusPaneText(walk.frame, kSecondaryLinkPane), " Dead") && Logged(walk.callLog(), " tio_logon");
    if (walk.edition == EditionCinema)
        return StatusPaneText(walk.frame, kProgressPane) == "Connected" && Logged(walk.callLog(), " devctl device=1 op=11");
    return StatusPaneText(walk.frame, kLinksPane).find("(Compiled)") != std::string::npos &&
           !EndsWith(StatusPaneText(walk.frame, kPrimaryLinkPane), " Dead") && Logged(walk.callLog(), " cc_compile");
}

// A box the patient operator has waited on long enough (one that waits for a choice none of
// Yes, OK or its default makes) is cancelled, as the operator would to try again.
void GiveUpOnStuckBoxes(FaultWalk &walk, std::vector<std::pair<HWND, DWORD>> *upSince) {
    std::vector<HWND> boxes = VisibleBoxes(GetProcessId(walk.process));
    std::vector<std::pair<HWND, DWORD>> still;
    for (HWND box : boxes) {
        auto it = std::find_if(upSince->begin(), upSince->end(), [box](const auto &b) { return b.first == box; });
        DWORD since = it == upSince->end() ? GetTickCount() : it->second;
        if (GetTickCount() - since > kGiveUpMs) {
            walk.log.Add("  operator gives up on \"" + TextOf(box) + "\"");
            HWND cancel = GetDlgItem(box, IDCANCEL);
            if (cancel && IsWindowEnabled(cancel))
                PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
            else
                PostMessageA(box, WM_CLOSE, 0, 0);
            since = GetTickCount();
        }
        still.push_back({box, since});
    }
    *upSince = still;
}

// Watches the console for `ms`, answering its boxes as an operator who wants through and trying
// again when nothing is up, until `done` says so; false with `why` set when the console failed.
bool Watch(FaultWalk &walk, const WalkFault &fault, DWORD ms, FaultSeen *seen, const std::function<bool()> &done,
           std::string *why) {
    DWORD start = GetTickCount(), tried = 0;
    bool ever = false;
    std::vector<std::pair<HWND, DWORD>> upSince;
    std::vector<std::pair<HWND, int>> attempts;
    walk.boxes.SetMood(BoxCloser::Patient);
    bool ok = true;
    while (GetTickCount() - start < ms) {
        if (!walk.alive(why)) {
            ok = false;
            break;
        }
        // What the link shows before it reached this server is the restart's, not the fault's.
        bool reached = !ReadCallLog(walk.callLog()).empty();
        if (reached)
            ReadPanes(walk, seen);
        if (done())
            break;
        // One answer at a time: each box is read before it is answered.
        std::vector<std::string> now;
        bool up = ReadAndAnswer(walk.boxes, GetProcessId(walk.process), &now, &attempts);
        if (reached)
            seen->Add(now);
        if (!up && (!ever || GetTickCount() - tried > kRetryMs)) {
            Try(walk, fault);
            ever = true;
            tried = GetTickCount();
        }
        GiveUpOnStuckBoxes(walk, &upSince);
        Sleep(150);  // an operator's glance at the boxes and the panes between answers
    }
    walk.boxes.SetMood(BoxCloser::Hasty);
    return ok;
}

}  // namespace

bool MeetFault(FaultWalk &walk, const WalkFault &fault, std::string *why) {
    walk.log.Add(std::string("fault: server with ") + fault.switches);
    walk.prepare();
    if (!walk.restartServer(fault.switches)) {
        *why = std::string("the server with ") + fault.switches + " did not register";
        return false;
    }
    FaultSeen seen;
    if (!Watch(walk, fault, kShowMs, &seen, [&] { return FaultShown(fault, seen); }, why))
        return false;
    if (!FaultShown(fault, seen)) {
        *why = std::string("with the server's ") + fault.switches + " the console never showed \"" + fault.shows +
               "\" in " + (fault.pane ? "pane " + std::to_string(fault.pane) : std::string("a box")) +
               " within " + std::to_string(kShowMs / 1000) + " s; " + seen.Describe() + LogTail(walk);
        return false;
    }
    walk.log.Add(std::string("  shown: ") + fault.shows);
    if (!walk.restartServer("")) {
        *why = "a clean server after the one with " + std::string(fault.switches) + " did not register";
        return false;
    }
    FaultSeen after;
    DWORD start = GetTickCount();
    if (!Watch(walk, fault, kBackMs, &after, [&] { return Back(walk, fault); }, why))
        return false;
    if (!Back(walk, fault)) {
        *why = std::string("after the server's ") + fault.switches +
               " a clean server took over, and the console was not " +
               (fault.pane == kSecondaryLinkPane     ? "linked to it"
                : walk.edition == EditionCinema ? "connected"
                                                : "compiled on it") +
               " within " +
               std::to_string((GetTickCount() - start) / 1000) + " s of an operator's tries; " + after.Describe() +
               LogTail(walk);
        return false;
    }
    walk.log.Add("  back");
    return true;
}
