// Each edition under a seeded random walk with the stand-in server. QV_WALK_SEED and
// QV_WALK_SECONDS choose the walk (scripts/walk.sh sets them and the edition); a failure prints
// the seed, the last events and a screenshot, so the walk can be run again the same way.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>

#include "document/qvwfile.h"
#include "document/view.h"
#include "resources/engine_ids.h"
#include "samples/sampleviews.h"
#include "tests/e2e/e2e_win.h"
#include "tests/support/dialogdriver_win.h"
#include "tests/support/serverprocess_win.h"
#include "tests/support/topwindows_win.h"
#include "tests/support/wait_win.h"
#include "tests/walk/walkfaults.h"
#include "tests/walk/walkfiles.h"
#include "tests/walk/walkkeys.h"
#include "tests/walk/walkrun_win.h"

namespace {

uint32_t EnvNumber(const char *name, uint32_t def) {
    const char *v = std::getenv(name);
    return v && *v ? static_cast<uint32_t>(std::strtoul(v, nullptr, 10)) : def;
}

std::string ClassName(HWND w) {
    char buf[64] = "";
    GetClassNameA(w, buf, sizeof buf);
    return buf;
}

// A view file read back by the walk: its failure is kept for the report, not shown in a box
// that nothing here would answer.
class QuietViewFileUi : public ViewFileUi {
public:
    QuietViewFileUi() { SetViewFileUi(this); }
    ~QuietViewFileUi() override { SetViewFileUi(nullptr); }
    void WaitCursor() override {}
    void RestoreCursor() override {}
    void OpenCancelWindow(const std::string &, const std::string &) override {}
    bool CancelWindowCancelled() override { return false; }
    void CloseCancelWindow() override {}
    void ShowFailure(const std::string &, const std::string &text) override { failure = text; }
    std::string failure;
};

// Whether the view file reads back; `why` says why not.
bool ViewReadsBack(const std::string &path, const std::string &when, std::string *why) {
    QuietViewFileUi ui;
    if (LoadViewFile(path, false))
        return true;
    *why = "a saved view does not read back " + when + ": " + ui.failure;
    return false;
}

}  // namespace

bool Walk::StartServer(const std::string &switches) {
    if (ReachedThisServer())
        ++reconnects_;
    callLog_ = dir_.path + "calls" + std::to_string(++serverRound_) + ".log";
    serverSince_ = GetTickCount();
    serverSwitches_ = switches;
    serverStep_ = steps;
    server_ = std::make_unique<ServerProcess>("qvdpu.exe", "-log=" + callLog_ + " " + switches);
    bool registered = server_->WaitRegistered() != nullptr;
    log_.Add("server started " + switches + (registered ? "" : " (not registered)"));
    noAccess_ = false;  // a fresh log: the session's check starts again with the next log-on
    return registered;
}

// A server the console started itself (it launches one when it finds none) is ended too, or
// the walk's next server would find it registered and end at once.
void Walk::StopServer() {
    NoteUnreachedAsItGoes();
    server_.reset();
    EndRegisteredServer();
}

HWND Walk::ActiveView() {
    HWND client = Process::FindChild(frame_, "MDIClient");
    DWORD_PTR active = 0;
    if (!client || !SendMessageTimeoutA(client, WM_MDIGETACTIVE, 0, 0, SMTO_ABORTIFHUNG, 5000, &active))
        return nullptr;
    HWND w = reinterpret_cast<HWND>(active);
    return w && ClassName(w) == "QvWindow" ? w : nullptr;
}

