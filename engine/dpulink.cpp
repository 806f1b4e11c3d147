#include "engine/dpulink.h"

#include <algorithm>
#include <cstdlib>

#include "engine/cfgdpu.h"
#include "engine/dpuport.h"
#include "foundation/polltimer.h"
#include "foundation/settings.h"
#include "foundation/statusbar.h"
#include "qv/profile.h"
#include "qv/profile_platform.h"
#include "qv/rpc.h"
#include "qv/rpcdpu.h"
#include "qv/busy.h"
#include "qv/scopedflag.h"
#include "qv/strtools.h"

namespace {

DpuLink *g_primary = nullptr;
DpuLink *g_secondary = nullptr;

// The call guard's process-wide values.
int g_depth = 0;
uint32_t g_hourglassDelay = 0;
uint32_t g_startTick = GetDpuPlatform().TickCount();
void *g_savedCursor = nullptr;
bool g_cursorSaved = false;

int32_t g_pollBufferSize = 0;

bool IsLinkLoss(int32_t code) {
    return code == QVE_NOT_RESPONDING || code == QVE_INTERFACE_DISABLED || code == QVE_NO_SERVER;
}

uint32_t IniMs(const char *section, const char *key, int32_t def) {
    int32_t v = ReadSharedIniLong(section, key, def);
    return v < 0 ? 0u : static_cast<uint32_t>(v);
}

void SetTimeouts(QvdpuClient *client, uint32_t ms) {
    if (RPClink *link = client->Link())
        link->SetTimeouts(ms, ms);
}

}  // namespace

std::string DeadLinkText(const DpuLink &link) { return link.Name() + " Dead"; }
std::string RetryLinkText(const DpuLink &link) { return link.Name() + " Retry"; }
std::string UnlaunchedLinkText(const DpuLink &link) { return link.Name() + " Not Started"; }

DpuLink::DpuLink(const std::string &name) : name_(name) {
    Open(1);
    if (launchFailed_) {
        // No retry and no server close for a server that would not start; the pane says so
        // rather than staying empty like an open link.
        ShowState();
        return;
    }
    uint32_t period = static_cast<uint32_t>(std::max(0, ReadIniInt("LinkPollTime", 30000)));
    retryAction_ = AddTimerAction(&DpuLink::PollTimerAction, this, period, period);
    if (dead_)
        ShowState();
}

DpuLink::~DpuLink() {
    RemoveTimerAction(retryAction_);
    retryAction_ = nullptr;
    if (client_ && !dead_) {
        DpuCall guard;
        try {
            if (logon_)
                client_->tio_logoff(logon_, nullptr);
            client_->pcg_destroy(0xFFFFFFFFu, nullptr);
        } catch (...) {
        }
        logon_ = 0;
    }
    delete client_;
    client_ = nullptr;
    if (!launchFailed_) {
        try {
            AutoCloseDpuServer(nullptr, name_);
        } catch (...) {
        }
        SetStatusText(GetDpuLinkStatusPane(this), "", 0);
    }
}

void DpuLink::ShowState() {
    int pane = GetDpuLinkStatusPane(this);
    if (!dead_)
        SetStatusText(pane, "", 0);
    else if (launchFailed_)
        SetStatusText(pane, UnlaunchedLinkText(*this).c_str(), 1);
    else
        SetStatusText(pane, DeadLinkText(*this).c_str(), 1);
}

void DpuLink::ReleaseClient(bool logOff) {
    if (logOff && client_ && logon_ && !client_->PendingError()) {
        DpuCall guard;
        try {
            client_->tio_logoff(logon_, nullptr);
        } catch (...) {
        }
    }
    delete client_;
    client_ = nullptr;
    logon_ = 0;
}

