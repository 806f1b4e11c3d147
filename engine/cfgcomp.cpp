/*
 * Runs a compile as a fixed sequence of steps over one engine link, and reports its course and
 * outcome in the lines of the progress interface. RunCompileSteps guards against nesting and calls
 * RunSteps; a step signals failure or a cancel by throwing, which skips the steps after it and
 * leads to one place that turns the exception into text and gives back the lock. Steps that start
 * long work in the engine call WaitForEngine, which polls until the engine is idle. The steps
 * share the configuration's engine state, where stateA decides whether the compile counts as
 * successful, and the compile info with its link and lock flag.
 */
#include "engine/cfgcomp.h"

#include <new>
#include <utility>

#include "document/config.h"
#include "document/contable.h"
#include "document/qvobject.h"
#include "document/view.h"
#include "engine/cfgalg.h"
#include "engine/cfgdpu.h"
#include "engine/compinfo.h"
#include "engine/dpulink.h"
#include "engine/dpuport.h"
#include "engine/dpustub.h"
#include "engine/engsettings.h"
#include "foundation/polltimer.h"
#include "foundation/settings.h"
#include "foundation/shellhooks.h"
#include "foundation/statusbar.h"
#include "qv/facts.h"
#include "qv/precond.h"
#include "qv/qverror.h"
#include "qv/qvdpuinfo.h"

