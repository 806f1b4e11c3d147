// A configuration in the sound engines: the state of engine A (the primary link) and engine B
// (the secondary link), the choice of the engine the console follows and writes to, the live
// writes with their mirror and retry, the change groups that bring the values of the shown
// controls back, the SubPreset groups of the compile, and the poll.
//
// Every failed engine call ends in EngineFailed on its link: nothing here raises, except the
// compile's steps, which raise Qverror for the compile to report.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "document/config.h"

class CompileInfo;
class DpuLink;

// The sound engine's own system parameters.
namespace EngineIds {
constexpr uint32_t kLowest = 0x80000000;
constexpr uint32_t kLowestEnd = 0x80FFFFFF;
constexpr uint32_t kSystem = 0x81000000;
constexpr uint32_t kGroup1 = 0x81000100;
constexpr uint32_t kGroup2 = 0x81000200;
constexpr uint32_t kGroup3 = 0x81000300;
constexpr uint32_t kGroup4 = 0x81000400;
constexpr uint32_t kGroup5 = 0x81000500;
constexpr uint32_t kHighest = 0x82000000;
constexpr uint32_t kHighestEnd = 0x82FFFFFF;
}  // namespace EngineIds
constexpr uint32_t EngineAllMuteId = EngineIds::kGroup2 + 1;
constexpr uint32_t EngineSelectId = EngineIds::kGroup3 + 1;
// All 27, in their order.
extern const uint32_t kEngineIdConstants[27];

enum EngineChoice : int32_t { ChoiceAutomatic = 0, ChoiceEngineA = 1, ChoiceEngineB = 2 };

// ---- engine selection and state

bool GetChosenEngineGroup(QvConfig &config, DpuLink **link, uint32_t *handle);
bool GetChosenEngine(QvConfig &config, DpuLink **link);
bool GetOtherEngineGroup(QvConfig &config, DpuLink **link, uint32_t *handle);
bool GetOtherEngine(QvConfig &config, DpuLink **link);

// After a failed call on the link: an activated or waiting engine waits again, any other
// goes idle; its change group is destroyed and the choice is automatic again. A link of
// neither engine changes nothing.
void EngineFailed(QvConfig &config, DpuLink *link);
// The engine on `link` was cleared (the diagnostics' decompile, or a compile of `kept`, which
// destroys every change group there): every other configuration on it is idle there now with
// no change group to read, the link pane says so, and a view left with no running engine
// shows its meters and LEDs at rest.
void EngineDecompiled(DpuLink *link, const QvConfig *kept = nullptr);
// The link logged on afresh to a server that did not know its session: every configuration
// with an engine on it takes that engine as failed (an activated one waits to activate again),
// its change group gone with the old session and not destroyed on the new one.
void EngineSessionLost(DpuLink *link);
void DestroyChangeGroup(QvConfig &config, DpuLink *link);
bool IsActive(const QvConfig &config);

// ---- the view window's commands

void Activate(QvConfig &config);
void Deactivate(QvConfig &config);
void Focus(QvConfig &config);
void BreakLock(QvConfig &config);

// ---- live writes and values coming back

// arg is the configuration.
void EngineValueCallback(uint32_t id, int16_t value, const char *text, void *arg);
// The change record {2, id, 0, value, text} to every object registered under the id.
void BroadcastValue(QvConfig &config, uint32_t id, int16_t value, const std::string &text);

// ---- change groups and SubPreset groups


// A change group of kind 0 on the link filled with every id of the control id table; raises
// Qverror.
void CreateChangeGroup(QvConfig &config, DpuLink *link, uint32_t *handle, CompileInfo *info);
// The ids in batches of GetPollBufferSize()/4; codes other than 0 and 145 raise Qverror, and
// with a progress interface a cancel between batches raises 38.
void AddParmsInChunks(DpuLink *link, uint32_t handle, const std::vector<uint32_t> &ids, CompileInfo *info);
void RemoveParmsInChunks(DpuLink *link, uint32_t handle, const std::vector<uint32_t> &ids, CompileInfo *info);
// Poll step 1: the ids shown and hidden since the last poll go to the change groups.
void UpdateChangeGroups(QvConfig &config);
// Compile step 13 and step 8; both raise Qverror.
void BuildChangeGroupStep(QvConfig &config, CompileInfo &info);
void CreateSubPresetGroupsStep(QvConfig &config, CompileInfo &info);

// The ids under which the compile creates an algorithm object in the engine: its algorithm id
// shifted by 8 outside a virtual set; inside one the template (set flag, channel 0, algorithm
// id) and each channel's instance (set flag, channel, algorithm id), the channels counted by
// the configuration's set of that id.
void GetAlgorithmEngineIds(QvConfig &config, QvObject &algorithm, std::vector<uint32_t> &ids);

// ---- the poll

void CheckActivation(QvConfig &config);
void CheckHardwareFailure(QvConfig &config);
void UpdateEngineChoice(QvConfig &config);
void ReadChangeGroups(QvConfig &config);

extern const char *const kHardwareFailureText;

// What the engine layer shows: the break-lock questions, the not-locked note, the
// hardware-failure dialog (its button id: 101 Recompile, 2 Cancel).
class EngineUi {
public:
    virtual ~EngineUi();
    virtual bool AskBreakLock(QvConfig &config, const std::string &caption, const std::string &text) = 0;
    virtual void ShowNotLocked(QvConfig &config, const std::string &caption, const std::string &text) = 0;
    virtual int RunHardwareFailDialog(QvConfig &config, const std::string &text) = 0;
};
// The platform's boxes (hwfaildlg_win.cpp); natively there are none and reaching them is a
// defect of the caller.
EngineUi &PlatformEngineUi();
// For tests that answer the boxes; null puts back the platform's.
void SetEngineUi(EngineUi *ui);
EngineUi &GetEngineUi();

// The configuration's engine layer over the server links; SetConfigEngine(&GetDpuConfigEngine())
// installs it.
class DpuConfigEngine : public QvConfigEngine {
public:
    void GetLinks(DpuLink **primary, DpuLink **secondary) override;
    std::string GetLinkName(const DpuLink *link) override;
    bool ChooseEngine(QvConfig &config, DpuLink **link, uint32_t *handle, int32_t *state) override;
    bool ChooseOtherEngine(QvConfig &config, DpuLink **link, uint32_t *handle, int32_t *state) override;
    void ResetEngines(QvConfig &config) override;
    // Write to the chosen engine, mirror a good write on the other, retry a failed one once on
    // the other. QvConfig::SetValue and SetString also mark the settings changed.
    void SetValue(QvConfig &config, uint32_t parameterId, int16_t value) override;
    void SetString(QvConfig &config, uint32_t parameterId, const std::string &text) override;
    // A control shown or hidden: the id (its low byte cleared while UseAlgIdInChangeGroup is
    // on) is counted in the control id table; while a group exists the difference waits for
    // the poll.
    void AddToChangeGroup(QvConfig &config, uint32_t parameterId) override;
    void RemoveFromChangeGroup(QvConfig &config, uint32_t parameterId) override;
    void InvalidateChangeGroups(QvConfig &config) override;
    // UpdateChangeGroups, CheckActivation, CheckHardwareFailure, UpdateEngineChoice and
    // ReadChangeGroups in order, then the processor's link check; not re-entered.
    void Poll(QvConfig &config) override;
    // The console's compile command (CompileConfig); also the hardware failure's Recompile.
    void Compile(QvConfig &config) override;
};
DpuConfigEngine &GetDpuConfigEngine();
