// Every subsystem's settings as a fresh start finds them: those read on first use read again
// at their next, those read at start-up (the document's, the links') read now from the ini as
// it stands. A fixture calls the one of the
// highest layer its program links; each takes the layers below along.
#pragma once

#include "document/docsettings.h"
#include "engine/dpulink.h"
#include "engine/dpulink_testhooks.h"
#include "foundation/password_testhooks.h"
#include "foundation/settings_testhooks.h"
#include "foundation/statusbar_testhooks.h"
#include "shell/frame/menu_testhooks.h"
#include "shell/users/user_testhooks.h"

inline void ResetFoundationSettings() {
    ResetDevelopModeForTest();
    ResetPathsForTest();
    ResetStatusComplementForTest();
    ResetScrambleSeedForTest();
}

inline void ResetDocumentSettings() {
    ResetFoundationSettings();
    ReadDocumentSettings();
}

// With the call guard's state, which the links' settings time.
inline void ResetEngineSettings() {
    ResetDocumentSettings();
    ReadDpuLinkSettings();
    ResetDpuCallForTest();
}

inline void ResetShellSettings() {
    ResetEngineSettings();
    ResetUserSettingsForTest();
    ResetMenuSwitchesForTest();
}
