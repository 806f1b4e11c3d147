/*
 * Returns one shared list of the header's keywords, built on the first call; a keyword added to
 * the header must be entered here by hand as well.
 */
#include "foundation/helpkeys.h"

const std::vector<const char *> &HelpKeywords() {
    using namespace helpkey;
    static const std::vector<const char *> all = {
        kCompileStatus,       kHardwareDiagnostics,   kHardwareFailure,   kLogOn,
        kChangePassword,      kEnterPassword,         kAccountAdministration, kAccountProperties,
        kOperatorPrivileges,  kStartupOptions,        kSoundEngineOptions, kUserInterfaceOptions,
        kWindowProperties,    kDefineDevice,          kRemoveDevice,      kSerialPort,
        kTestConsole,
        kCinemaContents,
    };
    return all;
}
