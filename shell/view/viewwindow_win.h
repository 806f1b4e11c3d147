// The view windows: QvMDIChildWindow shows a configuration's top view as an MDI child of the
// frame; QvWindow shows a block's inside view as a captioned child window inside it. Both
// paint their view at the one zoom of all windows through an off-screen bitmap, scroll it,
// place themselves from the view's placement fields, hand mouse, keys and focus to the view
// and carry the view commands.
//
// A view window belongs to its view. One that is closed on screen lets go of its view and is
// deleted once its last message is done; so is one closed to be reopened at a new place.
#pragma once
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "document/config.h"
#include "shell/view/viewgeom.h"
#include "shell/view/viewwin.h"
#include "ui/mdi_win.h"
#include "ui/scroller_win.h"

struct TimerAction;

// What every view window offers the others (the zoom command, the nested windows' placement).
class ViewWindowBase : public QvPlacedWindow {
public:
    virtual ui::Window &Win() = 0;
    virtual QvView *GetView() const = 0;
    virtual void RestorePlacement() = 0;
    virtual void AdjustScroller() = 0;
    // Lets go of the view and closes on screen; deleted later.
    virtual void CloseLater() = 0;
    // Window pixels of the client area to view units and back.
    virtual QvRect ClientToView(const QvRect &r) const = 0;
    virtual QvPoint ClientToViewPoint(QvPoint p) const = 0;
    virtual QvPoint ViewToClientPoint(QvPoint p) const = 0;
    virtual bool IsNested() const = 0;
    // Scrolls so that the view rectangle can be seen.
    virtual void ScrollIntoView(const QvRect &rect) = 0;
    virtual void SetScrollerAutoMode(bool on) = 0;
    virtual void StartCaptureTracking() = 0;
    virtual void StopCaptureTracking() = 0;
};

// The view window of a window handle, or null.
ViewWindowBase *ViewWindowFromHandle(HWND hwnd);

// The MDI child of a configuration, created in the frame; null when it cannot be created.
std::unique_ptr<QvConfigWindow> MakeMDIChildWindow(QvConfig &config, QvView &view);
// A block's inside view in a window of its own inside the configuration's window.
void OpenNestedViewWindow(QvView &view);

// The zoom command: the row becomes the zoom, every view window is placed and scrolled anew.
void CmZoom(int id);

// What the placement commands ask of the view windows (viewwin.h): the shell's one instance.
ViewWindowOps &GetShellWindowOps();
