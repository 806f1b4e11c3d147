// Server links: the console's connection to a DSP server through one port of the port table.
// There are at most two, the primary link (A, through which views are compiled) and an
// optional secondary link (B), named on the command line. A link owns its client, logs on to
// the server's terminal output when it opens, and goes dead when a call finds the server gone;
// a dead link is retried on the poll timer every LinkPollTime ms. A server that no longer knows
// the link's session (another one took its place, or it forgot the session) is logged on to
// afresh, and what the configurations kept of the old session goes.
//
// DpuCall is the guard every server call runs inside: it counts nesting and puts up the
// hourglass when a (serial) call waits longer than WaitTimeBeforeHourglass.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

struct TimerAction;
class QvdpuClient;

class DpuLink {
public:
    // Opens the link at once, starting a local server when needed.
    explicit DpuLink(const std::string &name);
    virtual ~DpuLink();
    DpuLink(const DpuLink &) = delete;
    DpuLink &operator=(const DpuLink &) = delete;

    // 1 when the link is open, 0 when it failed (the link stays dead).
    int Open(int launch);
    // Re-opens a dead link; 1 when the link is open afterwards.
    int Retry(int launch);
    // The server no longer knows the link's session: logs on afresh, and the configurations on
    // the link take their engines as failed (their change groups went with the session). 1 when
    // the link is open afterwards.
    int Reconnect();
    // A call about the session was refused with 33: Reconnect, unless the session refused is
    // one such a reconnect made and no session call has been answered since (a server that
    // refuses every session is not logged on to again and again). 1 when it reconnected.
    int SessionRefused();
    // Reconnects when the transport finds another server in place of the one the link logged
    // on to; 1 when the link is open.
    int CheckServer();
    // A call about the session was answered.
    void SessionAnswered() { refusedAfresh_ = false; }
    int Poll();
    static int32_t PollTimerAction(void *link);
    // Throws Qverror 19 when the link is dead, has no client or its client has a pending error.
    // A link whose transport finds another server in place of the one it logged on to
    // reconnects first.
    QvdpuClient *GetClient();
    // Marks the link dead for the link-loss codes 16, 19 and 34; returns the code.
    int32_t HandleError(int32_t code);

    const std::string &Name() const { return name_; }
    uint32_t LogonHandle() const { return logon_; }
    bool IsDead() const { return dead_ != 0; }
    bool LaunchFailed() const { return launchFailed_ != 0; }
    // The text of error 19 when that is what kept the last open from succeeding (its reason
    // included, such as another program holding the port); empty otherwise.
    const std::string &RefusedText() const { return refused_; }
    TimerAction *RetryAction() const { return retryAction_; }

private:
    void ShowState();
    // Opens the link again, the pane saying so meanwhile.
    int Reopen(int launch);
    // Whether the transport reaches another server than the one the link logged on to.
    bool ServerReplaced() const;
    // Frees the client, logging its session off first when asked.
    void ReleaseClient(bool logOff);

    std::string name_;
    // The status pane, decided when the link is made (GetDpuLinkStatusPane).
    int pane_;
    std::unique_ptr<QvdpuClient> client_;
    uint32_t logon_ = 0;
    // The server the log-on reached, as the transport names it (0: it cannot tell).
    uint32_t server_ = 0;
    bool refusedAfresh_ = false;
    int dead_ = 1;
    int launchFailed_ = 0;
    std::string refused_;
    // Set while Open runs: the server start's wait dispatches messages, and a retry tick must
    // not open the link a second time inside it.
    bool opening_ = false;
    TimerAction *retryAction_ = nullptr;
};

// What a link's pane says while it is dead, being retried, or could not start its server.
std::string DeadLinkText(const DpuLink &link);
std::string RetryLinkText(const DpuLink &link);
std::string UnlaunchedLinkText(const DpuLink &link);

// Closes the links left, as CloseDpuLinks: a start with no links.
void ClearDpuLinks();
// Creates the links named by the application's command line and opens them.
void OpenDpuLinks();
// The same over a given command line: "/" or "-" and a port name, the first two that the
// port table knows; "Loc1" when none is named.
void OpenDpuLinksFrom(const std::string &commandLine);
// The primary link closes first, then the secondary.
void CloseDpuLinks();
void GetDpuLinks(DpuLink **primary, DpuLink **secondary);
// An error code's text for a user: a lost link (19) while the primary link's last open was
// refused reads as the refusal, which names why.
std::string LinkErrorText(int32_t code);

// 6 for the primary link (or when there is none), 7 otherwise. A link asks when it is made,
// before it is kept as the primary or the secondary, and keeps the answer.
int GetDpuLinkStatusPane(const DpuLink *link);
// The links' settings from [Orvel], read by ReadDpuLinkSettings (the console's start-up runs it
// in DpuStubStartup); until then the defaults.
struct DpuLinkSettings {
    int32_t pollBufferSize = 2048;   // PollBufferSize, clamped to 16..16384
    uint32_t hourglassDelay = 500;   // WaitTimeBeforeHourglass in ms, negative as 0
};
void ReadDpuLinkSettings();
const DpuLinkSettings &GetDpuLinkSettings();
int32_t GetPollBufferSize();

int32_t ReadSharedIniLong(const char *section, const char *key, int32_t fallback);
int32_t ReadPrivateIniLong(const char *section, const char *key, int32_t fallback,
                           const std::string &file);

class DpuCall {
public:
    DpuCall();
    ~DpuCall();
    DpuCall(const DpuCall &) = delete;
    DpuCall &operator=(const DpuCall &) = delete;
};

void ShowDpuWaitCursor();
// The idle hook of serial transports.
void DpuWaitCallback();