namespace {

StartupTest g_startupTest = nullptr;

[[noreturn]] void Fail(int32_t code) { QV_THROW(Qverror(code)); }

// Error 19 with the text of the link's refusal, which names why the link could not open.
class LinkRefused : public Qverror {
public:
    explicit LinkRefused(const std::string &text) : Qverror(QVE_INTERFACE_DISABLED, text, 0) {}
};

void Check(int32_t code) {
    if (code != 0)
        Fail(code);
}

// Differences of two such stamps are taken unsigned, so they stay right when the tick counter
// wraps: from 0xFFFFFF00 to 0x100 is 512.
uint32_t Now() {
    uint32_t t = 0;
    ResetTickStamp(t);
    return t;
}

// A walk over the parameter ids, counting what it read or wrote.
struct ValueWalk {
    QvConfig *config;
    CompileInfo *info;
    int32_t counter = 0;
    uint32_t stamp = 0;
    const char *format;
};

void CountValue(ValueWalk &walk) {
    if (++walk.counter == 1)
        ResetTickStamp(walk.stamp);
    if (HalfSecondElapsed(walk.stamp))
        walk.info->SetStepText(walk.format + std::to_string(walk.counter));
}

bool ReadOneValue(QvObject *object, void *arg) {
    ValueWalk &walk = *static_cast<ValueWalk *>(arg);
    const uint32_t id = object->GetId(IdParameter);
    int16_t value = 0;
    std::string text;
    int32_t code = DpuStub_prm_getvalue(walk.info->link, id, &value, &text);
    // Code 145 does not end the walk: nothing is broadcast for that id, but it still counts as
    // read.
    if (code != 0 && code != 145)
        Fail(code);
    if (code != 145)
        BroadcastValue(*walk.config, id, value, text);
    CountValue(walk);
    return true;
}

void ReadValuesStep(QvConfig &config, CompileInfo &info) {
    SetStatusText(kProgressPane, "", 0);
    // Only a program that is already compiled has values to fetch. This comes first because
    // PrepareStep resets the engine state and ClearStep removes the program that holds them.
    if (config.Engine().stateA != EngineCompiled)
        return;
    info.SetStepText("Reading values...");
    ValueWalk walk{&config, &info, 0, 0, "Reading value "};
    config.ForEachIdFirstReferrer(IdParameter, ReadOneValue, &walk);
}

struct PrepareWalk {
    int32_t orphans = 0;
};

void PrepareObject(QvObject *object, void *arg) {
    object->SetErrorMark(false);
    object->SetYellowMark(false);
    object->SetOrphanMark(false);
    if (object->Query(QueryCheckOrphan))
        ++static_cast<PrepareWalk *>(arg)->orphans;
}

void PrepareStep(QvConfig &config, CompileInfo &info) {
    ConfigEngineState &engines = config.Engine();
    info.SetStepText("Preparing to compile...");
    QvConfigWaitCursor cursor;
    SetStatusText(kProgressPane, "", 0);
    PrepareWalk walk;
    if (QvView *view = config.GetView()) {
        view->SetMode(0);
        view->ForEachObjectDeep(PrepareObject, &walk);
    }
    if (walk.orphans == 1)
        info.SetNoteText("One orphan control detected.");
    else if (walk.orphans > 1)
        info.SetNoteText(std::to_string(walk.orphans) + " orphan controls detected.");
    GetDpuConfigEngine().ResetEngines(config);
    engines.linkB = nullptr;
    engines.stateB = EngineIdle;
    // Set long before the engine holds a program, and after ResetEngines so that the reset cannot
    // undo it. The value writes later in the compile go to engine A only in this state, and a
    // failure takes it back.
    engines.stateA = EngineCompiled;
}

void RefreshStep(QvConfig &, CompileInfo &info) {
    CheckCompileCancel(info);
    info.SetStepText("Refreshing sound engine...");
    // A dead link gets one Retry before the step gives up; a missing link fails at once. A refusal
    // text, if the link has one, replaces the general message.
    if (!info.link || (info.link->IsDead() && !info.link->Retry(1))) {
        if (info.link && !info.link->RefusedText().empty())
            QV_THROW(LinkRefused(info.link->RefusedText()));
        Fail(QVE_INTERFACE_DISABLED);
    }
}

void LockStep(QvConfig &, CompileInfo &info) {
    CheckCompileCancel(info);
    info.SetStepText("Locking sound engine...");
    int locked = 0;
    Check(DpuStub_info_get_Lock(info.link, &locked));
    info.locked = locked ? 1 : 0;
    // The call can succeed and still report that the lock was not granted, so both answers are
    // checked. The flag is also what tells UnlockStep, even after a failure, whether there is a
    // lock to give back.
    if (!info.locked)
        Fail(QVE_LOCK_FAILED);
}

void ClearStep(QvConfig &config, CompileInfo &info) {
    CheckCompileCancel(info);
    info.SetStepText("Clearing sound engine...");
    DpuStub_pcg_destroy(info.link, 0xFFFFFFFFu);
    // That took the change groups of every configuration on this engine, and the decompile
    // takes the program they ran: none of them reads or destroys a handle the engine dropped.
    EngineDecompiled(info.link, &config);
    Check(DpuStub_cc_decompile(info.link, 0));
    WaitForEngine(config, info, false);
    // Reached only when the engine has finished clearing without an error; a failed clear leaves
    // the old value.
    config.Engine().hardwareFailure = 0;
}

void CompileStep(QvConfig &config, CompileInfo &info) {
    CheckCompileCancel(info);
    info.SetStepText("Compiling...");
    Check(DpuStub_cc_compile(info.link, 0, config.GetFileName().c_str()));
    // Cancelling here also asks the engine to abort, since the work to be stopped is a compile;
    // the waits for clearing, loading a preset and starting pass false.
    WaitForEngine(config, info, true);
}

void LoadPresetStep(QvConfig &config, CompileInfo &info) {
    CheckCompileCancel(info);
    info.SetStepText("Loading preset...");
    Check(DpuStub_devctl_LoadPreset(info.link, 0, 1));
    WaitForEngine(config, info, false);
}

// While the values go to engine A, the configuration's writes pass through here, so that the
// code of a failed write is kept for the compile to report; the engine is marked failed as a
// live write would mark it. Everything else goes to the engine layer as before.
class ValueWriteWatch : public QvConfigEngine {
public:
    ValueWriteWatch(QvConfig &config, DpuLink *link, int32_t *failure)
        : config_(config), link_(link), failure_(failure), previous_(GetConfigEngine()) {
        // The previous engine layer is stored before this object takes its place. The destructor
        // puts it back, also when a step throws, so the watch must not outlive the layer it wraps.
        SetConfigEngine(this);
    }
    ~ValueWriteWatch() override { SetConfigEngine(&previous_); }

