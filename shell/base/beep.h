// The platform's beep (MessageBeep); the native build counts them for tests.
#pragma once
#include <cstdint>

constexpr uint32_t kDefaultBeep = 0xFFFFFFFFu;
void ShellBeep(uint32_t type = kDefaultBeep);
int BeepCountForTest();
