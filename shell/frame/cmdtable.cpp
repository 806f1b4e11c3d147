#include "shell/frame/cmdtable.h"

#include "shell/users/user.h"

namespace {

constexpr uint32_t kDesigner = PrivilegeDesigner;
constexpr uint32_t kSuper = PrivilegeSuperUser;
constexpr uint32_t kSupervisor = PrivilegeSupervisor;

// Rows are searched in order; the first whose range holds the id decides.
const CommandInfo kCommands[] = {
    // The cinema enabler takes only the test console; the rest of its range falls through.
    {kCmPreferences, kCmPreferences, 0, CommandTest::AlwaysEnabled, 0, Refusal::None, EditionBitBoth},
    {kCmSaveAll, kCmSaveAll, kDesigner, CommandTest::None, kDesigner, Refusal::Report, EditionBitBoth},
    // The menus grey these two; their handlers ask the same bit, so a command sent without a
    // menu is refused as well.
    {kCmShowTerminal, kCmShowTerminal, PrivilegeTerminal, CommandTest::None, PrivilegeTerminal, Refusal::Report,
     EditionBitBoth},
    {kCmOpenAndCompile, kCmSwitch, PrivilegeCloseView, CommandTest::None, PrivilegeCloseView, Refusal::Report,
     EditionBitBoth},
    {kCmNew, kCmNew, kDesigner, CommandTest::None, kDesigner, Refusal::Report, EditionBitBoth},
    {kCmOpen, kCmOpen, PrivilegeCloseView, CommandTest::None, PrivilegeCloseView, Refusal::Report, EditionBitBoth},
    {kCmRecentFile1, kCmRecentFile5, PrivilegeCloseView, CommandTest::RecentFile, PrivilegeCloseView, Refusal::Report,
     EditionBitBoth},
    {kCmAutoDefineAll, kCmAutoDefineAll, kSuper, CommandTest::None, 0, Refusal::None, EditionBitBoth},
    {kCmLogOn, kCmLogOn, 0, CommandTest::CanLogOn, 0, Refusal::None, EditionBitBoth},
    {kCmLogOff, kCmLogOff, 0, CommandTest::LoggedOn, 0, Refusal::None, EditionBitBoth},
    {kCmChangePassword, kCmChangePassword, 0, CommandTest::LoggedOnForPassword, 0, Refusal::None, EditionBitBoth},
    {kCmEditUserList, kCmEditOperatorPrivileges, kSupervisor, CommandTest::None, 0, Refusal::None, EditionBitBoth},
    {kCmSoundEngineOptions, kCmUserInterfaceOptions, kDesigner, CommandTest::None, 0, Refusal::None, EditionBitBoth},
    {kCmStartupOptions, kCmStartupOptions, kSupervisor, CommandTest::None, 0, Refusal::None, EditionBitBoth},
    {kCmRepaint, kCmRepaint, PrivilegeControlMode, CommandTest::None, 0, Refusal::None, EditionBitBoth},
    {kCmDiagnostics, kCmDiagnostics, PrivilegeDiagnostics, CommandTest::None, PrivilegeDiagnostics, Refusal::Report,
     EditionBitBoth},
    {kCmHelpContents, kCmAbout, PrivilegeHelp, CommandTest::None, PrivilegeHelp, Refusal::Silent, EditionBitBoth},
    // The console's start-up chain, and the cinema edition's start in its place.
    {kCmStartConnect, kCmStartReady, PrivilegeControlMode, CommandTest::None, 0, Refusal::None, EditionBitFull},
    {kCmStartSolvantic, kCmStartSolvantic, PrivilegeControlMode, CommandTest::None, 0, Refusal::None,
     EditionBitCinema},
    {kCmExit, kCmExit, PrivilegeCloseApplication, CommandTest::None, PrivilegeCloseApplication, Refusal::Report,
     EditionBitBoth},
};

// The maximise entry of a maximised child's system menu keeps its state.
const CommandInfo kSystemMaximize = {0xF030, 0xF03F, 0, CommandTest::Unchanged, 0, Refusal::None, EditionBitBoth};
// Every other id: privilege bit 1.
const CommandInfo kOther = {0, 0, PrivilegeControlMode, CommandTest::None, 0, Refusal::None, EditionBitBoth};

}  // namespace

