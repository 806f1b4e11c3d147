// The view windows' accelerator resources against the key table the menus take their keys from.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "foundation/cmdkeys_win.h"
#include "qv/appctx_win.h"

namespace {

std::vector<ACCEL> Entries(HACCEL table) {
    int n = table ? CopyAcceleratorTableA(table, nullptr, 0) : 0;
    std::vector<ACCEL> entries(static_cast<size_t>(std::max(n, 0)));
    if (n > 0)
        CopyAcceleratorTableA(table, entries.data(), n);
    return entries;
}

std::string Describe(BYTE flags, WORD key, int command) {
    char text[64];
    std::snprintf(text, sizeof text, "flags %#x key %#x command %d", flags, key, command);
    return text;
}

// Each edition's resource, by its name, holds its key table's keys entry for entry and in order,
// and is the table a view window is given: a key a menu shows is the key the window translates.
TEST(ViewAccelerators, AreTheirEditionsKeyTableEntryForEntry) {
    const std::pair<Edition, const char *> resources[] = {{EditionFull, "QVWINDOWACCELERATORS"},
                                                          {EditionCinema, "QVCINEMAACCELERATORS"}};
    for (const auto &[edition, name] : resources) {
        HACCEL loaded = LoadAcceleratorsA(GetAppModuleHandle(), name);  // a resource table: not destroyed
        ASSERT_NE(loaded, nullptr) << name;
        std::vector<ACCEL> entries = Entries(loaded);
        CommandKeyTable keys = GetCommandKeys(edition);
        size_t rows = static_cast<size_t>(keys.end() - keys.begin());
        EXPECT_EQ(entries.size(), rows) << name;
        for (size_t i = 0; i < std::min(rows, entries.size()); ++i) {
            const CommandKey &want = keys.begin()[i];
            const ACCEL &got = entries[i];
            EXPECT_TRUE(got.fVirt == (FVIRTKEY | want.held) && got.key == want.key && got.cmd == want.command)
                << name << " entry " << i << ": " << Describe(got.fVirt, got.key, got.cmd) << ", the key table's "
                << KeyCaption(want) << " is " << Describe(FVIRTKEY | want.held, want.key, want.command);
        }
        std::vector<ACCEL> given = Entries(GetViewAccelerators(edition));
        EXPECT_TRUE(given.size() == entries.size() &&
                    std::equal(given.begin(), given.end(), entries.begin(), [](const ACCEL &a, const ACCEL &b) {
                        return a.fVirt == b.fVirt && a.key == b.key && a.cmd == b.cmd;
                    }))
            << name << " is not the table the view windows are given";
    }
}

}  // namespace
