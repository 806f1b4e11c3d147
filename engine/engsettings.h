// The links', the terminal's and the compile's settings: each key once, with its type and default.
#pragma once
#include "foundation/settings.h"

// [Orvel], by the shared rules: whether opening a link starts the stand-in server first.
inline constexpr SharedBoolSetting kQvdpuOpen{kOrvelSection, "qvdpu_open", true};
// In ms, negative as 0.
inline constexpr IntSetting kLinkPollTime{"LinkPollTime", 30000};
inline constexpr IntSetting kWaitTimeBeforeHourglass{"WaitTimeBeforeHourglass", 500};
// Clamped to 16-16384.
inline constexpr IntSetting kPollBufferSize{"PollBufferSize", 2048};
inline constexpr BoolSetting kSetValueIgnoreAB{"SetValueIgnoreAB", false};
// The diagnostics' choices as bits; 0: none saved.
inline constexpr IntSetting kDiagnosticSettings{"DiagnosticSettings", 0};
inline constexpr BoolSetting kSetValuesAfterCompile{"SetValuesAfterCompile", true};
inline constexpr BoolSetting kLoadPresetAfterCompile{"LoadPresetAfterCompile", false};

// The terminal window.
inline constexpr IntSetting kTerminalPollTime{"TerminalPollTime", 100};
inline constexpr BoolSetting kTimeStamp{"TimeStamp", true};
inline constexpr BoolSetting kAutoWrap{"AutoWrap", false};
inline constexpr TextSetting kTerminalFont{"TerminalFont", "Courier"};
inline constexpr TextSetting kTerminalFontStyle{"TerminalFontStyle", "Normal"};
inline constexpr IntSetting kTerminalFontHeight{"TerminalFontHeight", 17};
inline constexpr IntSetting kTerminalFontWeight{"TerminalFontWeight", 400};
inline constexpr BoolSetting kTerminalFontItalic{"TerminalFontItalic", false};
inline constexpr ColorSetting kTerminalFontColor{"TerminalFontColor", MakeQvColor(0, 0, 0)};
inline constexpr BoolSetting kFileLogging{"FileLogging", false};
inline constexpr PathSetting kLogFileName{"LogFileName", "Terminal.Log"};
inline constexpr PositionSetting kTerminalPosition{"TerminalPosition"};
// The log file dialog's folder, kept by the file browser.
inline constexpr PathSetting kLastLogFileDirectory{"LastLogFileDirectory", ""};

// [communications], in ms: a link's calls while it logs on, and after; a serial client's.
inline constexpr SharedIntSetting kRetryTimeout{"communications", "retrytimeout", 5000};
inline constexpr SharedIntSetting kLinkTimeout{"communications", "timeout", 5000};
inline constexpr SharedIntSetting kSerialTimeout{kLinkTimeout.section, kLinkTimeout.key, 15000};
// [QVDPU]: closing the last link closes the local server.
inline constexpr SharedBoolSetting kAutoClose{"QVDPU", "AutoClose", true};