void Walk::Click(HWND view, bool drag, bool twice) {
    // A person's mouse does not reach a view while a modal window has the frame disabled; a
    // click posted there anyway would open a context menu under the dialog's own loop.
    if (!IsWindowEnabled(frame_))
        return;
    RECT r{};
    GetClientRect(view, &r);
    if (r.right <= 0 || r.bottom <= 0)
        return;
    int x = Pick(r.right), y = Pick(r.bottom);
    WPARAM keys = Pick(4) == 0 ? MK_CONTROL : Pick(6) == 0 ? MK_SHIFT : 0;
    bool right = Pick(10) == 0;
    UINT down = right ? WM_RBUTTONDOWN : WM_LBUTTONDOWN, up = right ? WM_RBUTTONUP : WM_LBUTTONUP;
    WPARAM held = keys | (right ? MK_RBUTTON : MK_LBUTTON);
    log_.Add(std::string(twice ? "double-click" : drag ? "drag" : right ? "right-click" : "click") + " at " +
             std::to_string(x) + "," + std::to_string(y) + (keys ? " with keys " + std::to_string(keys) : ""));
    PostMessageA(view, down, held, MAKELPARAM(x, y));
    if (drag) {
        int tx = Pick(r.right), ty = Pick(r.bottom);
        for (int i = 1; i <= 5; ++i)
            PostMessageA(view, WM_MOUSEMOVE, held, MAKELPARAM(x + (tx - x) * i / 5, y + (ty - y) * i / 5));
        x = tx, y = ty;
    }
    PostMessageA(view, up, keys, MAKELPARAM(x, y));
    if (twice && !right) {
        PostMessageA(view, WM_LBUTTONDBLCLK, held, MAKELPARAM(x, y));
        PostMessageA(view, WM_LBUTTONUP, keys, MAKELPARAM(x, y));
    }
}

void Walk::Key() { PressWalkKey(frame_, ActiveView(), random_, log_, menus_); }

// An operation that pumps messages (a compile, an activation, a Save All), and while it runs
// what a hasty user or another program sends: any command of the bar, the operation again,
// or a close of the view.
void Walk::Nested() {
    static const int kOperations[] = {kCmCompile, kCmActivate, kCmSaveAll};
    int operation = kOperations[Pick(3)];
    std::vector<int> ids;
    for (const MenuItemState &i : menus_.Items())
        if (i.id > 0 && i.id != kCmExit)
            ids.push_back(i.id);
    HWND view = ActiveView();
    log_.Add("operation " + std::to_string(operation) + ", then while it runs:");
    PostMessageA(frame_, WM_COMMAND, operation, 0);
    for (int n = 1 + Pick(3); n > 0; --n) {
        Sleep(50 + Pick(400));  // a person's random moment into the operation
        int what = Pick(6);
        if (what == 0 && view && edition_ != EditionCinema) {
            log_.Add("  close the active view");
            PostMessageA(view, WM_CLOSE, 0, 0);
        } else if (what == 1 || ids.empty()) {
            log_.Add("  the operation again");
            PostMessageA(frame_, WM_COMMAND, operation, 0);
        } else {
            int id = ids[Pick(static_cast<int>(ids.size()))];
            noAccess_ = noAccess_ && id != kCmLogOn && id != kCmLogOff;
            log_.Add("  menu command " + std::to_string(id));
            PostMessageA(frame_, WM_COMMAND, MAKEWPARAM(id, 0), 0);
        }
    }
}

void Walk::ServerEvent() {
    if (noAccess_)
        return;  // the level-0 check reads this server's log
    static const char *const kSwitches[] = {"", "-slow=20", "-slow=prm_setvalue:150", "-slow=pcg_read:100",
                                            "-slow=cc_compile:800"};
    if (Pick(2) == 0) {
        log_.Add("server killed");
        NoteUnreachedAsItGoes();
        server_.reset();
        Sleep(500);  // a moment with no server at all: the console's calls meet none
    }
    StopServer();
    StartServer(kSwitches[Pick(5)]);
}

