// Engine states, the engine choice and the live writes of a configuration.
#include "engine/cfgdpu.h"

#include "document/cfgmgr.h"

#include "document/objctrl.h"
#include "document/qvobject.h"
#include "document/view.h"
#include "engine/cfgcomp.h"
#include "engine/dpulink.h"
#include "engine/dpustub.h"
#include "foundation/statusbar.h"
#include "qv/qverror.h"

namespace {

constexpr int32_t kParameterUnknown = 145;

// A waiting engine is not usable: it has not yet been found running this configuration, so writes
// and reads pass it by.
bool Usable(DpuLink *link, int32_t state) {
    return link != nullptr && (state == EngineCompiled || state == EngineActivated);
}

// Code 145 counts as success, so a write of an id the engine does not know leaves its state alone
// and is still mirrored.
bool WriteSucceeded(int32_t code) { return code == 0 || code == kParameterUnknown; }

void NotifyReferrer(QvObject *object, void *arg) { object->Notify(*static_cast<NotifyInfo *>(arg)); }

// The write of one value or text, with or without the callback that shows the reply.
template <typename Write>
void LiveWrite(QvConfig &config, Write write) {
    // `write` runs up to twice. EngineFailed takes the failing engine out of the usable states and
    // makes the choice automatic, so the second GetChosenEngine finds the other engine if that one
    // is usable. With A and B both activated, a failed write on A leaves A waiting and goes to B,
    // with the callback; a failure there fails B too and ends the attempts.
    DpuLink *link = nullptr;
    if (GetChosenEngine(config, &link)) {
        if (WriteSucceeded(write(link, true))) {
            DpuLink *other = nullptr;
            // The mirror does not wait to show anything.
            if (GetOtherEngine(config, &other) && !WriteSucceeded(write(other, false)))
                EngineFailed(config, other);
        } else {
            EngineFailed(config, link);
            if (GetChosenEngine(config, &link) && !WriteSucceeded(write(link, true)))
                EngineFailed(config, link);
        }
    }
}

}  // namespace

// The extern declaration in the header gives this const array external linkage. The size stands in
// both places and must change together.
const uint32_t kEngineIdConstants[27] = {
    EngineIds::kLowest,     EngineIds::kLowestEnd,  EngineIds::kSystem,     EngineIds::kGroup1,
    EngineIds::kGroup1 + 1, EngineIds::kGroup1 + 2, EngineIds::kGroup1 + 3, EngineIds::kGroup1 + 4,
    EngineIds::kGroup1 + 5, EngineIds::kGroup2,     EngineIds::kGroup2 + 1, EngineIds::kGroup2 + 2,
    EngineIds::kGroup3,     EngineIds::kGroup3 + 1, EngineIds::kGroup3 + 2, EngineIds::kGroup4,
    EngineIds::kGroup4 + 1, EngineIds::kGroup4 + 2, EngineIds::kGroup4 + 3, EngineIds::kGroup4 + 4,
    EngineIds::kGroup4 + 5, EngineIds::kGroup5,     EngineIds::kGroup5 + 1, EngineIds::kGroup5 + 2,
    EngineIds::kGroup5 + 3, EngineIds::kHighest,    EngineIds::kHighestEnd,
};

// ---- engine selection

bool DpuConfigEngine::ChooseEngine(QvConfig &config, DpuLink **link, uint32_t *handle, int32_t *state) {
    // The three outputs are filled even when the result is false, which ChooseOtherEngine relies
    // on; the link can then be null. With no usable engine the automatic choice falls back to A,
    // while a fixed choice of B stays on B even if it is unusable.
    ConfigEngineState &engines = config.Engine();
    bool useB = false;
    switch (engines.engineSelector) {
    case ChoiceAutomatic:
        // A is preferred: A idle and B activated gives B, both activated gives A, both idle gives
        // A with a false result.
        useB = !Usable(engines.linkA, engines.stateA) && Usable(engines.linkB, engines.stateB);
        break;
    case ChoiceEngineB: useB = true; break;
    default: break;
    }
    *link = useB ? engines.linkB : engines.linkA;
    *handle = useB ? engines.changeGroupB : engines.changeGroupA;
    *state = useB ? engines.stateB : engines.stateA;
    return Usable(*link, *state);
}

bool DpuConfigEngine::ChooseOtherEngine(QvConfig &config, DpuLink **link, uint32_t *handle, int32_t *state) {
    ConfigEngineState &engines = config.Engine();
    // The result is ignored because just the link matters here: the other engine can be usable
    // when the chosen one is not. With a fixed choice of B and B idle, an activated A is returned
    // as the other.
    ChooseEngine(config, link, handle, state);
    if (*link == engines.linkA) {
        *link = engines.linkB;
        *handle = engines.changeGroupB;
        *state = engines.stateB;
    } else if (*link == engines.linkB) {
        *link = engines.linkA;
        *handle = engines.changeGroupA;
        *state = engines.stateA;
    }
    return Usable(*link, *state);
}

