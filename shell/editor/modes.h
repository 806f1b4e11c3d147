// The editor modes: one handler object per mode, each keeping the state of its own gesture
// (what the view document refers to through its mode-record pointers). The view document
// calls them through QvViewShell::ModeHandler for a press, drag, release, double click,
// cancel and the redraw of an outline, and when the application enters or leaves the mode.
//
// The classes here are the modes' bases. Those of control, edit and paste mode and the typing
// handler take every call and do nothing until start-up installs the working handlers:
// ControlGestureHandler (shell/editor/viewgest.h) and EditMoveHandler (shell/editor/viewmove.h)
// through editmodes.h, PasteMode (shell/editor/viewpast.h) and Typing (shell/editor/viewtype.h)
// through editing.h. Wire and paint mode's handlers are the defaults themselves.
#pragma once
#include <cstdint>

#include "document/nullshell.h"
#include "document/view.h"

// Every call taken and nothing done; a mode's handler overrides what its gestures need.
using ModeHandlerBase = NullModeHandler;

// Control mode (0): controls, blocks and launchers worked with the mouse.
class ControlModeHandler : public ModeHandlerBase {};
// Wire mode (1): wires dragged between nodes (shell/editor/viewwire.h).
class WireModeHandler;
// Edit mode (2): selection and moves.
class EditModeHandler : public ModeHandlerBase {};
// Paste mode (3): a pending set of objects placed where the user clicks.
class PasteModeHandler : public ModeHandlerBase {};
// Paint mode (4): colours from the palette window (shell/editor/paintmode.h).
class PaintModeHandler;

// Typing into labels and values, and the arrow keys; the view window hands it its keys.
class TypingHandler {
public:
    virtual ~TypingHandler() = default;
    virtual void TypeChar(QvView &, unsigned) {}
    virtual void ArrowKey(QvView &, unsigned) {}
    // Both end a typing in progress and clear the view's typing flag.
    virtual void Commit(QvView &view) { view.SetTyping(false); }
    virtual void Cancel(QvView &view) { view.SetTyping(false); }
};

// The editor shell's handlers. A later module replaces a mode's handler with its own
// (SetModeHandler keeps the pointer; the caller keeps the object alive).
QvModeHandler &GetModeHandler(int32_t mode);
void SetModeHandler(int32_t mode, QvModeHandler *handler);
TypingHandler &GetTypingHandler();
void SetTypingHandler(TypingHandler *handler);
