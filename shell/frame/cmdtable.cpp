/*
 * Maps a command id to one row of constant data, then turns that row, the user's level mask, the
 * window's state and the edition into a verdict. FindCommand searches the view table, then the
 * frame table, then falls back on two single rows, so an id always has a row. JudgeCommand weighs
 * the row; IsCommandEnabled reduces its verdict to yes or no for a menu item, while MayRunCommand
 * supplies the current user and edition and carries out the refusal. Nothing is kept between
 * calls, so the caller must fill in the CommandState first.
 */
#include "shell/frame/cmdtable.h"

#include <iterator>

#include "foundation/shellhooks.h"
#include "qv/edition.h"
#include "shell/users/user.h"

namespace {

// Not a bit but the mark of a row open to everyone; JudgeCommand checks for it before it looks at
// the mask.
constexpr uint32_t kNone = 0;
constexpr uint32_t kControl = PrivilegeControlMode;
constexpr uint32_t kCloseView = PrivilegeCloseView;
constexpr uint32_t kDesigner = PrivilegeDesigner;
constexpr uint32_t kSuper = PrivilegeSuperUser;
constexpr uint32_t kSupervisor = PrivilegeSupervisor;

using T = CommandTest;
constexpr Refusal R = Refusal::Report;
constexpr Refusal S = Refusal::Silent;
constexpr uint32_t kBoth = EditionBitBoth;

// The view windows' commands.
const CommandInfo kViewCommands[] = {
    {kCmPrint, kCmSaveAs, kDesigner, T::None, R, kBoth},
    {kCmUndo, kCmUndo, kDesigner, T::CanUndo, S, kBoth},
    // Cut, Copy, Paste and Select All have no bit of their own: bit 1, as for every such
    // command, or a user without it would blank and overwrite live values from the keys.
    {kCmCut, kCmCut, kControl, T::CanCut, R, kBoth},
    {kCmCopy, kCmCopy, kControl, T::CanCopy, R, kBoth},
    {kCmPaste, kCmPaste, kControl, T::CanPaste, R, kBoth},
    {kCmSelectAll, kCmSelectAll, kControl, T::CanSelectAll, R, kBoth},
    {kCmDelete, kCmDelete, kDesigner, T::CanDelete, R, kBoth},
    {kCmDuplicate, kCmDuplicate, kDesigner, T::CanDuplicate, R, kBoth},
    {kCmProperties, kCmProperties, kDesigner, T::CanEditProperties, R, kBoth},
    {kCmWindowProperties, kCmWindowUnprepare, kDesigner, T::CanEditWindowProperties, R, kBoth},
    {kCmDefineDevice, kCmDefineDevice, kDesigner, T::CanDefineDevice, R, kBoth},
    {kCmRemoveDevices, kCmRemoveDevices, kDesigner, T::CanRemoveDevice, R, kBoth},
    {kCmRefreshDeviceMenu, kCmRefreshDeviceMenu, kDesigner, T::CanRefreshDeviceMenu, R, kBoth},
    {kCmAutoDefineDevices, kCmAutoDefineDevices, kSuper, T::CanAutoDefine, R, kBoth},
    {kCmAutoUpRevMeters, kCmAutoUpRevMeters, kSuper, T::CanAutoUpRev, R, kBoth},
    {kCmAutoNumberDevices, kCmAutoNumberDevices, kSuper, T::CanAutoNumber, R, kBoth},
    {kCmDumpDeviceMenuCatalog, kCmDumpDeviceMenuCatalog, kSuper, T::CanDumpDeviceMenu, R, kBoth},
    {kCmCompile, kCmActivate, kCloseView, T::None, R, kBoth},
    {kCmDeactivate, kCmDeactivate, kCloseView, T::IsActive, R, kBoth},
    {kCmCompileResults, kCmCompileResults, kDesigner, T::HasCompileResults, R, kBoth},
    {kCmFocus, kCmBreakLock, kCloseView, T::None, R, kBoth},
    {kCmControlMode, kCmControlMode, kControl, T::None, R, kBoth},
    {kCmWireMode, kCmEditMode, kDesigner, T::None, R, kBoth},
    {kCmPaintMode, kCmPaintMode, kDesigner, T::None, R, kBoth},
    {kCmZoomFirst, kCmZoomRowLast, kDesigner, T::ZoomRow, R, kBoth},
    {kCmAlignLeft, kCmPackBottom, kDesigner, T::CanAlignPack, R, kBoth},
    {kCmGroup, kCmGroup, kDesigner, T::CanGroup, R, kBoth},
    {kCmUngroup, kCmUngroup, kDesigner, T::CanUngroup, R, kBoth},
    {kCmNextWindow, kCmNextWindow, kNone, T::HasNextWindow, R, kBoth},
    {kCmSysMove, kCmSysMove, kNone, T::IsMovable, R, kBoth},
    {kCmSysSize, kCmSysSize, kNone, T::IsSizeable, R, kBoth},
    // The device library's items, the object classes' included, are a designer's.
    {kCmAgainFirst, kCmObjectLast, kDesigner, T::DeviceItem, R, kBoth},
    {kCmDeviceFirst, kCmDeviceLast, kDesigner, T::DeviceItem, R, kBoth},
    // The cinema bars have no privilege rules; the test console (809) is the frame's.
    {kCmCinemaFirst, kCmPreferences - 1, kNone, T::CinemaItem, R, kBoth},
    {kCmPreferences + 1, kCmCinemaLast, kNone, T::CinemaItem, R, kBoth},
};

// The frame's commands.
const CommandInfo kFrameCommands[] = {
    {kCmPreferences, kCmPreferences, kNone, T::AlwaysEnabled, R, kBoth},
    {kCmSaveAll, kCmSaveAll, kDesigner, T::None, R, kBoth},
    {kCmShowTerminal, kCmShowTerminal, PrivilegeTerminal, T::None, R, kBoth},
    {kCmOpenAndCompile, kCmSwitch, kCloseView, T::None, R, kBoth},
    {kCmNew, kCmNew, kDesigner, T::None, R, kBoth},
    {kCmOpen, kCmOpen, kCloseView, T::None, R, kBoth},
    {kCmRecentFile1, kCmRecentFile5, kCloseView, T::RecentFile, R, kBoth},
    {kCmAutoDefineAll, kCmAutoDefineAll, kSuper, T::None, R, kBoth},
    // The user commands' operations ask their enablers again and do nothing without them.
    {kCmLogOn, kCmLogOn, kNone, T::CanLogOn, S, kBoth},
    {kCmLogOff, kCmLogOff, kNone, T::LoggedOn, S, kBoth},
    {kCmChangePassword, kCmChangePassword, kNone, T::LoggedOnForPassword, S, kBoth},
    {kCmEditUserList, kCmEditOperatorPrivileges, kSupervisor, T::None, S, kBoth},
    {kCmSoundEngineOptions, kCmUserInterfaceOptions, kDesigner, T::None, R, kBoth},
    {kCmStartupOptions, kCmStartupOptions, kSupervisor, T::None, R, kBoth},
    {kCmRepaint, kCmRepaint, kControl, T::None, R, kBoth},
    {kCmDiagnostics, kCmDiagnostics, PrivilegeDiagnostics, T::None, R, kBoth},
    {kCmHelpContents, kCmAbout, PrivilegeHelp, T::None, S, kBoth},
    // The start-up chain runs once, whoever the start-up user is; posted later it does nothing.
    {kCmStartConnect, kCmStartReady, kNone, T::Starting, R, EditionBitFull},
    {kCmStartSolvantic, kCmStartSolvantic, kNone, T::Starting, R, EditionBitCinema},
    {kCmExit, kCmExit, PrivilegeCloseApplication, T::None, R, kBoth},
};

// The maximise entry of a maximised child's system menu keeps its state.
const CommandInfo kSystemMaximize = {0xF030, 0xF03F, kNone, T::Unchanged, R, kBoth};
// Every other id: privilege bit 1.
const CommandInfo kOther = {0, 0, kControl, T::None, R, kBoth};

// Both ends of a range count and the first match wins, so ranges within a table must not overlap.
// Id 103 falls in the frame's row 102 to 104 and takes that row's bits and test.
const CommandInfo *Lookup(const CommandInfo *begin, const CommandInfo *end, int id) {
    for (const CommandInfo *c = begin; c != end; ++c)
        if (id >= c->first && id <= c->last)
            return c;
    return nullptr;
}

const CommandInfo *FindViewRow(int id) { return Lookup(std::begin(kViewCommands), std::end(kViewCommands), id); }

bool TestHolds(const CommandInfo &c, int id, const CommandState &state) {
    switch (c.test) {
    case T::None:
    case T::AlwaysEnabled:
    case T::Unchanged:
        return true;
    case T::RecentFile:
        // The row's range, 130 to 134, keeps the index inside the array: id 132 reads entry 2. A
        // wider row needs a larger kRecentFileCount.
        return state.recentFile[id - kCmRecentFile1];
    default:
        // A test the caller has not set reads false, so a command whose state was not gathered is
        // ignored, not run.
        return state.Get(c.test);
    }
}

}  // namespace

