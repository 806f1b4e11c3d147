// The poll of a configuration: change groups kept in step, waiting engines activated, the
// hardware watched, the engine to follow chosen, the changed values read back.
#include "engine/cfgdpu.h"

#include <initializer_list>

#include "engine/dpulink.h"
#include "engine/dpustub.h"
#include "foundation/statusbar.h"
#include "qv/qverror.h"
#include "resources/engine_ids.h"

namespace {

EngineUi *g_ui = nullptr;

// Waiting → Activated when the engine runs a configuration of this file name.
bool ActivateIfRunning(QvConfig &config, DpuLink *link, int32_t &state, uint32_t &handle) {
    if (!link || state != EngineWaiting)
        return false;
    int same = 0;
    // A failed query or another file name leaves the engine waiting, without EngineFailed, and the
    // next poll asks again.
    if (DpuStub_info_get_ConfigName(link, &same, config.GetFileName()) != 0 || !same)
        return false;
    state = EngineActivated;
    try {
        // If filling the group raises, EngineFailed sets the field behind `state` back to waiting,
        // so a later poll tries again; the true result still has the status shown.
        CreateChangeGroup(config, link, &handle, nullptr);
    } catch (const Qverror &) {
        EngineFailed(config, link);
    }
    return true;
}

}  // namespace

const char *const kHardwareFailureText =
    "Halcyra has detected a hardware failure and has shutdown all audio processing. Please see the terminal "
    "window for more information and report this to the manufacturer. You may recompile to attempt to restart "
    "the audio processing.";

EngineUi::~EngineUi() = default;

void SetEngineUi(EngineUi *ui) { g_ui = ui; }

EngineUi &GetEngineUi() { return g_ui ? *g_ui : PlatformEngineUi(); }

void DpuConfigEngine::Poll(QvConfig &config) {
    ConfigEngineState &engines = config.Engine();
    if (engines.pollBusy)
        return;
    engines.pollBusy = true;
    // The destructor clears the flag on every way out, an exception included; otherwise later
    // polls would return at once for good.
    struct Clear {
        ConfigEngineState &engines;
        ~Clear() { engines.pollBusy = false; }
    } clear{engines};
    // A server in the place of an engine's took its change group with the old session: the
    // steps below must not use the group on the new one.
    for (DpuLink *link : {engines.linkA, engines.linkB})
        if (link)
            link->CheckServer();
    UpdateChangeGroups(config);
    CheckActivation(config);
    CheckHardwareFailure(config);
    // The choice has to be settled before ReadChangeGroups, which shows the values of the chosen
    // engine and not the other's.
    UpdateEngineChoice(config);
    ReadChangeGroups(config);
    config.CheckProcessorConnection();
}

void CheckActivation(QvConfig &config) {
    ConfigEngineState &engines = config.Engine();
    // Both calls are made before the test; written inside `a || b`, a success on A would skip B.
    bool a = ActivateIfRunning(config, engines.linkA, engines.stateA, engines.changeGroupA);
    bool b = ActivateIfRunning(config, engines.linkB, engines.stateB, engines.changeGroupB);
    if (a || b)
        config.ShowStatus();
}

void CheckHardwareFailure(QvConfig &config) {
    ConfigEngineState &engines = config.Engine();
    if (engines.inCompile)
        return;
    // Engine A alone is watched, and just while compiled; a failure already noted keeps the dialog
    // from coming back.
    if (!engines.linkA || engines.hardwareFailure != 0 || engines.stateA != EngineCompiled)
        return;
    int failed = 0;
    if (DpuStub_info_getStatus_HardwareFailed(engines.linkA, &failed) != 0)
        return;
    engines.hardwareFailure = failed ? 1 : 0;
    if (!engines.hardwareFailure)
        return;
    // The flag stays until the next compile clears the engine: one dialog per failure.
    if (GetEngineUi().RunHardwareFailDialog(config, kHardwareFailureText) == IDC_HWFAIL_RECOMPILE)
        GetConfigEngine().Compile(config);
}

void UpdateEngineChoice(QvConfig &config) {
    ConfigEngineState &engines = config.Engine();
    int32_t previous = engines.engineSelector;
    engines.engineSelector = ChoiceAutomatic;
    // Choice by parameter needs a group on both engines, otherwise it stays automatic. The value
    // is read from A: 1 selects A, 0 or less selects B.
    if (engines.linkA && engines.linkB && engines.changeGroupA && engines.changeGroupB) {
        int16_t value = 0;
        std::string text;
        if (DpuStub_prm_getvalue(engines.linkA, EngineSelectId, &value, &text) != 0)
            EngineFailed(config, engines.linkA);
        else
            engines.engineSelector = value > 0 ? ChoiceEngineA : ChoiceEngineB;
    }
    // Compared with the choice from before the reset above, so an unchanged selection costs no
    // invalidation at each poll.
    if (engines.engineSelector != previous) {
        GetDpuConfigEngine().InvalidateChangeGroups(config);
        config.ShowStatus();
    }
}

void ReadChangeGroups(QvConfig &config) {
    DpuLink *link = nullptr;
    uint32_t handle = 0;
    if (GetChosenEngineGroup(config, &link, &handle)) {
        int nearlyFull = 0;
        if (DpuStub_pcg_read(link, handle, EngineValueCallback, &config, &nearlyFull) != 0) {
            // When A fails here and B is usable, B becomes the chosen engine and A the other, no
            // longer usable one, so the read below is skipped and B's values wait for the next
            // poll.
            EngineFailed(config, link);
            GetDpuConfigEngine().InvalidateChangeGroups(config);
        } else if (GetStatusPaneOwner(kUpdatingPane) == &config) {
            SetStatusText(kUpdatingPane, nearlyFull ? "Updating..." : "", 1);
        }
    }
    if (GetOtherEngineGroup(config, &link, &handle)) {
        int nearlyFull = 0;
        // The other engine's group is read without a callback, so its values are not shown; a
        // failure still counts.
        if (DpuStub_pcg_read(link, handle, nullptr, nullptr, &nearlyFull) != 0)
            EngineFailed(config, link);
    }
}
