// Progress dialogs: what does not need a window.
#pragma once
#include <cstdint>

// Privilege bits the progress dialogs ask for.
constexpr uint32_t kPrivilegeCancelOperation = 4;  // may cancel a QvPMPSDialog
constexpr uint32_t kPrivilegeCancelWait = 1;       // sees Cancel in a mode-1 wait box

// The cancel window's template: mode 0 "CANCEL_DIALOG"; mode 1 that one only for a user
// with privilege bit 1, else "WAIT_DIALOG"; any other mode "WAIT_DIALOG".
const char *CancelWindowTemplate(int mode, bool userMayCancel);