int DpuLink::Open(int launch) {
    if (opening_)
        return 0;
    ScopedFlag opening(opening_);
    // A dead link's server is not asked: it may not answer.
    ReleaseClient(!dead_);
    dead_ = 1;
    server_ = 0;
    refusedAfresh_ = false;
    launchFailed_ = 1;
    refused_.clear();
    try {
        DpuCall guard;
        if (launch && ReadSharedIniBool("Orvel", "qvdpu_open", 1))
            StartDpuServer(name_);
        launchFailed_ = 0;
        QvdpuClient *client = CreateDpuClient(name_, name_, &DpuWaitCallback);
        // Never over a live client: it would leak with its session logged on.
        ReleaseClient(true);
        client_ = client;
        if (!client_) {
            // The "????" row passes the name check but names no transport.
            QV_THROW(Qverror(QVE_BAD_CONNECTION, name_));
        }
        SetTimeouts(client_, IniMs("communications", "retrytimeout", 5000));
        QV_ERROR err = 0;
        logon_ = client_->tio_logon(&err);
        if (err)
            QV_THROW(Qverror(static_cast<int32_t>(err)));
        client_->pcg_destroy(0xFFFFFFFFu, &err);
        if (err)
            QV_THROW(Qverror(static_cast<int32_t>(err)));
        SetTimeouts(client_, IniMs("communications", "timeout", 5000));
        if (RPClink *link = client_->Link())
            server_ = link->CurrentServer();
    } catch (const Qverror &e) {
        if (e.code == QVE_INTERFACE_DISABLED)
            refused_ = e.text;
        HandleError(e.code);
        return 0;
    } catch (...) {
        HandleError(QVE_INTERFACE_DISABLED);
        return 0;
    }
    dead_ = 0;
    return 1;
}

int32_t DpuLink::HandleError(int32_t code) {
    if (!IsLinkLoss(code) || dead_)
        return code;
    dead_ = 1;
    if (client_)
        client_->SetPendingError(QVE_INTERFACE_DISABLED);
    SetStatusText(GetDpuLinkStatusPane(this), DeadLinkText(*this).c_str(), 1);
    GetDpuPlatform().Beep();
    return code;
}

QvdpuClient *DpuLink::GetClient() {
    CheckServer();
    if (dead_ || !client_ || client_->PendingError())
        QV_THROW(Qverror(QVE_INTERFACE_DISABLED));
    return client_;
}

bool DpuLink::ServerReplaced() const {
    if (dead_ || !client_ || !server_ || opening_)
        return false;
    RPClink *link = client_->Link();
    uint32_t now = link ? link->CurrentServer() : 0;
    // No server at all is not another one: the next call finds the link lost.
    return now != 0 && now != server_;
}

int DpuLink::CheckServer() {
    if (ServerReplaced())
        Reconnect();
    return dead_ ? 0 : 1;
}

int DpuLink::Reopen(int launch) {
    DpuPlatform &p = GetDpuPlatform();
    void *previous = p.ShowWaitCursor();
    SetStatusText(GetDpuLinkStatusPane(this), RetryLinkText(*this).c_str(), 1);
    ReleaseClient(false);
    Open(launch);
    ShowState();
    p.RestoreCursor(previous);
    return dead_ ? 0 : 1;
}

int DpuLink::Retry(int launch) {
    if (!dead_)
        return 1;
    if (opening_)
        return 0;
    return Reopen(launch);
}

int DpuLink::Reconnect() {
    if (opening_)
        return 0;
    // The old session is not logged off: this server never knew it.
    Reopen(0);
    EngineSessionLost(this);
    return dead_ ? 0 : 1;
}

int DpuLink::SessionRefused() {
    if (refusedAfresh_ || dead_)
        return 0;
    int open = Reconnect();
    refusedAfresh_ = open != 0;
    return open;
}

int DpuLink::Poll() {
    // Not inside an operation or under a box: the retry's launch and its boxes wait for the end.
    if (IsBusy())
        return 1;
    if (dead_)
        Retry(0);
    else
        CheckServer();
    return 1;
}

