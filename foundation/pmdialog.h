// Progress dialogs: what does not need a window.
#pragma once
#include <cstdint>

// The cancel window's template: mode 0 "CANCEL_DIALOG"; mode 1 that one only for a user
// with PrivilegeControlMode, else "WAIT_DIALOG"; any other mode "WAIT_DIALOG".
const char *CancelWindowTemplate(int mode, bool userMayCancel);