bool Walk::DiagnosticsRun(std::string *why) {
    static const struct {
        const char *outcome, *shows;
    } kOutcomes[] = {{"pass", "Passed"}, {"fail", "Failed"}, {"na", "Not applicable"}};
    const auto &o = kOutcomes[Pick(3)];
    const std::string switches = std::string("-test=1:") + o.outcome;
    log_.Add("diagnostics: server with " + switches);
    OperatorLogOn();
    StopServer();
    if (!StartServer(switches)) {
        StopServer();
        if (!StartServer(switches)) {
            *why = "the server with " + switches + " did not register";
            return false;
        }
    }
    ++diagnosticRuns_;
    const DWORD pid = GetProcessId(process_);
    PostMessageA(frame_, WM_COMMAND, kCmDiagnostics, 0);
    HWND box = WaitForTopWindow(pid, "#32770", "Hardware Diagnostics", 10000);
    if (!box) {
        *why = "Hardware Diagnostics, chosen by walk4, showed no dialog";
        return false;
    }
    // A link the restart left dead is tried again as the operator would, from its box.
    const auto answerOthers = [&] {
        for (HWND b : VisibleBoxes(pid))
            if (b != box) {
                int id = GetDlgItem(b, IDRETRY) ? IDRETRY : IDOK;
                log_.Add("  box \"" + ItemText(b, 0xFFFF) + "\": button " + std::to_string(id));
                PostMessageA(b, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(b, id)));
            }
    };
    const auto waitFor = [&](const std::function<bool()> &done, DWORD ms) {
        return WaitUntil(
            [&] {
                if (done())
                    return true;
                answerOthers();
                return false;
            },
            static_cast<int>(ms), 200);
    };
    // The server's tests are named once the dialog has asked it.
    if (!waitFor([&] { return ItemText(box, IDC_DIAG_RESULT0) == "Untested"; }, 20000)) {
        *why = "Hardware Diagnostics on the server with " + switches + " never showed test 1 untested (it shows \"" +
               ItemText(box, IDC_DIAG_RESULT0) + "\")";
        return false;
    }
    // Every test once, past a failure: whatever the walk's earlier fills left chosen.
    for (auto [id, on] : {std::pair{IDC_DIAG_ALL_TESTS, true}, {IDC_DIAG_SELECTED_TESTS, false},
                          {IDC_DIAG_REPEAT, false}, {IDC_DIAG_STOP_ON_FAILURE, false}})
        SendMessageTimeoutA(GetDlgItem(box, id), BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0, SMTO_ABORTIFHUNG,
                            2000, nullptr);
    log_.Add("  all tests, Start");
    PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDC_DIAG_START, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(box, IDC_DIAG_START)));
    const auto doneEnabled = [&] { return IsWindowEnabled(GetDlgItem(box, IDC_DIAG_DONE)) != FALSE; };
    const bool shown = waitFor([&] { return ItemText(box, IDC_DIAG_RESULT0) == o.shows && doneEnabled(); }, 45000);
    if (!shown) {
        *why = "with the server's " + switches + " Hardware Diagnostics shows test 1 as \"" +
               ItemText(box, IDC_DIAG_RESULT0) + "\", not \"" + o.shows + "\"" +
               (doneEnabled() ? "" : ", still running");
        return false;
    }
    log_.Add(std::string("  shown: ") + o.shows + ", Done");
    PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDC_DIAG_DONE, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(box, IDC_DIAG_DONE)));
    if (!WaitGone(box, 10000)) {
        *why = "Hardware Diagnostics stayed up after Done";
        return false;
    }
    StopServer();
    StartServer("");
    return CloseBoxes(10000, "a box stayed up after Hardware Diagnostics: ", why);
}

