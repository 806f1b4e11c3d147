// The view's own window placement: where its window opens, how big it is and whether it may
// be moved or resized; the Window Properties, Window Prepare and Window Un-Prepare commands of
// a block's inside view with their undo record. The placement fields live in the view and are
// saved with it; these rules read and write them.
#pragma once
#include <cstdint>
#include <memory>

#include "document/undo.h"
#include "document/view.h"

// What the placement asks of a view window besides the document's interface.
class QvPlacedWindow {
public:
    virtual ~QvPlacedWindow();
    // A rectangle in this window's view units made into those of the view window around it;
    // false (and the rectangle unchanged) when the window's parent is no view window.
    virtual bool ViewRectToParentView(QvRect &rect) = 0;
};

// The six flags of the Window Properties dialog, in the order of its transfer record.
struct WindowDialogRecord {
    int32_t automatic = 0;
    int32_t remembers = 0;
    int32_t fixed = 0;
    int32_t notSizeable = 0;
    int32_t sizeable = 0;
    int32_t sizeNow = 0;
};

// What the commands need of the windows: the dialog, closing and opening a view's window
// and the focus: the view windows' (viewwindow_win.h), installed at start-up, or a test's.
class ViewWindowOps {
public:
    virtual ~ViewWindowOps();
    // Runs the dialog owned by the view's window; 1 for OK.
    virtual int RunWindowDialog(QvView &view, WindowDialogRecord &record) = 0;
    // Closes the view's window and opens it again at its new place and size. The window being
    // closed may be the one whose command is running, so it is deleted only later.
    virtual void ReopenWindow(QvView &view) = 0;
    virtual void FocusWindow(QvView &view) = 0;
};
void SetViewWindowOps(ViewWindowOps *ops);

// Placement accessors.
void SetWindowPosition(QvView &view, int32_t x, int32_t y);
QvPoint GetWindowPosition(QvView &view, int32_t fallbackX, int32_t fallbackY);
bool IsWindowMovable(const QvView &view);
void SetWindowSize(QvView &view, int32_t w, int32_t h);
QvPoint GetWindowSize(const QvView &view, int32_t fallbackW, int32_t fallbackH);
QvPoint GetMaxWindowSize(const QvView &view);
QvPoint GetScrollExtent(QvView &view);
bool IsWindowSizeable(const QvView &view);

// The size that holds the selection (or every object) with margins as wide as the left and
// top ones, stored whatever the size state.
void FitWindowSizeToObjects(QvView &view);

// A block's inside view with its window open, in Edit mode.
bool CanEditWindowProperties(const QvView &view);
void EditWindowProperties(QvView &view);
void WindowPrepare(QvView &view);
void WindowUnprepare(QvView &view);

class UndoEditWindowPropertiesObject : public UndoObject {
public:
    UndoEditWindowPropertiesObject(QvView *view, const std::string &name, int32_t mode);
    void Undo() override;

    int32_t sizeW, sizeH, positionX, positionY, positionState, sizeState;
};
void UndoWindowProperties(QvView &view, const UndoEditWindowPropertiesObject &record, int32_t mode);