int32_t DpuLink::PollTimerAction(void *link) {
    if (link)
        static_cast<DpuLink *>(link)->Poll();
    return 1;
}

// ---- the links ---------------------------------------------------------------------------

void ClearDpuLinks() {
    g_primary = nullptr;
    g_secondary = nullptr;
}

void OpenDpuLinks() { OpenDpuLinksFrom(GetDpuPlatform().CommandLine()); }

void OpenDpuLinksFrom(const std::string &commandLine) {
    QvArgcArgv args(commandLine);
    bool named = false;
    for (const std::string &arg : args.argv) {
        if (arg.empty() || (arg[0] != '/' && arg[0] != '-'))
            continue;
        try {
            std::string name = arg.substr(1);
            FindPortIndex(name);
            named = true;
            if (!g_primary)
                g_primary = new DpuLink(name);
            else if (!g_secondary)
                g_secondary = new DpuLink(name);
        } catch (...) {
        }
    }
    if (!g_primary && !named) {
        try {
            g_primary = new DpuLink("Loc1");
        } catch (...) {
        }
    }
}

void CloseDpuLinks() {
    // The pointers stay until both are gone, so the secondary link still finds its own pane.
    delete g_primary;
    delete g_secondary;
    g_primary = nullptr;
    g_secondary = nullptr;
}

void GetDpuLinks(DpuLink **primary, DpuLink **secondary) {
    if (primary)
        *primary = g_primary;
    if (secondary)
        *secondary = g_secondary;
}

std::string LinkErrorText(int32_t code) {
    if (code == QVE_INTERFACE_DISABLED && g_primary && !g_primary->RefusedText().empty())
        return g_primary->RefusedText();
    return GetErrorText(code);
}

int GetDpuLinkStatusPane(const DpuLink *link) { return !g_primary || link == g_primary ? 6 : 7; }

int32_t GetPollBufferSize() {
    if (!g_pollBufferSize)
        g_pollBufferSize = std::min(16384, std::max(16, ReadIniInt("PollBufferSize", 2048)));
    return g_pollBufferSize;
}

void ResetPollBufferSizeForTest() { g_pollBufferSize = 0; }

int32_t ReadSharedIniLong(const char *section, const char *key, int32_t fallback) {
    return ReadSharedIniInt(section, key, fallback);
}

int32_t ReadPrivateIniLong(const char *section, const char *key, int32_t fallback,
                           const std::string &file) {
    std::string value;
    if (!profile_platform::ReadString(file, section, key, &value))
        return fallback;
    value.resize(std::min<size_t>(value.size(), 79));
    int n;
    // A value that holds no number gives the fallback.
    return ParseIniInt(value.c_str(), &n) ? n : fallback;
}

// ---- the call guard ----------------------------------------------------------------------

DpuCall::DpuCall() {
    if (!g_hourglassDelay)
        g_hourglassDelay = static_cast<uint32_t>(std::max(0, ReadIniInt("WaitTimeBeforeHourglass", 500)));
    if (g_depth == 0)
        g_startTick = GetDpuPlatform().TickCount();
    ++g_depth;
}

DpuCall::~DpuCall() {
    if (--g_depth == 0 && g_cursorSaved) {
        GetDpuPlatform().RestoreCursor(g_savedCursor);
        g_savedCursor = nullptr;
        g_cursorSaved = false;
    }
}

int DpuCall::Depth() { return g_depth; }

void DpuCall::ResetForTest() {
    g_depth = 0;
    g_hourglassDelay = 0;
    g_savedCursor = nullptr;
    g_cursorSaved = false;
}

void ShowDpuWaitCursor() {
    if (g_depth == 0 || g_cursorSaved)
        return;
    if (GetDpuPlatform().TickCount() - g_startTick < g_hourglassDelay)
        return;
    g_savedCursor = GetDpuPlatform().ShowWaitCursor();
    g_cursorSaved = true;
}

void DpuWaitCallback() { ShowDpuWaitCursor(); }