    void GetLinks(DpuLink **primary, DpuLink **secondary) override { previous_.GetLinks(primary, secondary); }
    std::string GetLinkName(const DpuLink *link) override { return previous_.GetLinkName(link); }
    bool ChooseEngine(QvConfig &c, DpuLink **link, uint32_t *handle, int32_t *state) override {
        return previous_.ChooseEngine(c, link, handle, state);
    }
    bool ChooseOtherEngine(QvConfig &c, DpuLink **link, uint32_t *handle, int32_t *state) override {
        return previous_.ChooseOtherEngine(c, link, handle, state);
    }
    void ResetEngines(QvConfig &c) override { previous_.ResetEngines(c); }
    void SetValue(QvConfig &c, uint32_t id, int16_t value) override { previous_.SetValue(c, id, value); }
    void SetString(QvConfig &c, uint32_t id, const std::string &text) override {
        // Writes of another configuration, or made while engine A is not compiled, take the
        // ordinary path. Once a write has failed and EngineFailed has changed the state, later
        // ones go there too, which keeps the first failure's code.
        if (&c != &config_ || c.Engine().stateA != EngineCompiled) {
            previous_.SetString(c, id, text);
            return;
        }
        int32_t code = DpuStub_prm_setstring(link_, id, text.c_str(), EngineValueCallback, &c);
        if (code != 0 && code != 145) {
            *failure_ = code;
            EngineFailed(c, link_);
        }
        c.MarkSettingsChanged();
    }
    void InvalidateChangeGroups(QvConfig &c) override { previous_.InvalidateChangeGroups(c); }
    void AddToChangeGroup(QvConfig &c, uint32_t id) override { previous_.AddToChangeGroup(c, id); }
    void RemoveFromChangeGroup(QvConfig &c, uint32_t id) override { previous_.RemoveFromChangeGroup(c, id); }
    void Poll(QvConfig &c) override { previous_.Poll(c); }
    void Compile(QvConfig &c) override { previous_.Compile(c); }

private:
    QvConfig &config_;
    DpuLink *link_;
    int32_t *failure_;
    QvConfigEngine &previous_;
};

struct SendWalk : ValueWalk {
    int32_t failure = 0;
};

bool SendOneValue(QvObject *object, void *arg) {
    SendWalk &walk = *static_cast<SendWalk *>(arg);
    // The query is also the action: answering it makes the object write its value, through the
    // watch installed by SetValuesStep. That is why the engine state is examined after it and not
    // before.
    if (!object->Query(QuerySendValue))
        return false;
    // A write that failed took engine A out of Compiled: the compile ends with the write's code.
    if (walk.config->Engine().stateA != EngineCompiled)
        Fail(walk.failure ? walk.failure : QVE_NOT_RESPONDING);
    CheckCompileCancel(*walk.info);
    CountValue(walk);
    return true;
}

void SetValuesStep(QvConfig &config, CompileInfo &info) {
    CheckCompileCancel(info);
    info.SetStepText("Setting values...");
    SendWalk walk;
    walk.config = &config;
    walk.info = &info;
    walk.format = "Setting value ";
    // Lives until the end of the step, so it covers the whole walk. The walk is passed as void
    // pointer and must be a SendWalk, because SendOneValue casts it back to exactly that.
    ValueWriteWatch watch(config, info.link, &walk.failure);
    config.ForEachIdFirstReferrer(IdParameter, SendOneValue, &walk);
}

void PresetOrValuesStep(QvConfig &config, CompileInfo &info) {
    CheckCompileCancel(info);
    bool setValues = Read(kSetValuesAfterCompile);
    if (Read(kLoadPresetAfterCompile)) {
        try {
            LoadPresetStep(config, info);
        } catch (const Qverror &e) {
            // Only codes 513 to 526 lead to the question. Others, such as a cancel (38), fail the
            // compile as they would in any step.
            if (e.code < 513 || e.code > 526)
                throw;
            CompileBeep(BeepQuestion);
            const std::string text =
                "The following error was reported while attempting to load the default preset file for this "
                "configuration: " +
                std::string(e.what()) + ". Would you like to use the current settings instead?";
            int answer = ShowMessageBox(info.GetWindowHandle(), text.c_str(), "Preset Load Failure",
                                        kMbYesNoCancel | kMbIconQuestion);
            // Yes sends the current settings even if the option for it is off. No goes on with
            // whatever that option says, so with it off neither preset nor settings are sent. Any
            // other answer rethrows the preset's error.
            if (answer == kIdYes)
                setValues = true;
            else if (answer != kIdNo)
                throw;
        }
    }
    // With both options on the values are sent after the preset, and so overwrite what it loaded.
    if (setValues)
        SetValuesStep(config, info);
}

void StartStep(QvConfig &config, CompileInfo &info) {
    CheckCompileCancel(info);
    info.SetStepText("Starting sound engine...");
    Check(DpuStub_cc_start(info.link, 0));
    WaitForEngine(config, info, false);
}

void CheckAllMuteStep(QvConfig &, CompileInfo &info) {
    CheckCompileCancel(info);
    info.SetStepText("Checking all mute...");
    int16_t value = 0;
    std::string text;
    Check(DpuStub_prm_getvalue(info.link, EngineAllMuteId, &value, &text));
    info.allMute = value > 0 ? 1 : 0;
}

// Does not look for a cancel, which would leave the engine locked. The flag is cleared after the
// unlock, so the second call, made when a later step fails, does not unlock again.
void UnlockStep(QvConfig &, CompileInfo &info) {
    info.SetStepText("Unlocking sound engine...");
    if (info.locked) {
        DpuUnlockEngine(info.link);
        info.locked = 0;
    }
}

// The text a failure shows: its code's (a Qverror's own, else what kind of exception it
// was); a refused link's with its reason.
std::string FailureText(std::exception_ptr e) {
    try {
        std::rethrow_exception(e);
    } catch (const LinkRefused &q) {
        return q.text;
    } catch (const Qverror &q) {
        return GetErrorText(q.code);
    } catch (const std::bad_alloc &) {
        return GetErrorText(QVE_MEMORY);
    } catch (...) {
        return GetErrorText(QVE_UNKNOWN_EXCEPTION);
    }
}

void RunSteps(QvConfig &config, CompileInfo &info) {
    ReadValuesStep(config, info);
    PrepareStep(config, info);
    RefreshStep(config, info);
    LockStep(config, info);
    ClearStep(config, info);
    CreateDevicesStep(config, info);
    CompileStep(config, info);
    CreateSubPresetGroupsStep(config, info);
    PresetOrValuesStep(config, info);
    StartStep(config, info);
    CheckAllMuteStep(config, info);
    UnlockStep(config, info);
    BuildChangeGroupStep(config, info);
}

class InCompileScope {
public:
    explicit InCompileScope(QvConfig &config) : config_(config) { config_.Engine().inCompile = true; }
    // Clears the flag on every way out, exceptions included; a flag left set would make
    // RunCompileSteps refuse this configuration from then on.
    ~InCompileScope() { config_.Engine().inCompile = false; }

private:
    QvConfig &config_;
    TimerRetarder retarder_;
};

}  // namespace