const CommandInfo &FindCommand(int id) {
    if (const CommandInfo *c = FindViewRow(id))
        return *c;
    // The two tables share no id at present; if one were added to both, the view's row would win.
    if (const CommandInfo *c = Lookup(std::begin(kFrameCommands), std::end(kFrameCommands), id))
        return *c;
    // Windows uses the low four bits of a system command itself, so they are masked off: 0xF032
    // becomes 0xF030 and matches.
    if ((static_cast<unsigned>(id) & ~0xFu) == 0xF030u)
        return kSystemMaximize;
    // An id without a row, such as 24361, therefore still needs the control bit and is not open to
    // everyone.
    return kOther;
}

// False for 809 although it lies between 801 and 810: the cinema rows are split around it.
bool IsViewCommand(int id) { return FindViewRow(id) != nullptr; }

Verdict JudgeCommand(int id, uint32_t userMask, const CommandState &state, int edition) {
    const CommandInfo &c = FindCommand(id);
    // Comes before the privilege check so that a command of the other edition is dropped without a
    // message, whatever the user's bits.
    if (!IsCommandOfEdition(id, edition))
        return Verdict::Ignore;
    // One shared bit is enough. The test for kNone is needed because a mask ANDed with 0 is 0,
    // which would refuse everybody. Privilege is judged before state, so a user without the bits
    // is refused even when the state forbids the command too.
    if (c.bits != kNone && (userMask & c.bits) == 0)
        return c.refusal == Refusal::Silent ? Verdict::RefuseSilently : Verdict::Refuse;
    return TestHolds(c, id, state) ? Verdict::Run : Verdict::Ignore;
}

