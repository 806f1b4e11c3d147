/*
 * Fills the view windows' command hooks with pairs of functions, one that runs a command and one
 * that tells whether it is enabled. The engine and cinema pairs act on the configuration and do
 * nothing, or report disabled, when there is none. The device tools ignore the configuration and
 * act on the view alone.
 */
#include "shell/view/viewroutes.h"

#include "cinema/cfgcine.h"
#include "devlib/autodef.h"
#include "devlib/autonum.h"
#include "document/config.h"
#include "engine/cfgcomp.h"
#include "engine/cfgdpu.h"
#include "shell/frame/cmdtable.h"
#include "shell/view/viewcmds.h"

namespace {

void RunEngineCommand(int id, QvView &, QvConfig *config) {
    if (!config)
        return;
    switch (id) {
    case kCmDeactivate: Deactivate(*config); break;
    case kCmCompileResults: ShowCompileResults(*config); break;
    case kCmFocus: Focus(*config); break;
    case kCmBreakLock: BreakLock(*config); break;
    default: break;
    }
}

bool IsEngineCommandEnabled(int id, QvView &, QvConfig *config) {
    if (!config)
        return false;
    // Only two commands have a condition of their own; Focus and Break Lock fall to the default,
    // enabled whenever there is a configuration.
    switch (id) {
    case kCmDeactivate: return IsActive(*config);
    case kCmCompileResults: return HasCompileResults(*config);
    default: return true;
    }
}

// The same rule in both editions: the console shows these items only in the developer's
// cinema submenu, the cinema edition in its bars.
void RunCinema(int id, QvView &, QvConfig *config) {
    if (config)
        RunCinemaCommand(id, *config);
}

bool IsCinemaEnabled(int id, QvView &, QvConfig *config) { return config && IsCinemaCommandEnabled(id, *config); }

}  // namespace

void InstallViewCommandRoutes() {
    // Both bounds belong to the range, as the single commands below show by passing one id twice.
    // A command added between these two ids arrives at RunEngineCommand and needs a case there.
    SetViewCommandHook(kCmDeactivate, kCmBreakLock, {RunEngineCommand, IsEngineCommandEnabled});
    SetViewCommandHook(801, 810, {RunCinema, IsCinemaEnabled});
    SetViewCinemaCanClose([](QvConfig &config) { return config.CinemaCanClose(); });
    SetViewCommandHook(kCmAutoDefineDevices, kCmAutoDefineDevices,
                       {[](int, QvView &v, QvConfig *) { AutoDefineDevices(v); },
                        [](int, QvView &v, QvConfig *) { return CanAutoDefine(v); }});
    SetViewCommandHook(kCmAutoUpRevMeters, kCmAutoUpRevMeters,
                       {[](int, QvView &v, QvConfig *) { AutoUpRevMeters(v); },
                        [](int, QvView &v, QvConfig *) { return CanAutoUpRev(v); }});
    SetViewCommandHook(kCmAutoNumberDevices, kCmAutoNumberDevices,
                       {[](int, QvView &v, QvConfig *) { AutoNumberDevices(v); },
                        [](int, QvView &v, QvConfig *) { return CanAutoNumber(v); }});
}