bool Walk::Fault(std::string *why) {
    if (noAccess_)
        return true;  // the level-0 check reads this server's log
    // Besides an engine or processor fault, each edition's servers bring other events.
    if (edition_ != EditionCinema) {
        const int kind = Pick(10);
        if (kind < 2)
            return DiagnosticsRun(why);
        if (kind < 4)
            return AlternateFault(why);
        if (kind == 4)
            return PreloadRun(why);
        if (kind == 5)
            return KernelRun(why);
    } else {
        if (Pick(4) == 0)
            return FlashRound(why);
        if (Pick(5) == 0)
            return OnlineRound(why);
    }
    const std::vector<WalkFault> &faults = WalkFaults(edition_);
    FaultWalk walk{process_,
                   frame_,
                   edition_,
                   log_,
                   boxes_,
                   [this](const std::string &switches) {
                       // The console may launch a server of its own between the walk's stop
                       // and start (its link retries meanwhile): the walk's then ends at once,
                       // and the walk stops the console's and starts its own again.
                       StopServer();
                       if (StartServer(switches))
                           return true;
                       StopServer();
                       return StartServer(switches);
                   },
                   [this] {
                       OperatorLogOn();
                       // The walk's own views may have lost their algorithms to its edits: a
                       // fresh copy of the mixer is compiled.
                       if (edition_ != EditionCinema) {
                           std::string name = "fault" + std::to_string(faults_) + ".qvw";
                           std::ofstream(dir_.path + name, std::ios::binary) << mixer_;
                           log_.Add("open " + name);
                           PostMessageA(frame_, WM_COMMAND, kCmOpen, 0);
                           AnswerFileDialog("Open View", dir_.path + name);
                           WaitUntil([&] { return WindowText(ActiveView()).find(name) != std::string::npos; }, 5000);
                       }
                   },
                   [this](std::string *why) { return Alive(why); },
                   [this] { return callLog_; }};
    ++faults_;
    if (!MeetFault(walk, faults[Pick(static_cast<int>(faults.size()))], why))
        return false;
    if (HWND view = ActiveView(); view && edition_ != EditionCinema)
        PostMessageA(view, WM_CLOSE, 0, 0);
    return true;
}

void Walk::OperatorLogOn() {
    log_.Add("log off");
    noAccess_ = false;
    PostMessageA(frame_, WM_COMMAND, kCmLogOff, 0);
    std::string answered;
    Sleep(300);  // the log-off's boxes, if it asks any, are up by now for CloseAll to answer
    boxes_.CloseAll(5000, &answered);
    LogOn(4, false);
}

bool Walk::Files(std::string *why) {
    if (noAccess_)
        return true;  // the level-0 check reads this server's log
    FileWalk walk{process_,
                  frame_,
                  edition_,
                  log_,
                  boxes_,
                  random_,
                  dir_.path,
                  [this] { OperatorLogOn(); },
                  [](const std::string &path, const std::string &when, std::string *why) {
                      return ViewReadsBack(path, when, why);
                  },
                  [this](std::string *why) { return Alive(why); },
                  [this](int id) {
                      for (const MenuItemState &i : menus_.Items())
                          if (i.id == id)
                              return i.enabled;
                      return false;
                  }};
    ++files_;
    return FileEvent(walk, why);
}

bool Walk::Exit(std::string *why) {
    // Exit needs its right: the walk's last user may lack it (and the right to log another on),
    // so that user logs off and one who holds it logs on.
    OperatorLogOn();
    boxes_.SetMood(BoxCloser::Leaving);
    DWORD asked = GetTickCount(), start = asked;
    bool exitPosted = false;
    std::string stuck;
    while (WaitForSingleObject(process_, 100) == WAIT_TIMEOUT) {
        if (ConsoleCrashed(process_, why))
            return false;
        if (GetTickCount() - start > 8 * kExitWaitMs) {
            *why = "the console was still up " + std::to_string(8 * kExitWaitMs / 1000) + " s after the first Exit";
            return false;
        }
        if (!VisibleBoxes(GetProcessId(process_)).empty()) {
            boxes_.CloseAll(2000, &stuck);
            asked = GetTickCount();
            // An answer may have been Cancel (a file dialog's), which keeps the console up.
            exitPosted = false;
            continue;
        }
        if (!exitPosted && GetTickCount() - asked > 1000) {
            log_.Add("exit");
            PostMessageA(frame_, WM_COMMAND, kCmExit, 0);
            exitPosted = true;
            asked = GetTickCount();
        } else if (exitPosted && GetTickCount() - asked > kExitWaitMs) {
            *why = "the console was still up " + std::to_string(kExitWaitMs / 1000) + " s after Exit, asking nothing";
            return false;
        }
    }
    DWORD code = 0;
    GetExitCodeProcess(process_, &code);
    if (code != 0) {
        *why = "the console ended with exit code " + std::to_string(code);
        return false;
    }
    // The console closes the local server it was linked to as it goes.
    if (!WaitUntil([] { return !RegisteredServer(0); }, kExitWaitMs)) {
        *why = "the server was still up " + std::to_string(kExitWaitMs / 1000) + " s after the console ended";
        return false;
    }
    return ViewFilesReadBack(why);
}