const CommandInfo &FindCommand(int id) {
    for (const CommandInfo &c : kCommands)
        if (id >= c.first && id <= c.last)
            return c;
    if ((static_cast<unsigned>(id) & ~0xFu) == 0xF030u)
        return kSystemMaximize;
    return kOther;
}

bool IsCommandEnabled(int id, uint32_t userMask, const CommandState &state) {
    const CommandInfo &c = FindCommand(id);
    bool bits = (userMask & c.enableBits) != 0;
    switch (c.test) {
    case CommandTest::None:
        return bits;
    case CommandTest::RecentFile:
        return state.recentFile[id - kCmRecentFile1] && bits;
    case CommandTest::CanLogOn:
        return state.canLogOn;
    case CommandTest::LoggedOn:
        return state.loggedOn;
    case CommandTest::LoggedOnForPassword:
        return state.loggedOnForPassword;
    case CommandTest::AlwaysEnabled:
    case CommandTest::Unchanged:
        return true;
    }
    return false;
}

Refusal CheckCommandPrivilege(int id, uint32_t userMask) {
    const CommandInfo &c = FindCommand(id);
    if (c.refusal == Refusal::None || (userMask & c.handlerBits) != 0)
        return Refusal::None;
    return c.refusal;
}

bool IsCommandOfEdition(int id, int edition) {
    uint32_t bit = edition == 1 ? EditionBitCinema : EditionBitFull;
    return (FindCommand(id).editions & bit) != 0;
}

std::string RecentFileItemText(int id, const std::string &fileName) {
    return "&" + std::to_string(id - kCmRecentFile1 + 1) + " " + fileName;
}

// ---- The view window's commands ----

