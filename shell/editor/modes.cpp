#include "shell/editor/modes.h"

#include "shell/editor/paintmode.h"
#include "shell/editor/viewwire.h"

namespace {
ControlModeHandler g_control;
WireModeHandler g_wire;
EditModeHandler g_edit;
PasteModeHandler g_paste;
PaintModeHandler g_paint;
QvModeHandler *g_handlers[MODE_MAX] = {&g_control, &g_wire, &g_edit, &g_paste, &g_paint};
QvModeHandler *const g_defaults[MODE_MAX] = {&g_control, &g_wire, &g_edit, &g_paste, &g_paint};
TypingHandler g_typing;
TypingHandler *g_typingHandler = &g_typing;
}  // namespace

QvModeHandler &GetModeHandler(int32_t mode) {
    if (mode < 0 || mode >= MODE_MAX)
        mode = MODE_GESTURE;
    return *g_handlers[mode];
}

void SetModeHandler(int32_t mode, QvModeHandler *handler) {
    if (mode < 0 || mode >= MODE_MAX)
        return;
    g_handlers[mode] = handler ? handler : g_defaults[mode];
}

TypingHandler &GetTypingHandler() { return *g_typingHandler; }
void SetTypingHandler(TypingHandler *handler) { g_typingHandler = handler ? handler : &g_typing; }