bool Walk::ViewFilesReadBack(std::string *why) {
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA((dir_.path + "*.qvw").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE)
        return true;
    bool ok = true;
    do {
        ok = ViewReadsBack(dir_.path + fd.cFileName, "after Exit", why);
    } while (ok && FindNextFileA(h, &fd));
    FindClose(h);
    return ok;
}

bool Walk::SaveAllAndReadBack(std::string *why) {
    log_.Add("save all");
    PostMessageA(frame_, WM_COMMAND, kCmSaveAll, 0);
    if (!CloseBoxes(15000, "a box stayed up after Save All: ", why))
        return false;
    for (const char *name : {"mixer.qvw", "channels.qvw", "nested.qvw"}) {
        std::string path = dir_.path + name;
        if (GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES)
            continue;
        WaitFileSteady(path, 5000);  // written to its end
        if (!ViewReadsBack(path, "after Save All", why))
            return false;
    }
    return true;
}

bool Walk::CloseBoxes(int ms, const std::string &what, std::string *why) {
    std::string stuck;
    if (boxes_.CloseAll(ms, &stuck))
        return true;
    if (Alive(why)) {
        *why = what + stuck + "; up:";
        for (HWND box : VisibleBoxes(GetProcessId(process_)))
            *why += " [" + BoxLine(box) + "]";
    }
    return false;
}

bool Walk::AnsweringUntil(const std::function<bool()> &done, int ms, std::string *why) {
    bool dead = false;
    WaitUntil(
        [&] {
            if (!Alive(why))
                return dead = true;
            std::string stuck;
            boxes_.CloseAll(1000, &stuck);
            return done();
        },
        ms, 200);
    return !dead;
}

bool Walk::Alive(std::string *why) {
    if (WaitForSingleObject(process_, 0) == WAIT_OBJECT_0) {
        DWORD code = 0;
        GetExitCodeProcess(process_, &code);
        *why = "the console's process is gone (exit code " + std::to_string(code) + ")";
        return false;
    }
    if (ConsoleCrashed(process_, why))
        return false;
    DWORD_PTR ignored;
    if (!SendMessageTimeoutA(frame_, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 10000, &ignored)) {
        *why = "the frame did not answer within 10 s";
        return false;
    }
    return true;
}

bool Walk::CheckNoAccessWrites(std::string *why) {
    if (!noAccess_ || GetTickCount() - noAccessSince_ < 2000)
        return true;
    std::vector<std::string> lines = ReadCallLog(callLog_);
    // A compile, and a processor command of the cinema bar (its connect, disconnect or settings,
    // which anyone may choose), set the view's values themselves; one the user before started
    // (in the last few seconds of calls) may still be under way when the level-0 user logs on.
    auto operation = [](const std::string &l) {
        return l.find(" cc_") != std::string::npos || l.find(" devctl ") != std::string::npos;
    };
    bool compiled = false;
    for (size_t i = noAccessFrom_ > 200 ? noAccessFrom_ - 200 : 0; i < noAccessFrom_ && i < lines.size(); ++i)
        compiled = compiled || operation(lines[i]);
    for (size_t i = noAccessFrom_; i < lines.size(); ++i) {
        const std::string &l = lines[i];
        compiled = compiled || operation(l);
        bool write = l.find(" prm_setvalue") != std::string::npos || l.find(" prm_setstring") != std::string::npos;
        if (write && !compiled) {
            *why = "a level-0 user's input reached the engine: " + l + "; the calls before it:";
            for (size_t j = i > noAccessFrom_ + 6 ? i - 6 : noAccessFrom_; j < i; ++j)
                *why += "\n    " + lines[j];
            return false;
        }
    }
    return true;
}

