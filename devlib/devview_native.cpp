// Without windows there is nothing to show or ask: a caller that reaches a box or a dialog
// without a test's answers is at fault.
#include "devlib/devview.h"
#include "qv/precond.h"

DevlibUi &PlatformDevlibUi() { QvPreconditionFailed("the device library's boxes (none natively)", __FILE__, __LINE__); }

DeviceDialogs &PlatformDeviceDialogs() {
    QvPreconditionFailed("the device dialogs (none natively)", __FILE__, __LINE__);
}
