#include "foundation/cmdkeys_win.h"

#include <vector>

static_assert(kHeldShift == FSHIFT && kHeldCtrl == FCONTROL && kHeldAlt == FALT, "the platform's bits");
static_assert(kKeyBackspace == VK_BACK && kKeyEnter == VK_RETURN && kKeyInsert == VK_INSERT &&
                  kKeyDelete == VK_DELETE,
              "the platform's key codes");

namespace {

HACCEL MakeAccelerators(CommandKeyTable keys) {
    std::vector<ACCEL> entries;
    for (const CommandKey &key : keys)
        entries.push_back({static_cast<BYTE>(FVIRTKEY | key.held), key.key, static_cast<WORD>(key.command)});
    return CreateAcceleratorTableA(entries.data(), static_cast<int>(entries.size()));
}

}  // namespace

HACCEL GetViewAccelerators(Edition edition) {
    static HACCEL console = nullptr, cinema = nullptr;
    HACCEL &table = edition == EditionCinema ? cinema : console;
    if (!table)
        table = MakeAccelerators(GetCommandKeys(edition));
    return table;
}