bool Walk::CheckLinkComesBack(std::string *why) {
    const std::string text = StatusPaneText(frame_, kPrimaryLinkPane);
    const std::string dead = " Dead";
    if (text.size() < dead.size() || text.compare(text.size() - dead.size(), dead.size(), dead) != 0) {
        deadSince_ = 0;
        return true;
    }
    DWORD now = GetTickCount();
    if (!deadSince_)
        deadSince_ = now;
    // The link retries every kLinkPollMs; a server that has been up through a few retries
    // must have been reached.
    DWORD since = now - deadSince_ < now - serverSince_ ? deadSince_ : serverSince_;
    if (server_ && now - since > 5 * kLinkPollMs) {
        *why = "the link stayed dead (\"" + text + "\") for " + std::to_string((now - since) / 1000) +
               " s with the server up";
        return false;
    }
    return true;
}

bool Walk::CheckProcessorReconnects(std::string *why) {
    if (edition_ != EditionCinema)
        return true;
    if (StatusPaneText(frame_, kProgressPane) == "Connected") {
        unconnectedSince_ = 0;
        return true;
    }
    DWORD now = GetTickCount();
    if (!unconnectedSince_)
        unconnectedSince_ = now;
    DWORD since = now - unconnectedSince_ < now - serverSince_ ? unconnectedSince_ : serverSince_;
    // An operator reconnects soon after the pane says so; a level-0 session's log is left alone.
    if (!server_ || noAccess_ || now - since < 2 * kLinkPollMs)
        return true;
    ++operatorConnects_;
    log_.Add("operator connects to the processor");
    PostMessageA(frame_, WM_COMMAND, CM_CONNECT_TO_PROCESSOR, 0);
    boxes_.SetMood(BoxCloser::Patient);
    std::string pane;
    DWORD start = GetTickCount();
    // Each box's answers are counted over the whole wait, so one that OK does not close (a
    // file dialog with no name in it) gets Cancel in the end.
    std::vector<std::pair<HWND, int>> attempts;
    std::vector<std::string> seen;
    // A connect chosen while another command's dialog was up is refused: the operator chooses it
    // again once nothing is up.
    DWORD tried = start;
    while ((pane = StatusPaneText(frame_, kProgressPane)) != "Connected" && GetTickCount() - start < 60000) {
        if (!Alive(why))
            break;
        if (!ReadAndAnswer(boxes_, GetProcessId(process_), &seen, &attempts) && GetTickCount() - tried > 6000) {
            log_.Add("  operator connects again");
            PostMessageA(frame_, WM_COMMAND, CM_CONNECT_TO_PROCESSOR, 0);
            tried = GetTickCount();
        }
        Sleep(250);  // an operator's glance at the boxes and the pane between answers
    }
    boxes_.SetMood(BoxCloser::Hasty);
    if (!why->empty())
        return false;
    unconnectedSince_ = 0;
    if (pane != "Connected") {
        *why = "told to connect to the processor of a running server, the console did not (pane 1 \"" + pane +
               "\" after " + std::to_string((GetTickCount() - start) / 1000) + " s); boxes:";
        for (const std::string &b : seen)
            *why += " [" + b + "]";
        return false;
    }
    return true;
}

