// The start-up options: how Windows starts the console (by hand, from WIN.INI `run`, or as the
// SYSTEM.INI shell), the view loaded at start ([Orvel] keys read by the frame's start-up chain)
// and the privilege level of the start-up user.
#pragma once
#include <cstdint>
#include <string>

#include "resources/options_ids.h"
#include "shell/users/security.h"

// The console's entries are the tokens holding its lower-case program name.
extern const char *const kProgramMarker;  // "orvel"
bool HasProgramMarker(const std::string &text);
// The tokens (separated by blanks, commas, semicolons, tabs and newlines) that do not hold the
// marker, each followed by one blank.
std::string RemoveProgramTokens(const std::string &line, const char *marker);
void ClearInitialViewKeys();

// Each value is its radio button's id.
enum StartupMethod { StartManual = IDC_BOOT_MANUAL, StartAuto = IDC_BOOT_AUTO, StartAsShell = IDC_BOOT_AS_SHELL };
enum ViewAtStart {
    ViewEmpty = IDC_BOOT_EMPTY,
    ViewRestore = IDC_BOOT_RESTORE,
    ViewLoadCompile = IDC_BOOT_LOAD_COMPILE,
    ViewLoadActivate = IDC_BOOT_LOAD_ACTIVATE,
    ViewLoad = IDC_BOOT_LOAD,
};

struct BootSettings {
    int method = StartManual;
    int view = ViewEmpty;
    std::string viewFile;  // IDC_BOOT_VIEW_FILE
};
// What the dialog shows at setup.
BootSettings ReadBootSettings();
// OK steps 1-4: the console leaves the shell, `load` and `run`, then joins the chosen one.
void ApplyStartupMethod(int method, const std::string &programPath);
// Whether the file has a valid header and a view section.
bool IsViewFile(const std::string &name);
// OK step 5 with the file already checked for the three load radios.
void ApplyViewAtStart(int view, const std::string &text);
// OK step 6: false when the user declined the reduction.
bool ApplyStartupPrivilege(ParentWindow owner, int32_t newLevel);
std::string ReducePrivilegeQuestion(int32_t oldLevel, int32_t newLevel);

// Command 503: builds and runs the dialog with the frame (or `parent`) as owner.
void RunStartupOptionsDialog(ParentWindow parent);
// The same with the path the console enters under (the program file's own above).
void RunStartupOptionsDialog(ParentWindow parent, const std::string &programPath);
