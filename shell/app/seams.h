// Where the modules that join the shell later plug in. Until a module installs its part, each
// seam does nothing; the order of the start-up and shutdown steps is fixed here, so a module
// that arrives later fills its slot without reordering anything.
#pragma once
#include <string>

using StepFn = void (*)();

// QvApplication::InitInstance, between the wait cursor and its restoration, in this order.
enum class InitStep {
    StringTuning,          // szinitcap, szmaxwaste, szresizeinc
    CreateBitmapCache,
    EnableCustomControls,  // standard controls here: nothing to enable
    ShowSplash,            // splash window
    DpuStubStartup,        // server-call stubs
    InitFonts,
    StartSecurity,
    InitBlockInfo,
    InitConfigManager,  // recent files
    InitViewClass,      // view class and editor-mode table (needs the view shell)
    RegisterObjectTypes,
    InitStyleTable,
    CreateEmptyMenuBar,
    TerminalStartup,
    CloseSplash,
    PlatformInitInstance,  // InitMainWindow: creates and shows the main window
    FrameStartUp,          // the frame's start-up operation, when the frame exists
    RefreshCurrentUser,
    Count
};

// QvApplication::TermInstance, between the wait cursor and its restoration, in this order.
enum class TermStep {
    TerminalCleanup,
    StopSecurity,
    UnregisterObjectTypes,
    TermViewClass,
    TermConfigManager,  // stores the recent files, deletes the open configurations
    DeleteDeviceLibrary,  // the device library's cached devices and menus
    ReleaseFonts,
    ReleaseBlockInfo,
    DestroyMenuBars,
    TermStyleTable,
    DeleteBitmapCache,
    PlatformTermInstance,
    DpuStubCloseLinks,  // server links close last
    Count
};

void SetInitStep(InitStep step, StepFn fn);
void SetTermStep(TermStep step, StepFn fn);
StepFn GetInitStep(InitStep step);
StepFn GetTermStep(TermStep step);
const char *InitStepName(InitStep step);
const char *TermStepName(TermStep step);
// Runs every installed step in order; a step not installed is passed over.
void RunInitSteps();
void RunTermSteps();
void ClearStepsForTest();

// The journal's way to the DSP server's terminal output: the terminal window module installs
// it; it sends the text through the terminal window's link and answers false when no terminal
// window exists (the text is then dropped).
using TerminalOutput = bool (*)(const std::string &text);
void SetTerminalOutput(TerminalOutput out);
TerminalOutput GetTerminalOutput();

// The menu module's rebuild of the menu bars for the current user's privileges.
void SetMenuRefresh(StepFn refresh);
void RefreshMenusForUser();