bool Walk::Step(std::string *why) {
    ++steps;
    int r = Pick(100);
    HWND view = ActiveView();
    if (r < 28 && view)
        Click(view, false, false);
    else if (r < 42 && view)
        Click(view, true, false);
    else if (r < 46 && view)
        Click(view, false, true);
    else if (r < 66)
        Key();
    else if (r < 81) {
        if (!menus_.Step(noAccess_, why))
            return false;
        noAccess_ = noAccess_ && !menus_.userChanged;
        menus_.userChanged = false;
    } else if (r < 84)
        Nested();
    // The cinema edition's one window, its configuration, is never closed: nothing opens it again.
    else if (r < 87 && view && edition_ != EditionCinema) {
        log_.Add("close the active view");
        PostMessageA(view, WM_CLOSE, 0, 0);
    } else if (r < 90) {
        int id = Pick(2) ? kCmRecentFile1 + Pick(5) : kCmNew;
        log_.Add("open " + std::to_string(id));
        PostMessageA(frame_, WM_COMMAND, id, 0);
    } else if (r < 94) {
        // The cinema edition keeps no accounts of its own to change.
        int round = edition_ == EditionCinema ? 4 : Pick(8);
        if (round == 0) {
            if (!PasswordRound(why))
                return false;
        } else if (round == 1) {
            if (!OptionsRound(why))
                return false;
        } else if (round == 2) {
            if (!PrivilegesRound(why))
                return false;
        } else if (round == 3) {
            if (!AccountsRound(why))
                return false;
        } else {
            LogOnOrOff();
        }
        if (noAccess_ && !menus_.LevelZeroBarGreyed(why))
            return false;
    } else if (r < 95)
        ServerEvent();
    else if (r < 96) {
        if (!Fault(why))
            return false;
    } else if (r < 98) {
        if (!SaveAllAndReadBack(why))
            return false;
    } else if (!Files(why))
        return false;
    Sleep(40 + Pick(120));  // a person's pause between steps
    return CloseBoxes(10000, "a modal box stayed up that nothing answered: ", why) && Alive(why) &&
           CheckNoAccessWrites(why) && (edition_ == EditionCinema || CheckLinkComesBack(why)) &&
           CheckServerReached(why) && CheckProcessorReconnects(why);
}

namespace {

// Walks one edition: the console as orvel.exe, compiling its first view at start, or the
// cinema edition as rt450.exe with its system configuration, connected to the processor.
void WalkEdition(Edition edition, uint32_t defaultSeconds) {
    uint32_t seed = EnvNumber("QV_WALK_SEED", 1);
    uint32_t seconds = EnvNumber("QV_WALK_SECONDS", defaultSeconds);
    bool cinema = edition == EditionCinema;
    StartSampleClasses();
    ScratchDir dir("walk");
    std::string exe = dir.CopyProgram("orvel.exe", cinema ? "rt450.exe" : "orvel.exe");
    ASSERT_TRUE(dir.WriteSamples());
    ASSERT_TRUE(WriteWalkUsers(dir.path));
    std::string lines = "MaximizeFrame=False\r\nFramePosition=0 0 1000 740\r\nLinkPollTime=" +
                        std::to_string(kLinkPollMs) + "\r\n";
    // The console's users log on over each other, so a failed log-on keeps who was on.
    // The console's terminal keeps a log of what it shows, for the walk to read.
    dir.WriteIni(cinema ? lines
                        : lines + "CompileInitialView=" + dir.path + "mixer.qvw\r\nLogoffOnLogon=True\r\n" +
                              "FileLogging=on\r\nLogFileName=" + dir.path + "Terminal.Log\r\nTimeStamp=off\r\n");
    if (cinema)
        ASSERT_TRUE(dir.WriteSystemConfiguration("RT450"));
    // The cinema edition connects as it starts: its server is there first.
    Walk walk(seed, edition, dir);
    if (cinema)
        walk.StartServer("");
    // The console edition links to the local server and, as its second link, the alternate one.
    Process console(exe, cinema ? "" : "/Loc1 /Alt1", dir.path);
    ASSERT_TRUE(console.ok());
    HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION, FALSE, console.pid());
    ASSERT_NE(process, nullptr);
    {
        HWND frame = console.WaitForWindow("QvFrameWindow", 60000);
        ASSERT_NE(frame, nullptr);
        std::string attached;
        ASSERT_TRUE(walk.Attach(process, frame, &attached)) << attached;
        if (cinema) {
            // The start's connect answered as the operator would, so the walk starts connected.
            BoxAnswerer answer(IDOK, console.pid());
            WaitForStatus(frame, kProgressPane, "Connected", 60000);
        } else {
            bool registered = walk.StartServer("");
            WaitForStatus(frame, kProgressPane, "Ready", 60000);
            // The console may have launched its own first: the walk's, whose log it reads, takes over.
            // One server runs at a time: an alternate one the console launched in the gap goes too.
            if (!registered) {
                walk.StopAlternateServer();
                walk.StopServer();
                walk.StartServer("");
            }

        }
        std::string why;
        DWORD end = GetTickCount() + seconds * 1000;
        bool ok = true;
        while (ok && GetTickCount() < end)
            ok = walk.Step(&why);
        if (!ok)
            SaveScreenshot(std::string("walk_") + (cinema ? "cinema" : "console") + "_failure.bmp");
        EXPECT_TRUE(ok) << "random walk seed " << walk.seed() << ", step " << walk.steps << ": " << why
                        << "\nlast events:\n" << walk.log().Last();
        std::printf("random walk (%s) seed %u: %d steps in %u s, %s\nlast events:\n%s", cinema ? "cinema" : "console",
                    walk.seed(), walk.steps, seconds, walk.Summary().c_str(), walk.log().Last().c_str());
        // The walk ends as a person ends it, with Exit; the console's end is the walk's last check.
        if (ok) {
            ok = walk.Exit(&why);
            if (!ok)
                SaveScreenshot(std::string("walk_") + (cinema ? "cinema" : "console") + "_exit_failure.bmp");
            EXPECT_TRUE(ok) << "random walk seed " << walk.seed() << ", at Exit: " << why << "\nlast events:\n"
                            << walk.log().Last();
        }
        walk.StopServer();
        walk.StopAlternateServer();
    }
    // Whatever the walk found, the console is gone before its folder is.
    console.Wait(kExitWaitMs);
    CloseHandle(process);
    StopSampleClasses();
}

