/*
 * Reads the edition's accelerator table back into key rows, in order, checking that each entry is
 * a virtual key.
 */
#include "tests/shell/viewkeys.h"

#include <gtest/gtest.h>
#include <windows.h>

#include "foundation/cmdkeys_win.h"

std::vector<CommandKey> ViewWindowKeys(Edition edition) {
    HACCEL table = GetViewAccelerators(edition);
    // A null buffer makes the call return the entry count; a null table yields no keys.
    int n = table ? CopyAcceleratorTableA(table, nullptr, 0) : 0;
    std::vector<ACCEL> entries(static_cast<size_t>(n));
    if (n > 0)
        CopyAcceleratorTableA(table, entries.data(), n);
    std::vector<CommandKey> keys;
    for (const ACCEL &a : entries) {
        EXPECT_TRUE(a.fVirt & FVIRTKEY) << "a character accelerator for " << a.cmd;
        // Without FVIRTKEY, the flags left are the held modifier keys.
        keys.push_back({static_cast<uint8_t>(a.fVirt & ~FVIRTKEY), static_cast<uint8_t>(a.key), a.cmd});
    }
    return keys;
}
