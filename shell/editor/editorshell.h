// The editor shell as the view document sees it (QvViewShell): the mode handlers, the group
// collector, typing, the keys and the mode cursors.
#pragma once
#include <vector>

#include "document/view.h"

class EditorShell : public QvViewShell {
public:
    QvModeHandler &ModeHandler(int32_t mode) override;
    void CollectGroupMembers(QvView &view, QvObject *object, ObjectList &list) override;
    void CommitTyping(QvView &view) override;
    void CancelTyping(QvView &view) override;
    bool IsShiftDown() override;
    bool IsControlDown() override;
    QvCursorHandle LoadModeCursor(const char *name) override;
    void FreeModeCursor(QvCursorHandle cursor) override;
    QvCursorHandle GetArrowCursor() override;
    void SetViewCursor(QvCursorHandle cursor) override;
    void DeleteValueClipboard() override;
};

// The object's group in the current mode: its control id in Control mode, its group id in
// Edit mode, itself alone in every other mode or when it is not grouped.
void CollectGroupMembers(QvView &view, QvObject *object, ObjectList &list);

// Where the pointer is, in the units of the view under it; false when it is not over the view's
// window (or there are no windows). Defined by the view room (shell/view/vieweditor_win.cpp).
bool PointerInView(QvView &view, QvPoint *at);

// The screen rectangles of the client area of the view's window and of the view's shown
// objects (neither wires nor pins) within it, at the zoom; false when the view has no window on
// screen. Defined by the view room (shell/view/vieweditor_win.cpp); the Windows build's only.
bool ViewOnScreen(QvView &view, QvRect *area, std::vector<QvRect> *objects);

// The shell's one instance, installed as the view shell.
EditorShell &GetEditorShell();
