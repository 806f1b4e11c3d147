/*
 * Picks the handler object for a mode number. The Wire and Paint handlers are file-level objects
 * here and the others come from their own accessors; all are returned by reference, so callers
 * share one handler and its gesture state.
 */
#include "shell/editor/modes.h"

#include "shell/editor/editmodes.h"
#include "shell/editor/paintmode.h"
#include "shell/editor/viewgest.h"
#include "shell/editor/viewmove.h"
#include "shell/editor/viewpast.h"
#include "shell/editor/viewtype.h"
#include "shell/editor/viewwire.h"

namespace {
WireModeHandler g_wire;
PaintModeHandler g_paint;
}  // namespace

QvModeHandler &GetModeHandler(int32_t mode) {
    switch (mode) {
    case MODE_WIRE:
        return g_wire;
    case MODE_EDIT:
        return GetEditMoveHandler();
    case MODE_PASTE:
        return GetPasteMode();
    case MODE_PAINT:
        return g_paint;
    // Control mode and any unknown number both end here.
    default:
        return GetControlGestureHandler();
    }
}

TypingHandler &GetTypingHandler() { return GetTyping(); }
