// The string table of the program: the resource in the Windows build, the built-in table elsewhere.
#pragma once
#include <cstddef>
#include <cstdint>

// Copies the entry `id` into buf (cut to size-1 characters); returns its length, 0 when none.
int LoadTableString(int32_t id, char *buf, int size);
