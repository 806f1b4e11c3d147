// The random walk of the console: what it does in a step and what it checks, shared by the
// walk's own files.
#pragma once
#include <windows.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "qv/facts.h"
#include "resources/command_ids.h"
#include "tests/e2e/e2e_win.h"
#include "tests/support/serverprocess_win.h"
#include "tests/walk/walk.h"
#include "tests/walk/walkfaults.h"
#include "tests/walk/walkmenus.h"

constexpr int kCmSaveAll = 100, kCmRecentFile1 = 130, kCmNew = 105, kCmOpen = 106, kCmLogOn = 401, kCmLogOff = 402;
constexpr int kCmChangePassword = 403, kCmEditUserList = 404, kCmEditOperatorPrivileges = 405, kCmDiagnostics = 505;
constexpr int kCmExit = 24310, kCmCompile = 117, kCmActivate = 118;
constexpr int kCmShowTerminal = 101, kCmLogToFile = 51;
// How long a user waits for the console, and its server, to go after Exit's last question.
constexpr DWORD kExitWaitMs = 15000;
// The link's retry period in the walk's console, short enough for a walk's server to see it.
constexpr DWORD kLinkPollMs = 2000;

// Whether the console logged on to the server of this call log: its link reached it.
inline bool LoggedOn(const std::string &callLog) { return Logged(callLog, " tio_logon"); }

// Whether the box's checkbox `id` is ticked.
inline bool BoxChecked(HWND box, int id) {
    DWORD_PTR state = 0;
    SendMessageTimeoutA(GetDlgItem(box, id), BM_GETCHECK, 0, 0, SMTO_ABORTIFHUNG, 2000, &state);
    return state == BST_CHECKED;
}

// The text of the box's control `id`.
inline std::string ItemText(HWND box, int id) {
    char buf[128] = "";
    SendMessageTimeoutA(GetDlgItem(box, id), WM_GETTEXT, sizeof buf, reinterpret_cast<LPARAM>(buf), SMTO_ABORTIFHUNG,
                        2000, nullptr);
    return buf;
}

// Whether the window went within `ms`.
inline bool WaitGone(HWND box, DWORD ms) {
    return WaitUntil([&] { return !IsWindow(box); }, static_cast<int>(ms));
}

