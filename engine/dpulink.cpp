#include "engine/dpulink.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "engine/cfgdpu.h"
#include "engine/dpulink_testhooks.h"
#include "engine/dpuport.h"
#include "engine/engsettings.h"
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

// The links are owned here. A configuration keeps its link as a plain pointer: the
// configurations are deleted before the links close (TermConfigManager, then CloseDpuLinks).
// The holder itself is never destroyed: links still open at the process's end are left to it,
// as their server, timers and panes may already be gone.
struct Links {
    std::unique_ptr<DpuLink> primary;
    std::unique_ptr<DpuLink> secondary;
};
Links &L() {
    static Links *links = new Links;
    return *links;
}

DpuLinkSettings g_settings;

// The call guard's process-wide values.
int g_depth = 0;
uint32_t g_startTick = GetDpuPlatform().TickCount();
void *g_savedCursor = nullptr;
bool g_cursorSaved = false;

bool IsLinkLoss(int32_t code) {
    return code == QVE_NOT_RESPONDING || code == QVE_INTERFACE_DISABLED || code == QVE_NO_SERVER;
}

uint32_t IniMs(const SharedIntSetting &setting) {
    int32_t v = Read(setting);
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

DpuLink::DpuLink(const std::string &name) : name_(name), pane_(GetDpuLinkStatusPane(this)) {
    Open(1);
    if (launchFailed_) {
        // No retry and no server close for a server that would not start; the pane says so
        // rather than staying empty like an open link.
        ShowState();
        return;
    }
    uint32_t period = static_cast<uint32_t>(std::max(0, Read(kLinkPollTime)));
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
    client_.reset();
    if (!launchFailed_) {
        try {
            AutoCloseDpuServer(nullptr, name_);
        } catch (...) {
        }
        SetStatusText(pane_, "", 0);
    }
}

void DpuLink::ShowState() {
    if (!dead_)
        SetStatusText(pane_, "", 0);
    else if (launchFailed_)
        SetStatusText(pane_, UnlaunchedLinkText(*this).c_str(), 1);
    else
        SetStatusText(pane_, DeadLinkText(*this).c_str(), 1);
}

void DpuLink::ReleaseClient(bool logOff) {
    if (logOff && client_ && logon_ && !client_->PendingError()) {
        DpuCall guard;
        try {
            client_->tio_logoff(logon_, nullptr);
        } catch (...) {
        }
    }
    client_.reset();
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
        if (launch && Read(kQvdpuOpen))
            StartDpuServer(name_);
        launchFailed_ = 0;
        std::unique_ptr<QvdpuClient> client(CreateDpuClient(name_, name_, &DpuWaitCallback));
        // Never over a live client: its session would stay logged on.
        ReleaseClient(true);
        client_ = std::move(client);
        if (!client_) {
            // The "????" row passes the name check but names no transport.
            QV_THROW(Qverror(QVE_BAD_CONNECTION, name_));
        }
        SetTimeouts(client_.get(), IniMs(kRetryTimeout));
        QV_ERROR err = 0;
        logon_ = client_->tio_logon(&err);
        if (err)
            QV_THROW(Qverror(static_cast<int32_t>(err)));
        client_->pcg_destroy(0xFFFFFFFFu, &err);
        if (err)
            QV_THROW(Qverror(static_cast<int32_t>(err)));
        SetTimeouts(client_.get(), IniMs(kLinkTimeout));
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
    SetStatusText(pane_, DeadLinkText(*this).c_str(), 1);
    GetDpuPlatform().Beep();
    return code;
}

QvdpuClient *DpuLink::GetClient() {
    CheckServer();
    if (dead_ || !client_ || client_->PendingError())
        QV_THROW(Qverror(QVE_INTERFACE_DISABLED));
    return client_.get();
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
    SetStatusText(pane_, RetryLinkText(*this).c_str(), 1);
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

void ClearDpuLinks() { CloseDpuLinks(); }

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
            if (!L().primary)
                L().primary = std::make_unique<DpuLink>(name);
            else if (!L().secondary)
                L().secondary = std::make_unique<DpuLink>(name);
        } catch (...) {
        }
    }
    if (!L().primary && !named) {
        try {
            L().primary = std::make_unique<DpuLink>("Loc1");
        } catch (...) {
        }
    }
}

void CloseDpuLinks() {
    // The primary logs off first; each link clears the pane it was given when it was made.
    L().primary.reset();
    L().secondary.reset();
}

void GetDpuLinks(DpuLink **primary, DpuLink **secondary) {
    if (primary)
        *primary = L().primary.get();
    if (secondary)
        *secondary = L().secondary.get();
}

std::string LinkErrorText(int32_t code) {
    if (code == QVE_INTERFACE_DISABLED && L().primary && !L().primary->RefusedText().empty())
        return L().primary->RefusedText();
    return GetErrorText(code);
}

int GetDpuLinkStatusPane(const DpuLink *link) {
    return !L().primary || link == L().primary.get() ? kPrimaryLinkPane : kSecondaryLinkPane;
}

void ReadDpuLinkSettings() {
    g_settings.pollBufferSize = std::min(16384, std::max(16, Read(kPollBufferSize)));
    g_settings.hourglassDelay = static_cast<uint32_t>(std::max(0, Read(kWaitTimeBeforeHourglass)));
}

const DpuLinkSettings &GetDpuLinkSettings() { return g_settings; }

int32_t GetPollBufferSize() { return g_settings.pollBufferSize; }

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

int DpuCallDepthForTest() { return g_depth; }

void ResetDpuCallForTest() {
    g_depth = 0;
    g_savedCursor = nullptr;
    g_cursorSaved = false;
}

void ShowDpuWaitCursor() {
    if (g_depth == 0 || g_cursorSaved)
        return;
    if (GetDpuPlatform().TickCount() - g_startTick < g_settings.hourglassDelay)
        return;
    g_savedCursor = GetDpuPlatform().ShowWaitCursor();
    g_cursorSaved = true;
}

void DpuWaitCallback() { ShowDpuWaitCursor(); }