bool GetChosenEngineGroup(QvConfig &config, DpuLink **link, uint32_t *handle) {
    int32_t state = 0;
    return GetDpuConfigEngine().ChooseEngine(config, link, handle, &state);
}

bool GetChosenEngine(QvConfig &config, DpuLink **link) {
    uint32_t handle = 0;
    return GetChosenEngineGroup(config, link, &handle);
}

bool GetOtherEngineGroup(QvConfig &config, DpuLink **link, uint32_t *handle) {
    int32_t state = 0;
    return GetDpuConfigEngine().ChooseOtherEngine(config, link, handle, &state);
}

bool GetOtherEngine(QvConfig &config, DpuLink **link) {
    uint32_t handle = 0;
    return GetOtherEngineGroup(config, link, &handle);
}

// ---- state changes

void EngineFailed(QvConfig &config, DpuLink *link) {
    ConfigEngineState &engines = config.Engine();
    if (!link || (link != engines.linkA && link != engines.linkB))
        return;
    int32_t &state = link == engines.linkA ? engines.stateA : engines.stateB;
    // A compiled engine drops to idle, which CheckActivation passes over; an activated one becomes
    // waiting and is tried again at later polls.
    int32_t next = state == EngineActivated || state == EngineWaiting ? EngineWaiting : EngineIdle;
    DestroyChangeGroup(config, link);
    state = next;
    // A fixed choice would keep pointing at the failed engine; LiveWrite's retry needs the
    // automatic one to reach the other.
    engines.engineSelector = ChoiceAutomatic;
    config.ShowStatus();
}

namespace {
// Meters and LEDs show what the engine measures: with its program gone they fall to rest
// rather than keep the last reading. What the user set (faders, buttons) stays as it was.
void RestIndicator(QvObject *object, void *) {
    auto *control = dynamic_cast<QvControlObject *>(object);
    if (!control || !control->HasFlaggedStyle())
        return;
    NotifyInfo info;
    info.kind = NotifyInfo::ParameterValue;
    info.id = control->GetParameterId();
    info.reserved = 0;
    info.value = 0;
    control->Notify(info);
}
}  // namespace

void EngineDecompiled(DpuLink *link, const QvConfig *kept) {
    if (!link)
        return;
    for (QvConfig *config : GetConfigurations()) {
        ConfigEngineState &engines = config->Engine();
        if (config == kept || (link != engines.linkA && link != engines.linkB))
            continue;
        int32_t &state = link == engines.linkA ? engines.stateA : engines.stateB;
        // Read before `state`, a reference into the configuration, is overwritten below. A waiting
        // engine counts as running here.
        const bool wasRunning = state != EngineIdle;
        // The engine's program went with its change groups; none is destroyed a second time.
        (link == engines.linkA ? engines.changeGroupA : engines.changeGroupB) = 0;
        state = EngineIdle;
        engines.engineSelector = ChoiceAutomatic;
        // The indicators fall to rest when the last engine goes idle; while the other engine is
        // not idle they are left alone.
        if (wasRunning && engines.stateA == EngineIdle && engines.stateB == EngineIdle)
            if (QvView *view = config->GetView())
                view->ForEachObjectDeep(RestIndicator, nullptr);
        config->ShowStatus();
    }
}

void EngineSessionLost(DpuLink *link) {
    if (!link)
        return;
    for (QvConfig *config : GetConfigurations()) {
        ConfigEngineState &engines = config->Engine();
        if (link != engines.linkA && link != engines.linkB)
            continue;
        uint32_t &group = link == engines.linkA ? engines.changeGroupA : engines.changeGroupB;
        int32_t state = link == engines.linkA ? engines.stateA : engines.stateB;
        // Nothing was held on the lost session, so the status need not be shown again.
        if (state == EngineIdle && group == 0)
            continue;
        // Cleared first, so that DestroyChangeGroup, called from EngineFailed, finds no handle and
        // sends nothing to the server.
        group = 0;
        EngineFailed(*config, link);
    }
}

void DpuConfigEngine::ResetEngines(QvConfig &config) {
    ConfigEngineState &engines = config.Engine();
    DestroyChangeGroup(config, engines.linkA);
    DestroyChangeGroup(config, engines.linkB);
    // DestroyChangeGroup leaves the handle alone when the link is null, so both are cleared here
    // as well.
    engines.changeGroupA = engines.changeGroupB = 0;
    engines.stateA = engines.stateB = EngineIdle;
    // The pending differences belong to the groups just destroyed; a new group is filled from the
    // whole id table.
    engines.controlIds.ClearPending();
    engines.engineSelector = ChoiceAutomatic;
    config.ShowStatus();
}

void DestroyChangeGroup(QvConfig &config, DpuLink *link) {
    ConfigEngineState &engines = config.Engine();
    if (!link)
        return;
    uint32_t *handle = link == engines.linkA   ? &engines.changeGroupA
                       : link == engines.linkB ? &engines.changeGroupB
                                               : nullptr;
    if (!handle || *handle == 0)
        return;
    // The returned code is dropped: EngineFailed itself calls this on a link that has just failed,
    // and the handle has to be forgotten either way.
    DpuStub_pcg_destroy(link, *handle);
    *handle = 0;
}