namespace {

constexpr uint32_t kNoBits = 0;

const ViewCommandInfo kViewCommands[] = {
    {kCmPrint, kCmSaveAs, kDesigner, ViewCheck::None, 0, Refusal::None},
    {kCmUndo, kCmUndo, kDesigner, ViewCheck::CanUndo, kDesigner, Refusal::Silent},
    {kCmCut, kCmCut, kNoBits, ViewCheck::CanCut, 0, Refusal::None},
    {kCmCopy, kCmCopy, kNoBits, ViewCheck::CanCopy, 0, Refusal::None},
    {kCmPaste, kCmPaste, kNoBits, ViewCheck::CanPaste, 0, Refusal::None},
    {kCmDelete, kCmDelete, kNoBits, ViewCheck::CanDelete, 0, Refusal::None},
    {kCmDuplicate, kCmDuplicate, kNoBits, ViewCheck::CanDuplicate, 0, Refusal::None},
    {kCmSelectAll, kCmSelectAll, kNoBits, ViewCheck::CanSelectAll, 0, Refusal::None},
    {kCmProperties, kCmProperties, kNoBits, ViewCheck::CanEditProperties, 0, Refusal::None},
    {kCmWindowProperties, kCmWindowUnprepare, kDesigner, ViewCheck::CanEditWindowProperties, 0, Refusal::None},
    {kCmDefineDevice, kCmDefineDevice, kDesigner, ViewCheck::CanDefineDevice, 0, Refusal::None},
    {kCmRemoveDevices, kCmRemoveDevices, kDesigner, ViewCheck::CanRemoveDevice, 0, Refusal::None},
    {kCmRefreshDeviceMenu, kCmRefreshDeviceMenu, kDesigner, ViewCheck::CanRefreshDeviceMenu, 0, Refusal::None},
    {kCmAutoDefineDevices, kCmAutoDefineDevices, kSuper, ViewCheck::CanAutoDefine, 0, Refusal::None},
    {kCmAutoUpRevMeters, kCmAutoUpRevMeters, kSuper, ViewCheck::CanAutoUpRev, 0, Refusal::None},
    {kCmAutoNumberDevices, kCmAutoNumberDevices, kSuper, ViewCheck::CanAutoNumber, 0, Refusal::None},
    {kCmDumpDeviceMenuCatalog, kCmDumpDeviceMenuCatalog, kSuper, ViewCheck::CanDumpDeviceMenu, 0, Refusal::None},
    {kCmCompile, kCmActivate, PrivilegeCloseView, ViewCheck::None, 0, Refusal::None},
    {kCmDeactivate, kCmDeactivate, PrivilegeCloseView, ViewCheck::IsActive, 0, Refusal::None},
    {kCmCompileResults, kCmCompileResults, kNoBits, ViewCheck::HasCompileResults, 0, Refusal::None},
    {kCmFocus, kCmBreakLock, PrivilegeCloseView, ViewCheck::None, 0, Refusal::None},
    {kCmControlMode, kCmControlMode, PrivilegeControlMode, ViewCheck::None, PrivilegeControlMode, Refusal::Report},
    {kCmWireMode, kCmEditMode, kDesigner, ViewCheck::None, kDesigner, Refusal::Report},
    {kCmPaintMode, kCmPaintMode, kDesigner, ViewCheck::None, kDesigner, Refusal::Report},
    {kCmAlignLeft, kCmPackBottom, kNoBits, ViewCheck::CanAlignPack, 0, Refusal::None},
    {kCmGroup, kCmGroup, kNoBits, ViewCheck::CanGroup, 0, Refusal::None},
    {kCmUngroup, kCmUngroup, kNoBits, ViewCheck::CanUngroup, 0, Refusal::None},
    {kCmNextWindow, kCmNextWindow, kNoBits, ViewCheck::HasNextWindow, 0, Refusal::None},
    {kCmSysMove, kCmSysMove, kNoBits, ViewCheck::IsMovable, 0, Refusal::None},
    {kCmSysSize, kCmSysSize, kNoBits, ViewCheck::IsSizeable, 0, Refusal::None},
    // The device library's items are a designer's; Insert (the newest "Again" device) comes
    // from a key, past any greyed item, so its handler asks for the same bit.
    {kCmAgainFirst, kCmAgainLast, kDesigner, ViewCheck::DeviceItem, kDesigner, Refusal::Report},
    {kCmLibraryFirst, kCmObjectLast, kDesigner, ViewCheck::DeviceItem, 0, Refusal::None},
    {kCmDeviceFirst, kCmDeviceLast, kDesigner, ViewCheck::DeviceItem, 0, Refusal::None},
};

}  // namespace

const ViewCommandInfo *FindViewCommand(int id) {
    for (const ViewCommandInfo &c : kViewCommands)
        if (id >= c.first && id <= c.last)
            return &c;
    return nullptr;
}

bool IsViewCommandEnabled(int id, uint32_t userMask, const ViewCommandState &state) {
    const ViewCommandInfo *c = FindViewCommand(id);
    if (!c)
        return false;
    bool bits = c->enableBits == kNoBits || (userMask & c->enableBits) != 0;
    return bits && state.Get(c->test);
}

bool IsViewCommandChecked(int id, const ViewCommandState &state) {
    switch (id) {
    case kCmControlMode: return state.mode == 0;
    case kCmWireMode: return state.mode == 1;
    case kCmEditMode: return state.mode == 2;
    case kCmPaintMode: return state.mode == 4;
    default: return false;
    }
}

Refusal CheckViewCommandPrivilege(int id, uint32_t userMask) {
    const ViewCommandInfo *c = FindViewCommand(id);
    if (!c || c->refusal == Refusal::None || (userMask & c->handlerBits) != 0)
        return Refusal::None;
    return c->refusal;
}