void CheckCompileCancel(CompileInfo &info) {
    if (info.IsCanceled())
        Fail(QVE_CANCELED);
}

void WaitForEngine(QvConfig &config, CompileInfo &info, bool mayAbort) {
    int32_t errorCode = 0;
    uint32_t errorId = 0;
    bool canceled = false, abortSent = false;
    uint32_t canceledAt = 0;
    bool pressed = false;  // a press of Cancel not handled yet, also one seen while pausing
    for (;;) {
        const uint32_t askedAt = Now();
        QvdpuInfo record(256);
        Check(DpuStub_info_get(info.link, 1, &record));
        if (info.IsCanceled())
            pressed = true;
        // Takes the press and resets it, so that one press noticed during the pause is handled
        // once and not mistaken for a second.
        if (std::exchange(pressed, false)) {
            // A second press while the engine still works gives up waiting.
            if (canceled)
                break;
            canceled = true;
            canceledAt = Now();
            if (mayAbort && !abortSent) {
                DpuStub_cc_compile(info.link, 4, config.GetFileName().c_str());
                abortSent = true;
            }
        }
        // An error is only noted here and raised after the loop, so the engine can come to rest
        // first. Setting abortSent keeps a later cancel from asking for an abort of work that has
        // already failed.
        if (record.error != 0) {
            errorCode = static_cast<int32_t>(record.error);
            errorId = record.errorId;
            abortSent = true;
        }
        for (int i = 0; i < info.GetEngineItemCount(); ++i) {
            bool found = false;
            std::string text = record.Get(static_cast<uint8_t>(i), &found);
            // A line missing from this record keeps the text it had.
            if (found)
                info.SetItemText(i, text);
        }
        ReadTerminalDuringCompile();
        if (!record.status.IsBusy() && !(record.more & 1))
            break;
        // The first press does not end the wait: the engine keeps being polled until it is idle or
        // the grace period is over.
        if (canceled && Now() - canceledAt >= kCancelGraceMs)
            break;
        // The engine is asked at the poll's pace; meanwhile the box keeps painting and a press
        // of Cancel ends the pause.
        for (uint32_t waited = Now() - askedAt; waited < kEngineAskMs && !pressed; waited = Now() - askedAt) {
            GetDpuPlatform().AwaitMessage(kEngineAskMs - waited);
            pressed = info.IsCanceled();
        }
    }
    // An error takes precedence over a cancel, so a compile that failed while being cancelled
    // shows the engine's reason.
    if (errorCode != 0) {
        if (errorId != 0) {
            // Recovers the algorithm id from an engine id: 0x40C00200 shifted by 8 and masked is
            // 2. If no such member exists, the second try reads bits 8 to 29 as one number,
            // including those of the channel field.
            QvObject *alg = config.FindMember(IdAlgorithm, (errorId >> 8) & 0x3FFF);
            if (!alg)
                alg = config.FindMember(IdAlgorithm, (errorId >> 8) & 0x3FFFFF);
            if (alg)
                alg->SetErrorMark(true);
        }
        Fail(errorCode);
    }
    if (canceled)
        Fail(QVE_CANCELED);
}