TEST(RandomWalk, TheConsoleSurvivesAndKeepsItsRules) {
    WalkEdition(EditionFull, 60);
}

TEST(RandomWalk, TheCinemaEditionSurvivesAndKeepsItsRules) {
    WalkEdition(EditionCinema, 30);
}

}  // namespace

namespace {

// A process for the test below to take as a fault takes it: it only waits.
TEST(RandomWalk, DISABLED_WaitsAMinute) { Sleep(60000); }

// A box that closes between the walk's look and its read (a progress dialog at the end of its
// command) is not seen as a box with no title and no text.
TEST(RandomWalk, ABoxGoneBeforeItIsReadIsNotSeen) {
    auto make = [](const char *caption) {
        return CreateWindowExA(0, "STATIC", caption, WS_POPUP | WS_CAPTION | WS_VISIBLE, 10, 10, 200, 80, nullptr,
                               nullptr, GetModuleHandleA(nullptr), nullptr);
    };
    HWND gone = make("Save Settings To File"), up = make("Still up");
    ASSERT_TRUE(gone && up);
    DestroyWindow(gone);
    std::vector<std::string> seen;
    EXPECT_EQ(ReadBoxes({gone, up}, &seen), std::vector<HWND>{up});
    EXPECT_EQ(seen, std::vector<std::string>{"Still up"});
    DestroyWindow(up);
}

// A crashed console is a failure at once, with the reason, and its dead boxes are not
// answered. Wine's debugger takes a process that faults and holds it; here the test is that
// debugger, over a process that waits.
TEST(RandomWalk, ACrashStopsTheAnsweringAndIsReported) {
    std::string why;
    EXPECT_FALSE(ConsoleCrashed(GetCurrentProcess(), &why)) << why;
    Process held(BinDir() + "test_walk.exe",
                 "--gtest_also_run_disabled_tests --gtest_filter=RandomWalk.DISABLED_WaitsAMinute", BinDir());
    ASSERT_TRUE(held.ok());
    HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION, FALSE, held.pid());
    ASSERT_NE(process, nullptr);
    EXPECT_FALSE(ConsoleCrashed(process, &why)) << why;
    ASSERT_TRUE(DebugActiveProcess(held.pid()));
    EXPECT_TRUE(ConsoleCrashed(process, &why));
    WalkLog log;
    std::mt19937 random(1);
    BoxCloser closer(process, log, random);
    std::string stuck;
    EXPECT_FALSE(closer.CloseAll(5000, &stuck));
    EXPECT_NE(stuck.find("crashed"), std::string::npos) << stuck;
    EXPECT_EQ(closer.answered(), 0);
    DebugActiveProcessStop(held.pid());
    CloseHandle(process);
}

}  // namespace
