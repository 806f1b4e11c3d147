// The shell's settings: each key once, with its type and default. The keys the options dialogs
// edit for the layers below are in those layers' tables (document/docsettings.h,
// engine/engsettings.h, foundation/fndsettings.h).
#pragma once
#include "foundation/settings.h"
#include "qv/facts.h"

// The frame.
inline constexpr BoolSetting kMaximizeFrame{"MaximizeFrame", true};
inline constexpr BoolSetting kMaximizeView{"MaximizeView", true};
inline constexpr PositionSetting kFramePosition{"FramePosition"};
// Whether the terminal window opens: on the console's command and start-up; the cinema
// edition's start-up opens it only when the key says so.
inline constexpr BoolSetting kShowTerminalWindow{"ShowTerminalWindow", true};
inline constexpr BoolSetting kCinemaShowTerminalWindow{kShowTerminalWindow.key, false};
inline constexpr TextSetting kDefaultConfiguration{"DefaultConfiguration", "RT450"};
// The file dialogs' folders, kept by the file browser.
inline constexpr PathSetting kLastViewDirectory{"LastViewDirectory", ""};
inline constexpr PathSetting kLastBitMapDirectory{"LastBitMapDirectory", ""};
// The menu bars' optional items.
inline constexpr BoolSetting kActivateEnabled{"ACTIVATEENABLED", false};
inline constexpr BoolSetting kBreakLockEnabled{"BREAKLOCKENABLED", false};
inline constexpr BoolSetting kFocusEnabled{"FOCUSENABLED", false};
inline constexpr BoolSetting kProhibitCompileEnabled{"PROHIBITCOMPILEENABLED", false};
// The string tuning keys, read and not used.
inline constexpr IntSetting kSzInitCap{"szinitcap", 15};
inline constexpr IntSetting kSzMaxWaste{"szmaxwaste", 15};
inline constexpr IntSetting kSzResizeInc{"szresizeinc", 16};

// The views at start: the start-up command reads them, the start-up options write them.
inline constexpr PathSetting kCompileInitialView{"CompileInitialView", ""};
inline constexpr PathSetting kActivateInitialView{"ActivateInitialView", ""};
inline constexpr PathSetting kLoadInitialView{"LoadInitialView", ""};
inline constexpr PathSetting kOldInitialView{"OldInitialView", ""};
inline constexpr BoolSetting kRestoreViews{"RestoreViews", false};
// The same key as the start-up options read it (by the shared rules) and write it ("TRUE").
inline constexpr SharedBoolSetting kRestoreViewsOption{kOrvelSection, kRestoreViews.key, false};
// SYSTEM.INI's shell before the console took its place.
inline constexpr PathSetting kOldShell{"OldShell", ""};

// The view window.
inline constexpr IntSetting kZoomPercent{"ZoomPercent", 100};
inline constexpr BoolSetting kStrictZOrder{"StrictZOrder", true};
// In ms.
inline constexpr IntSetting kObjectMoveDelay{"ObjectMoveDelay", 100};

// Accounts.
inline constexpr TextSetting kDefaultPassword{"DefaultPassword", "quorvex"};
inline constexpr BoolSetting kPasswordCaseSensitive{"PasswordCaseSensitive", true};
inline constexpr BoolSetting kLogoffOnLogon{"LogoffOnLogon", false};
// The operators' privilege bits.
inline constexpr IntSetting kProfile{"Profile", PrivilegeControlMode};
inline constexpr BoolSetting kSecurityFileCreated{"SecurityFileCreated", false};
inline constexpr BoolSetting kNewDefaultUserIsSuperUser{"NewDefaultUserIsSuperUser", false};

// The sound-engine options: the server's own keys in [QVDPU], and the console's first
// EMMExclude of SYSTEM.INI.
inline constexpr const char *kServerSection = "QVDPU";
inline constexpr SharedTextSetting kSampleRate{kServerSection, "SampleRate", "32000"};
inline constexpr SharedBoolSetting kDelayCompensate{kServerSection, "delay_compensate", false};
inline constexpr SharedBoolSetting kExtSync{kServerSection, "ext_sync", false};
inline constexpr SharedTextSetting kMemoryBase{kServerSection, "MemoryBase", "0"};
inline constexpr TextSetting kOriginalIniExclude{"OriginalIniExclude", ""};