bool RunCompileSteps(QvConfig &config, CompileInfo &info) {
    ConfigEngineState &engines = config.Engine();
    // A compile asked for inside this configuration's compile (from a message its boxes
    // dispatch) is refused: it would run its steps over the first one's.
    if (engines.inCompile)
        return false;
    {
        InCompileScope scope(config);
        try {
            RunSteps(config, info);
        } catch (...) {
            const std::string failure = FailureText(std::current_exception());
            engines.stateA = EngineIdle;
            try {
                // Must run before the failure lines are written, because it sets the step text
                // itself and would replace them. Its own failure is swallowed to keep the first
                // reason on display.
                UnlockStep(config, info);
            } catch (...) {
                // The lock stays; the failure below is what the user needs to see.
            }
            CompileBeep(BeepAsterisk);
            info.SetStepText("Compile failed because:");
            info.SetDetailText("    " + failure);
        }
        if (engines.stateA == EngineCompiled) {
            info.SetStepText("Compile successful");
            CompileBeep(BeepOk);
        }
        config.ShowStatus();
        engines.compileResults.clear();
        // Collected after the outcome has been written, so the stored lines include it. Each keeps
        // its item number, since empty lines are left out and positions in the list would not
        // match.
        for (int i = 0; i < info.GetItemCount(); ++i) {
            std::string text;
            if (info.GetItemText(i, text) && !text.empty())
                engines.compileResults.push_back({i, text});
        }
    }
    return engines.stateA == EngineCompiled;
}

// A compile refused for nesting returns before the results are cleared, so it leaves them as they
// were.
bool HasCompileResults(const QvConfig &config) { return !config.Engine().compileResults.empty(); }

void SetStartupTest(StartupTest test) { g_startupTest = test; }

bool IsStartupRunning() { return g_startupTest && g_startupTest(); }