class Walk {
public:
    Walk(uint32_t seed, Edition edition, const ScratchDir &dir)
        : seed_(seed), edition_(edition), random_(seed), dir_(dir), boxes_(nullptr, log_, random_),
          menus_(log_, random_, edition) {
        std::ifstream in(dir.path + "mixer.qvw", std::ios::binary);
        mixer_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // One step; false with `why` set when the console failed.
    bool Step(std::string *why);
    // Whether a level-0 user's input reached the engine since its log-on.
    bool CheckNoAccessWrites(std::string *why);
    // Whether a dead link came back to the running server within the retry rules.
    bool CheckLinkComesBack(std::string *why);
    // Whether each restarted server was logged on to within a few of the link's retries of its
    // start; false with `why` naming the one that was not, once it has been up that long.
    bool CheckServerReached(std::string *why);
    // The cinema edition's link: a processor left unconnected while its server runs is
    // connected again as an operator would, and the connect must reach it.
    bool CheckProcessorReconnects(std::string *why);
    // Starts the walk's server; false when it did not register.
    bool StartServer(const std::string &switches);
    // The console edition's second link is to the alternate server, which runs only in place
    // of the local one; false when it did not register.
    bool StartAlternateServer(const std::string &switches);
    // Ends the alternate server, whoever started it.
    void StopAlternateServer();
    // Chooses Exit as a user leaving does, answering each question; false with `why` set when
    // the console or its server is still there a user's wait after the last one, or a view
    // file in the walk's folder does not read back.
    bool Exit(std::string *why);
    // The console walked, once its frame is up.
    bool Attach(HANDLE process, HWND frame, std::string *why) {
        process_ = process, frame_ = frame;
        boxes_.Attach(process);
        return menus_.Attach(frame, GetProcessId(process), why);
    }
    void StopServer();
    const WalkLog &log() const { return log_; }
    // What the walk did, for the figures of a run.
    std::string Summary() const {
        return std::to_string(boxes_.answered()) + " boxes answered (" + std::to_string(boxes_.filled()) +
               " filled in), " + std::to_string(noAccessSessions_) +
               " level-0 sessions, " +
               std::to_string(passwordRounds_) + " passwords changed, " + std::to_string(optionsRounds_) +
               " options read back, " + std::to_string(privilegeRounds_) + " privilege edits, " + std::to_string(accountRounds_) + " accounts renamed, " + std::to_string(serverRound_) + " server starts, " +
               std::to_string(ReadCallLog(callLog_).size()) + " calls in the last server's log, " +
               std::to_string(reconnects_ + ReachedThisServer()) + " of " +
               std::to_string(serverRound_ - 1) + " restarted servers reached, " + std::to_string(faults_) +
               " faults met, " + std::to_string(diagnosticRuns_) + " diagnostics runs, " + std::to_string(files_) + " file events, menus " +
               std::to_string(menus_.keyed) + " by keyboard, " + std::to_string(menus_.clicked) + " by mouse, " +
               std::to_string(menus_.systemChoices) + " system" +
               (edition_ == EditionCinema ? ", " + std::to_string(menus_.cinemaCommands) + " cinema commands, " +
                                                std::to_string(operatorConnects_) + " operator connects, " +
                                                std::to_string(flashRounds_) + " Flash upgrades, " +
                                                std::to_string(onlineRounds_) + " processors on line"
                                          : ", " + std::to_string(alternateFaults_) + " alternate server faults, " +
                                                std::to_string(preloads_) + " preloaded engines, " +
                                                std::to_string(kernels_) + " kernel texts");
    }
    uint32_t seed() const { return seed_; }
    int steps = 0;

private:
    int Pick(int n) { return static_cast<int>(random_() % static_cast<uint32_t>(n)); }
    HWND ActiveView();
    void Click(HWND view, bool drag, bool twice);
    void Key();
    void Nested();
    void LogOnOrOff();
    // Logs on as walk<level>, with a wrong password when `wrong`.
    void LogOn(int level, bool wrong);
    // False when no Log On box came to answer.
    bool LogOnWith(int level, const std::string &password, bool wrong);
    // LogOnWith for an account of that level under another name.
    bool LogOnAs(const std::string &name, int level, const std::string &password, bool wrong);
    // Whether the console shows `name` logged on, within a few seconds.
    bool ShowsLoggedOn(const std::string &name);
    // LogOnWith, asked again while the console is still closing a box and ignores the command.
    bool LogOnSurely(int level, const std::string &password, bool wrong, std::string *why);
    bool LogOnSurelyAs(const std::string &name, int level, const std::string &password, bool wrong,
                       std::string *why);
    // Changes a designer's password through Change Password (a good one, a repeat that differs,
    // none), then logs on with the old and the new one; the bar, whose New item only a
    // designer sees, says who is on. False with `why` set when the console took the wrong one.
    bool PasswordRound(std::string *why);
    // Operator Privileges changed (Close the application, Run hardware diagnostics), then an
    // operator logs on and the bar must offer Exit and Hardware Diagnostics as the ticks say.
    bool PrivilegesRound(std::string *why);
    // User Interface Options changed with OK, read back from the ini
    // (tests/walk/walkoptions_win.cpp); false with `why` set when the file says otherwise.
    bool OptionsRound(std::string *why);
    // Account Administration, as walk4: an account renamed and given a new password through
    // Edit, then the new name logs on with it and the old name no longer does; renamed back
    // after with another password, so the walk's own names stay usable.
    bool AccountsRound(std::string *why);
    // Edit on `from`'s line: the name `to` typed and New password pressed, both OKs; `password`
    // is what the dialog showed.
    bool RenameAccount(const std::string &from, const std::string &to, std::string *password, std::string *why);
    // Waits for the bar to show the New item (or not to); false when it never did.
    bool BarShowsNew(bool shows);
    void ServerEvent();
    // A server with one of the stand-in's faults, met and got over (tests/walk/walkfaults_win.cpp).
    bool Fault(std::string *why);
    // A server whose first diagnostic test ends as a `-test=` switch sets it, run from Hardware
    // Diagnostics: the dialog must show that result, Done closes it, and a clean server follows.
    bool DiagnosticsRun(std::string *why);
    // The cinema processor's Flash upgraded through Upgrade Flash from a server with the
    // module's upgrade switches: each programming's text as the stand-in's outcome says, the new
    // version in Serial Port Setup's test, then a clean server connected (tests/walk/walkflash_win.cpp).
    bool FlashRound(std::string *why);
    // A server whose processor is on line with this configuration and its settings from the
    // start: the connect must take it as it is, asking nothing and installing no code.
    bool OnlineRound(std::string *why);
    // The server again with these switches; false with `why` set when it did not register.
    bool RestartServer(const std::string &switches, std::string *why);
    // Whether the console's link reached the current server within a few of its retries.
    bool ReachesServer();
    // Connect To Processor chosen until pane 1 says "Connected" on this server, its boxes
    // answered as an operator who wants through (each read into `seen` first).
    bool ConnectAgain(std::vector<std::string> *seen, std::string *why);
    // The command posted until the dialog `caption` is up, the question whether to disconnect
    // first answered Yes; null with `why` set when it never came.
    HWND ChooseForDialog(int command, const char *caption, std::string *why);
    // A file saved and read back, or a damaged or read-only one met (tests/walk/walkfiles_win.cpp).
    bool Files(std::string *why);
    // A server whose engine already runs a program, the walk's view or another, when the view
    // is activated: the links pane must say Activated only for its own program.
    bool PreloadRun(std::string *why);
    // A server with kernel text for its terminal sessions: the terminal, brought up as a user
    // does, must show it on the line after the server's greeting (its log file, which holds
    // what it shows, is the witness).
    bool KernelRun(std::string *why);
    // The walk's own menu choices may have turned the terminal's file logging off or to another
    // file; an operator who reads the file turns it on again to it from the Terminal menu.
    // False when it did not take.
    bool TerminalLogsTo(const std::string &path);
    // The alternate server restarted with one of its faults, met in the terminal and got over.
    bool AlternateFault(std::string *why);
    // A user with every right logs on, as one facing a fault or a file of the walk's does.
    void OperatorLogOn();
    bool SaveAllAndReadBack(std::string *why);
    bool ViewFilesReadBack(std::string *why);
    // Answers the boxes up; false with `why` set when one stayed up (after `what`) or the
    // console crashed or ended.
    bool CloseBoxes(int ms, const std::string &what, std::string *why);
    bool Alive(std::string *why);
    // Waits up to `ms` for `done` while the boxes that come are answered. False, with `why`
    // set, only when the console ended or crashed on the way: the caller reads whether `done` came.
    bool AnsweringUntil(const std::function<bool()> &done, int ms, std::string *why);
    // Whether the console logged on to the current server, when it is a restarted one.
    bool ReachedThisServer() const { return serverRound_ > 1 && LoggedOn(callLog_); }
    // What is wrong with the current server when it is a restarted one, up for longer than a
    // few retries and never logged on to; "" otherwise. Kept for the step's check as it goes.
    std::string Unreached() const;
    void NoteUnreached() {
        if (unreached_.empty())
            unreached_ = Unreached();
    }
    // The same as the walk ends the server: one that goes unreached sooner is named in the log.
    void NoteUnreachedAsItGoes();

    uint32_t seed_;
    Edition edition_;
    std::mt19937 random_;
    const ScratchDir &dir_;
    // The mixer sample as written, before the walk's edits.
    std::string mixer_;
    HANDLE process_ = nullptr;
    HWND frame_ = nullptr;
    WalkLog log_;
    BoxCloser boxes_;
    MenuWalker menus_;
    std::unique_ptr<ServerProcess> server_;
    std::string callLog_;
    int serverRound_ = 0;
    DWORD serverSince_ = 0;
    // The current server's switches and the step it started at; the first restarted server
    // found unreached.
    std::string serverSwitches_;
    int serverStep_ = 0;
    std::string unreached_;
    std::unique_ptr<ServerProcess> alternate_;
    std::string alternateLog_;
    int alternateRound_ = 0, alternateFaults_ = 0, preloads_ = 0, kernels_ = 0;
    // Since when the link's pane has said it is dead; 0 while it is not.
    DWORD deadSince_ = 0;
    int reconnects_ = 0;
    // The cinema edition: since when pane 1 has not said "Connected"; 0 while it does.
    DWORD unconnectedSince_ = 0;
    int operatorConnects_ = 0, faults_ = 0, files_ = 0, diagnosticRuns_ = 0;
    // The level-0 user's session: from the log-on, the call-log lines that came before it.
    bool noAccess_ = false;
    size_t noAccessFrom_ = 0;
    DWORD noAccessSince_ = 0;
    int noAccessSessions_ = 0;
    int passwordRounds_ = 0, optionsRounds_ = 0, privilegeRounds_ = 0, accountRounds_ = 0;
    int flashRounds_ = 0, onlineRounds_ = 0;
    // Each walk<level>'s password now.
    std::string passwords_[5] = {"pw0", "pw1", "pw2", "pw3", "pw4"};
};
