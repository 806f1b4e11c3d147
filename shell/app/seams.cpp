/*
 * Keeps one function slot per start-up and shutdown step, plus hooks for terminal output and menu
 * refresh. The enum value is the slot's index, so steps run in enum order however late or in what
 * order they were installed. Slots start out null, and the run loops pass over those.
 */
#include "shell/app/seams.h"

namespace {

StepFn g_init[static_cast<int>(InitStep::Count)] = {};
StepFn g_term[static_cast<int>(TermStep::Count)] = {};
TerminalOutput g_terminal = nullptr;
StepFn g_menuRefresh = nullptr;

const char *const kInitNames[] = {
    "StringTuning",   "CreateBitmapCache",   "EnableCustomControls", "ShowSplash",         "DpuStubStartup",
    "InitFonts",      "StartSecurity",       "InitBlockInfo",        "InitConfigManager",  "InitViewClass",
    "RegisterObjectTypes", "InitStyleTable", "CreateEmptyMenuBar",   "TerminalStartup",    "CloseSplash",
    "PlatformInitInstance", "FrameStartUp",  "RefreshCurrentUser",
};
const char *const kTermNames[] = {
    "TerminalCleanup", "StopSecurity",     "UnregisterObjectTypes", "TermViewClass",
    "TermConfigManager", "DeleteDeviceLibrary", "ReleaseFonts",   "ReleaseBlockInfo",      "DestroyMenuBars",
    "TermStyleTable",  "DeleteBitmapCache", "PlatformTermInstance", "DpuStubCloseLinks",
};
// These catch a missing or extra name but not a swapped one: both lists must be kept in enum order
// by hand.
static_assert(sizeof kInitNames / sizeof *kInitNames == static_cast<size_t>(InitStep::Count), "init names");
static_assert(sizeof kTermNames / sizeof *kTermNames == static_cast<size_t>(TermStep::Count), "term names");

}  // namespace

// The last function set wins, and null empties the slot. The index is not checked, so Count must
// not be passed. ShowSplash, for example, is slot 3 and runs before InitFonts in slot 5, even if
// installed after it.
void SetInitStep(InitStep step, StepFn fn) { g_init[static_cast<int>(step)] = fn; }
void SetTermStep(TermStep step, StepFn fn) { g_term[static_cast<int>(step)] = fn; }
StepFn GetInitStep(InitStep step) { return g_init[static_cast<int>(step)]; }
StepFn GetTermStep(TermStep step) { return g_term[static_cast<int>(step)]; }
const char *InitStepName(InitStep step) { return kInitNames[static_cast<int>(step)]; }
const char *TermStepName(TermStep step) { return kTermNames[static_cast<int>(step)]; }

void RunInitSteps() {
    for (StepFn fn : g_init)
        if (fn)
            fn();
}

void RunTermSteps() {
    for (StepFn fn : g_term)
        if (fn)
            fn();
}

// Empties the step slots only; the terminal output and menu refresh hooks stay as set.
void ClearStepsForTest() {
    for (StepFn &fn : g_init)
        fn = nullptr;
    for (StepFn &fn : g_term)
        fn = nullptr;
}

void SetTerminalOutput(TerminalOutput out) { g_terminal = out; }
// Null until an output is set, so callers test the result before calling it.
TerminalOutput GetTerminalOutput() { return g_terminal; }

void SetMenuRefresh(StepFn refresh) { g_menuRefresh = refresh; }
void RefreshMenusForUser() {
    if (g_menuRefresh)
        g_menuRefresh();
}
