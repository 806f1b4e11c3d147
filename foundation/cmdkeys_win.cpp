#include "foundation/cmdkeys_win.h"

#include "qv/appctx_win.h"

// A key table's row reads as the accelerator entry it stands for, as the resource tables have it.
static_assert(kHeldShift == FSHIFT && kHeldCtrl == FCONTROL && kHeldAlt == FALT, "the platform's bits");
static_assert(kKeyBackspace == VK_BACK && kKeyEnter == VK_RETURN && kKeyInsert == VK_INSERT &&
                  kKeyDelete == VK_DELETE,
              "the platform's key codes");

HACCEL GetViewAccelerators(Edition edition) {
    static HACCEL console = nullptr, cinema = nullptr;
    HACCEL &table = edition == EditionCinema ? cinema : console;
    if (!table)
        table = LoadAcceleratorsA(GetAppModuleHandle(),
                                  edition == EditionCinema ? "QVCINEMAACCELERATORS" : "QVWINDOWACCELERATORS");
    return table;
}
