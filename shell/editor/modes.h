// The editor modes: one handler object per mode, each keeping the state of its own gesture
// (what the view document refers to through its mode-record pointers). The view document
// calls them through QvViewShell::ModeHandler for a press, drag, release, double click,
// cancel and the redraw of an outline, and when the application enters or leaves the mode.
//
// The classes here are the modes' bases; each mode has one handler: ControlGestureHandler
// (viewgest.h), WireModeHandler (viewwire.h), EditMoveHandler (viewmove.h), PasteMode
// (viewpast.h), PaintModeHandler (paintmode.h), and Typing (viewtype.h) for the keys.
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
    virtual void TypeChar(QvView &view, unsigned ch) = 0;
    virtual void ArrowKey(QvView &view, unsigned key) = 0;
    // Both end a typing in progress and clear the view's typing flag.
    virtual void Commit(QvView &view) = 0;
    virtual void Cancel(QvView &view) = 0;
};

// The editor shell's handlers; a mode out of range is Control mode.
QvModeHandler &GetModeHandler(int32_t mode);
TypingHandler &GetTypingHandler();
