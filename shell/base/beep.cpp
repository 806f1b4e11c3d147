/*
 * Keeps one listener at a time; null removes it, and the beep still sounds.
 */
#include "shell/base/beep.h"

namespace {
void (*g_listener)(uint32_t) = nullptr;
}

void SetBeepListener(void (*listener)(uint32_t)) { g_listener = listener; }

void ShellBeep(uint32_t type) {
    if (g_listener)
        g_listener(type);
    PlatformBeep(type);
}