// Both refusals and Ignore grey the item alike. The edition defaults to 0, so a caller in the
// cinema edition must pass 1, or 903 shows as disabled.
bool IsCommandEnabled(int id, uint32_t userMask, const CommandState &state, int edition) {
    return JudgeCommand(id, userMask, state, edition) == Verdict::Run;
}

// Looks at the mode alone, not at privileges or the table. The modes are not consecutive: 4 ticks
// 603, and 3 ticks nothing.
bool IsCommandChecked(int id, const CommandState &state) {
    switch (id) {
    case kCmControlMode: return state.mode == 0;
    case kCmWireMode: return state.mode == 1;
    case kCmEditMode: return state.mode == 2;
    case kCmPaintMode: return state.mode == 4;
    default: return false;
    }
}

bool IsCommandOfEdition(int id, int edition) {
    // Any value other than 1 counts as the full edition.
    uint32_t bit = edition == 1 ? EditionBitCinema : EditionBitFull;
    return (FindCommand(id).editions & bit) != 0;
}

uint32_t CurrentUserMask() {
    QvUser *user = GetCurrentUser();
    // With a mask of 0 only the rows marked kNone pass, which leaves logging on within reach when
    // nobody is logged on.
    return user ? GetLevelMask(user->level()) : 0;
}

bool MayRunCommand(int id, const CommandState &state) {
    switch (JudgeCommand(id, CurrentUserMask(), state, GetEdition() == EditionCinema ? 1 : 0)) {
    case Verdict::Run:
        // CommandProceeds has the last word, and is asked only once the table allows the command;
        // an enabled item can therefore still be stopped here.
        return CommandProceeds(id);
    case Verdict::Refuse:
        ReportInsufficientPrivilege();
        return false;
    case Verdict::RefuseSilently:
    case Verdict::Ignore:
        return false;
    }
    return false;
}

std::string RecentFileItemText(int id, const std::string &fileName) {
    // The ampersand makes the digit the item's menu shortcut key. Numbers start at 1: id 130 with
    // "a.qvw" gives "&1 a.qvw".
    return "&" + std::to_string(id - kCmRecentFile1 + 1) + " " + fileName;
}
