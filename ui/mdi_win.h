// The MDI frame, its client and its children.
//
// The frame is the program's main window: constructing one makes it the process-wide frame
// (GetMainFrame) and creating it makes it the main window handle. Progress dialogs disable
// it through EnableFrame, which counts, so nested dialogs leave it disabled until the last ends.
#pragma once
#include "ui/window_win.h"

namespace ui {

class MdiChild;

class MdiFrame : public Window {
public:
    MdiFrame();
    ~MdiFrame() override;

    HWND Client() const { return client_; }
    // Count of disable requests: false adds one, true takes one away; the frame is enabled
    // exactly while the count is below 1. Returns that enabled state.
    virtual bool EnableFrame(bool enable);
    int DisableCount() const { return disableCount_; }
    // Creates the child in this frame's client; returns it, or null when creation failed.
    MdiChild *CreateMdiChild(MdiChild *child);
    // The popup to which the client appends its window list (set before Create).
    void SetWindowMenu(HMENU popup) { windowMenu_ = popup; }

protected:
    const char *GetClassName() const override { return "QvUiMdiFrame"; }
    void SetupWindow() override;
    void CleanupWindow() override;
    LRESULT DefaultProcessing(Message &m) override;
    // Places the client (and any bars) in the frame's client area of cw x ch pixels.
    virtual void LayoutChildren(int cw, int ch);

    HWND client_ = nullptr;
    HMENU windowMenu_ = nullptr;
    int disableCount_ = 0;
};

class MdiChild : public Window {
public:
    explicit MdiChild(MdiFrame *frame);
    bool Create() override;
    void Destroy() override;
    MdiFrame *Frame() const { return frame_; }

protected:
    const char *GetClassName() const override { return "QvUiMdiChild"; }
    LRESULT DefaultProcessing(Message &m) override;

    MdiFrame *frame_;
};

// The frame that was constructed last and still exists, or null.
MdiFrame *GetMainFrame();

}  // namespace ui
