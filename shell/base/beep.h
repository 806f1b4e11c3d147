// The platform's beep (MessageBeep; natively there is no speaker, so nothing sounds). A test
// hears the beeps through a listener (tests/support/shell/beeps.h); nothing else sets one.
#pragma once
#include <cstdint>

constexpr uint32_t kDefaultBeep = 0xFFFFFFFFu;
void ShellBeep(uint32_t type = kDefaultBeep);
void SetBeepListener(void (*listener)(uint32_t type));
// The sound alone, one half per platform; ShellBeep tells the listener first.
void PlatformBeep(uint32_t type);
