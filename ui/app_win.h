// The application object: its main window and the message loop that feeds every window.
#pragma once
#include "ui/window_win.h"

namespace ui {

class MdiFrame;

// Takes the keyboard and dialog work off one message before it is dispatched: modeless
// dialogs' keys, MDI system keys and the accelerators of the focused window's chain.
// True when the message was consumed.
bool PreTranslate(MSG &m);

// Dispatches every message waiting in the thread's queue and returns; never waits.
// A WM_QUIT found there is posted again, so the main loop still ends.
void PumpPendingMessages();

class Application {
public:
    virtual ~Application() = default;
    // InitInstance, the loop until WM_QUIT, then TermInstance; returns the quit code.
    int Run();

protected:
    // Builds and shows the main window; false ends the program at once.
    virtual bool InitInstance() { return true; }
    virtual void TermInstance() {}
};

// Runs messages until WM_QUIT; returns its code.
int RunMessageLoop();

}  // namespace ui
