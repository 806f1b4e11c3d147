/*
 * Chooses a dialog template name by mode and cancel right.
 */
#include "foundation/pmdialog.h"

const char *CancelWindowTemplate(int mode, bool userMayCancel) {
    if (mode == 0 || (mode == 1 && userMayCancel))
        return "CANCEL_DIALOG";
    return "WAIT_DIALOG";
}