void DpuConfigEngine::InvalidateChangeGroups(QvConfig &config) {
    ConfigEngineState &engines = config.Engine();
    if (engines.changeGroupA)
        DpuStub_pcg_invalidate(engines.linkA, engines.changeGroupA);
    if (engines.changeGroupB)
        DpuStub_pcg_invalidate(engines.linkB, engines.changeGroupB);
}

// A compiled engine does not count as active here, although ChooseEngine takes it as usable; a
// waiting one does, although it is not.
bool IsActive(const QvConfig &config) {
    auto active = [](int32_t s) { return s == EngineActivated || s == EngineWaiting; };
    return active(config.Engine().stateA) || active(config.Engine().stateB);
}

// ---- commands

void Activate(QvConfig &config) {
    ConfigEngineState &engines = config.Engine();
    QvConfigWaitCursor wait;
    SetStatusText(kProgressPane, "Activating...");
    GetDpuConfigEngine().ResetEngines(config);
    // Waiting must be set after the reset, which makes both engines idle, and before
    // CheckActivation, which looks at waiting engines alone.
    if (engines.linkA)
        engines.stateA = EngineWaiting;
    if (engines.linkB)
        engines.stateB = EngineWaiting;
    // Tries at once instead of at the next poll. An engine that does not run this file name stays
    // waiting, and later polls try again.
    CheckActivation(config);
    SetStatusText(kProgressPane, "");
    config.ShowStatus();
}

void Deactivate(QvConfig &config) {
    QvConfigWaitCursor wait;
    SetStatusText(kProgressPane, "Deactivating...");
    GetDpuConfigEngine().ResetEngines(config);
    SetStatusText(kProgressPane, "");
    config.ShowStatus();
}

void Focus(QvConfig &) {}

void BreakLock(QvConfig &config) {
    ConfigEngineState &engines = config.Engine();
    static const char *const kQuestion =
        "The sound engine is currently locked. This normally means a configuration is being compiled or hardware "
        "diagnostics are running. If a communications error occured during one of these operations, the sound "
        "engine could be stuck in the locked state. Are you absolutely sure you want to break the lock?";
    // Both locks are read before the first question, so that unlocking A does not turn the outcome
    // into the not-locked note.
    bool lockedA = engines.linkA && DpuIsEngineLocked(engines.linkA);
    bool lockedB = engines.linkB && DpuIsEngineLocked(engines.linkB);
    EngineUi &ui = GetEngineUi();
    for (DpuLink *link : {lockedA ? engines.linkA : nullptr, lockedB ? engines.linkB : nullptr}) {
        if (!link)
            continue;
        if (ui.AskBreakLock(config, "Break Sound Engine Lock - " + link->Name() + " ?", kQuestion))
            DpuUnlockEngine(link);
    }
    if (!lockedA && !lockedB)
        ui.ShowNotLocked(config, "Sound Engine Not Locked", "The sound engine is not currently locked.");
}

// ---- live writes

void DpuConfigEngine::SetValue(QvConfig &config, uint32_t id, int16_t value) {
    // The mirror write passes no callback and no configuration, so a value is shown once although
    // two engines receive it.
    LiveWrite(config, [&](DpuLink *link, bool show) {
        return DpuStub_prm_setvalue(link, id, value, show ? EngineValueCallback : nullptr, show ? &config : nullptr);
    });
}

void DpuConfigEngine::SetString(QvConfig &config, uint32_t id, const std::string &text) {
    LiveWrite(config, [&](DpuLink *link, bool show) {
        return DpuStub_prm_setstring(link, id, text.c_str(), show ? EngineValueCallback : nullptr,
                                     show ? &config : nullptr);
    });
}

void EngineValueCallback(uint32_t id, int16_t value, const char *text, void *arg) {
    // The text may be null and is then passed on as an empty string.
    if (arg)
        BroadcastValue(*static_cast<QvConfig *>(arg), id, value, text ? text : "");
}

void BroadcastValue(QvConfig &config, uint32_t id, int16_t value, const std::string &text) {
    NotifyInfo info;
    info.kind = NotifyInfo::ParameterValue;
    info.id = id;
    info.reserved = 0;
    info.value = value;
    info.text = text;
    config.ForEachReferrerOf(IdParameter, id, NotifyReferrer, &info);
}

// ---- the engine layer of the configurations

void DpuConfigEngine::GetLinks(DpuLink **primary, DpuLink **secondary) { GetDpuLinks(primary, secondary); }
std::string DpuConfigEngine::GetLinkName(const DpuLink *link) { return link ? link->Name() : std::string(); }
void DpuConfigEngine::Compile(QvConfig &config) { CompileConfig(config); }

DpuConfigEngine &GetDpuConfigEngine() {
    static DpuConfigEngine engine;
    return engine;
}

