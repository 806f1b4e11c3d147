// The document model's settings in [Orvel]: each key once, with its type and default. Those kept
// for the run are read by ReadDocumentSettings (the console's start-up runs it in
// InitConfigManager); until then the defaults.
#pragma once
#include <cstdint>

#include "foundation/settings.h"

inline constexpr BoolSetting kUseAlgIdInChangeGroup{"UseAlgIdInChangeGroup", true};
// In ms, negative as 0.
inline constexpr IntSetting kControlRepeatDelay{"ControlRepeatDelay", 500};
inline constexpr IntSetting kControlRepeatPeriod{"ControRepeatPeriod", 100};  // so spelled
// A configuration's poll period in ms, negative as 0.
inline constexpr IntSetting kConfigPollTime{"ConfigPollTime", 100};
// Negative counts as 0.
inline constexpr IntSetting kUndoLevels{"UndoLevels", 10};
inline constexpr BoolSetting kEnablePresetCopyOnSaveAs{"EnablePresetCopyOnSaveAs", true};
inline constexpr BoolSetting kOrthoWiring{"OrthoWiring", false};
// The console's own cursor in Edit mode (and its own frame icon), else the arrow.
inline constexpr BoolSetting kTolvanCursor{"TolvanCursor", true};
inline constexpr ColorSetting kDefaultBackGroundColor{"DefaultBackGroundColor", 0x02BFBFBF};
// The grid, each at least 1 as read; QvView::ReadGridSettings reads them again.
inline constexpr IntSetting kSnapX{"SnapX", 3};
inline constexpr IntSetting kSnapY{"SnapY", 3};
inline constexpr IntSetting kGridX{"GridX", 12};
inline constexpr IntSetting kGridY{"GridY", 12};
inline constexpr BoolSetting kShowGrid{"ShowGrid", false};
// A bit per layer.
inline constexpr IntSetting kDisableLayerMask{"DisableLayerMask", 0};
inline constexpr IntSetting kInvisibleLayerMask{"InvisibleLayerMask", 0};
inline constexpr BoolSetting kCloseChildWindows{"CloseChildWindows", true};

struct DocumentSettings {
    bool useAlgIdInChangeGroup = kUseAlgIdInChangeGroup.def;
    uint32_t controlRepeatDelay = kControlRepeatDelay.def;
    uint32_t controlRepeatPeriod = kControlRepeatPeriod.def;
};
void ReadDocumentSettings();
const DocumentSettings &GetDocumentSettings();
