#include <iterator>
#include <memory>

#include "cinema/cfgcine.h"
#include "devlib/autoall.h"
#include "devlib/autodef.h"
#include "devlib/autonum.h"
#include "devlib/devmenu.h"
#include "devlib/devview.h"
#include "document/config.h"
#include "engine/cfgcomp.h"
#include "engine/cfgdpu.h"
#include "shell/commands/cmdhandlers.h"
#include "shell/commands/command.h"
#include "shell/commands/devitems.h"
#include "shell/editor/viewalin.h"
#include "shell/editor/viewedit.h"
#include "shell/editor/viewgrp.h"
#include "shell/users/security.h"
#include "shell/users/user.h"

namespace {

constexpr uint32_t kNone = 0;
constexpr Refusal R = Refusal::Report;
constexpr Refusal S = Refusal::Silent;
constexpr uint32_t kBoth = EditionBitBoth;

// Adapters from the context to the functions of the view and its configuration. A view row
// runs only with a view (JudgeCommand sees to it); a configuration's only with a configuration.
template <void (*F)(QvView &)>
void OnView(CommandContext &c, int) {
    F(*c.view);
}
template <bool (*F)(QvView &)>
bool ViewCan(const CommandContext &c, int) {
    return F(*c.view);
}
template <bool (*F)(const QvView &)>
bool ViewIs(const CommandContext &c, int) {
    return F(*c.view);
}
template <void (*F)(QvConfig &)>
void OnConfig(CommandContext &c, int) {
    if (c.config)
        F(*c.config);
}
template <bool (*F)(const QvConfig &)>
bool ConfigIs(const CommandContext &c, int) {
    return c.config && F(*c.config);
}
template <int32_t Mode>
void SetMode(CommandContext &c, int) {
    c.view->SetMode(Mode);
}

void Undo(CommandContext &c, int) {
    if (c.config)
        c.config->Undo();
}
bool CanUndo(const CommandContext &c, int) { return c.config && c.config->CanUndo(); }
void Compile(CommandContext &c, int) {
    if (c.config)
        GetConfigEngine().Compile(*c.config);
}
void Align(CommandContext &c, int id) { ::Align(*c.view, id - CM_ALIGN_LEFT); }
void AutoDefine(CommandContext &c, int) { AutoDefineDevices(*c.view); }
// A cinema command of the configuration; the same rule in both editions: the console shows
// these items only in the developer's cinema submenu, the cinema edition in its bars.
template <bool (*F)(QvConfig &)>
void OnCinema(CommandContext &c, int) {
    if (c.config)
        F(*c.config);
}
void DeviceItem(CommandContext &c, int id) { RunDeviceMenuCommand(id, *c.view); }
bool DeviceItemLive(const CommandContext &, int id) { return IsDeviceMenuItemLive(id); }

bool Starting(const CommandContext &c, int) { return c.starting; }
bool RecentFileExists(const CommandContext &c, int id) { return c.recentFile[id - CM_RECENT_FILE1]; }
bool MayLogOn(const CommandContext &, int) { return CanLogOn(); }
bool LoggedOn(const CommandContext &, int) { return IsLoggedOn(); }
bool LoggedOnForPassword(const CommandContext &, int) { return IsLoggedOnForPassword(); }
template <void (*F)(ParentWindow)>
void OnOwner(CommandContext &c, int) {
    F(c.owner);
}

// The rows' helpers take the enabled test, then the handler, as the row holds them.
constexpr Command View(int first, int last, uint32_t bits, CommandTest enabled, CommandRun run, Refusal r = R) {
    return {first, last, bits, r, kBoth, Carrier::View, enabled, run, false};
}
constexpr Command Frame(int first, int last, uint32_t bits, CommandTest enabled, CommandRun run, Refusal r = R,
                        uint32_t editions = kBoth) {
    return {first, last, bits, r, editions, Carrier::Frame, enabled, run, false};
}
constexpr Command Other(int first, int last, uint32_t bits, bool keepsItem = false) {
    return {first, last, bits, R, kBoth, Carrier::Other, nullptr, nullptr, keepsItem};
}
// A command of the frame's own system menu, at its row id (FrameSystemCommand); the platform
// carries it out.
constexpr Command FrameSystem(int first, int last, uint32_t bits, bool keepsItem = false) {
    return {FrameSystemCommand(first), FrameSystemCommand(last), bits, R, kBoth, Carrier::Frame, nullptr, nullptr,
            keepsItem};
}
// A view window's command also in a bar without a view, where it follows the rule of every
// other id.
constexpr Command AlsoWithoutView(Command c) {
    c.alsoWithoutView = true;
    return c;
}
// A command that only shows something: it may run while an operation or a box is up.
constexpr Command Shows(Command c) {
    c.showsOnly = true;
    return c;
}

// Rows carry the bits of the item's enabler; where the enabler names none, the bits under which
// the item is shown, and bit 1 for a command that has no bit of its own.
const Command kCommands[] = {
    // ---- The view windows' ----
    View(CM_PRINT, CM_PRINT, PrivilegeDesigner, nullptr, CmPrintView),
    View(CM_PRINTER_SETUP, CM_PRINTER_SETUP, PrivilegeDesigner, nullptr, CmPrinterSetup),
    View(CM_SAVE, CM_SAVE_AS, PrivilegeDesigner, nullptr, CmSaveView),
    View(CM_UNDO, CM_UNDO, PrivilegeDesigner, CanUndo, Undo, S),
    // Cut, Copy, Paste and Select All have no bit of their own: bit 1, as for every such
    // command, or a user without it would blank and overwrite live values from the keys.
    View(CM_CUT, CM_CUT, PrivilegeControlMode, ViewCan<CanCut>, OnView<Cut>),
    View(CM_COPY, CM_COPY, PrivilegeControlMode, ViewCan<CanCopy>, OnView<Copy>),
    View(CM_PASTE, CM_PASTE, PrivilegeControlMode, ViewCan<CanPaste>, OnView<Paste>),
    View(CM_SELECT_ALL, CM_SELECT_ALL, PrivilegeControlMode, ViewCan<CanSelectAll>, OnView<SelectAll>),
    View(CM_DELETE, CM_DELETE, PrivilegeDesigner, ViewCan<CanDelete>, OnView<Delete>),
    View(CM_DUPLICATE, CM_DUPLICATE, PrivilegeDesigner, ViewCan<CanDuplicate>, OnView<Duplicate>),
    View(CM_PROPERTIES, CM_PROPERTIES, PrivilegeDesigner, ViewCan<CanEditProperties>, OnView<EditProperties>),
    View(CM_WINDOW_PROPERTIES, CM_WINDOW_UNPREPARE, PrivilegeDesigner, CanEditWindowPlacement, CmWindowPlacement),
    View(CM_DEFINE_DEVICE, CM_DEFINE_DEVICE, PrivilegeDesigner, ViewIs<CanDefineDevice>, OnView<DefineDevice>),
    View(CM_REMOVE_DEVICES, CM_REMOVE_DEVICES, PrivilegeDesigner, ViewIs<CanRemoveDevice>, OnView<RemoveDevice>),
    View(CM_REFRESH_DEVICE_MENU, CM_REFRESH_DEVICE_MENU, PrivilegeDesigner, ViewIs<CanRefreshDeviceMenu>,
         OnView<RefreshDeviceMenu>),
    View(CM_AUTO_DEFINE_DEVICES, CM_AUTO_DEFINE_DEVICES, PrivilegeSuperUser, ViewIs<CanAutoDefine>, AutoDefine),
    View(CM_AUTO_UP_REV_METERS, CM_AUTO_UP_REV_METERS, PrivilegeSuperUser, ViewIs<CanAutoUpRev>,
         OnView<AutoUpRevMeters>),
    View(CM_AUTO_NUMBER_DEVICES, CM_AUTO_NUMBER_DEVICES, PrivilegeSuperUser, ViewIs<CanAutoNumber>,
         OnView<AutoNumberDevices>),
    View(CM_DUMP_DEVICE_MENU_CATALOG, CM_DUMP_DEVICE_MENU_CATALOG, PrivilegeSuperUser, ViewIs<CanDumpDeviceMenu>,
         OnView<DumpDeviceMenu>),
    View(CM_COMPILE, CM_COMPILE, PrivilegeCloseView, nullptr, Compile),
    View(CM_ACTIVATE, CM_ACTIVATE, PrivilegeCloseView, nullptr, OnConfig<Activate>),
    View(CM_DEACTIVATE, CM_DEACTIVATE, PrivilegeCloseView, ConfigIs<IsActive>, OnConfig<Deactivate>),
    View(CM_COMPILE_RESULTS, CM_COMPILE_RESULTS, PrivilegeDesigner, ConfigIs<HasCompileResults>,
         OnConfig<ShowCompileResults>),
    // Focus is in the terminal's bar too (with FOCUSENABLED), where the frame enables it.
    AlsoWithoutView(View(CM_FOCUS, CM_FOCUS, PrivilegeCloseView, nullptr, OnConfig<Focus>)),
    View(CM_BREAK_LOCK, CM_BREAK_LOCK, PrivilegeCloseView, nullptr, OnConfig<BreakLock>),
    View(CM_CONTROL_MODE, CM_CONTROL_MODE, PrivilegeControlMode, nullptr, SetMode<MODE_GESTURE>),
    View(CM_WIRE_MODE, CM_WIRE_MODE, PrivilegeDesigner, nullptr, SetMode<MODE_WIRE>),
    View(CM_EDIT_MODE, CM_EDIT_MODE, PrivilegeDesigner, nullptr, SetMode<MODE_EDIT>),
    View(CM_PAINT_MODE, CM_PAINT_MODE, PrivilegeDesigner, nullptr, SetMode<MODE_PAINT>),
    View(CM_ZOOM_FIRST, CM_ZOOM_ROW_LAST, PrivilegeDesigner, IsZoomRow, CmZoomRow),
    // Items the Zoom popup drops when it opens.
    Other(CM_ZOOM_ROW_LAST + 1, CM_ZOOM_LAST, PrivilegeControlMode),
    View(CM_ALIGN_LEFT, CM_PACK_BOTTOM, PrivilegeDesigner, ViewCan<CanAlign>, Align),
    View(CM_GROUP, CM_GROUP, PrivilegeDesigner, ViewCan<CanGroup>, OnView<Group>),
    View(CM_UNGROUP, CM_UNGROUP, PrivilegeDesigner, ViewCan<CanUngroup>, OnView<Ungroup>),
    // The system menu's (the window's SysCommand), so no handler here: the focus to the next
    // window, and a block's window's Move and Size, which the platform carries out when they may
    // run (a configuration's window leaves them to the platform).
    Shows(View(CM_NEXT_WINDOW, CM_NEXT_WINDOW, kNone, HasNextViewWindow, nullptr)),
    Shows(View(CM_SYS_MOVE, CM_SYS_MOVE, kNone, IsViewMovable, nullptr)),
    Shows(View(CM_SYS_SIZE, CM_SYS_SIZE, kNone, IsViewSizeable, nullptr)),
    // The device library's items, the object classes' included, are a designer's.
    View(CM_AGAIN_FIRST, CM_OBJECT_LAST, PrivilegeDesigner, DeviceItemLive, DeviceItem),
    View(CM_DEVICE_FIRST, CM_DEVICE_LAST, PrivilegeDesigner, DeviceItemLive, DeviceItem),
    // The cinema bars have no privilege rules; the test console is the frame's.
    View(CM_CONNECT_TO_PROCESSOR, CM_CONNECT_TO_PROCESSOR, kNone, ConfigIs<CanConnectToProcessor>,
         OnCinema<ConnectToProcessor>),
    View(CM_DISCONNECT_FROM_PROCESSOR, CM_DISCONNECT_FROM_PROCESSOR, kNone, ConfigIs<CanDisconnectFromProcessor>,
         OnCinema<DisconnectFromProcessor>),
    View(CM_CINEMA_NEW, CM_CINEMA_NEW, kNone, ConfigIs<CanNewSettings>, OnCinema<NewSettings>),
    View(CM_CINEMA_OPEN, CM_CINEMA_OPEN, kNone, ConfigIs<CanOpenSettings>, OnCinema<OpenSettings>),
    View(CM_SAVE_TO_FILE, CM_SAVE_TO_FILE, kNone, ConfigIs<CanSaveSettingsToFile>, OnCinema<SaveSettingsToFile>),
    View(CM_SAVE_TO_FILE_AS, CM_SAVE_TO_FILE_AS, kNone, ConfigIs<CanSaveSettingsToFileAs>,
         OnCinema<SaveSettingsToFileAs>),
    View(CM_SAVE_TO_PROCESSOR, CM_SAVE_TO_PROCESSOR, kNone, ConfigIs<CanSaveToProcessor>,
         OnCinema<SaveToProcessor>),
    View(CM_SERIAL_PORT_SETUP, CM_SERIAL_PORT_SETUP, kNone, ConfigIs<CanSerialPortSetup>,
         OnCinema<SerialPortSetup>),
    View(CM_UPGRADE_FLASH, CM_UPGRADE_FLASH, kNone, ConfigIs<CanUpgradeFlash>, OnCinema<UpgradeFlash>),

    // ---- The frame's ----
    Frame(CM_PREFERENCES, CM_PREFERENCES, kNone, nullptr, CmPreferences),
    Frame(CM_SAVE_ALL, CM_SAVE_ALL, PrivilegeDesigner, nullptr, CmSaveAll),
    Shows(Frame(CM_SHOW_TERMINAL, CM_SHOW_TERMINAL, PrivilegeTerminal, nullptr, CmShowTerminal)),
    Frame(CM_OPEN_AND_COMPILE, CM_OPEN_AND_COMPILE, PrivilegeCloseView, nullptr, CmOpenAndCompile),
    Frame(CM_OPEN_AND_ACTIVATE, CM_OPEN_AND_ACTIVATE, PrivilegeCloseView, nullptr, CmOpenAndActivate),
    Frame(CM_SWITCH, CM_SWITCH, PrivilegeCloseView, nullptr, CmSwitch),
    Frame(CM_NEW, CM_NEW, PrivilegeDesigner, nullptr, CmNew),
    Frame(CM_OPEN, CM_OPEN, PrivilegeCloseView, nullptr, CmOpen),
    Frame(CM_RECENT_FILE1, CM_RECENT_FILE5, PrivilegeCloseView, RecentFileExists, CmOpenRecentFile),
    Frame(CM_AUTO_DEFINE_ALL, CM_AUTO_DEFINE_ALL, PrivilegeSuperUser, nullptr,
          [](CommandContext &, int) { AutoDefineAll(); }),
    // The user commands' operations ask their enablers again and do nothing without them.
    Frame(CM_LOG_ON, CM_LOG_ON, kNone, MayLogOn, OnOwner<LogOn>, S),
    Frame(CM_LOG_OFF, CM_LOG_OFF, kNone, LoggedOn, OnOwner<LogOff>, S),
    Frame(CM_CHANGE_PASSWORD, CM_CHANGE_PASSWORD, kNone, LoggedOnForPassword, OnOwner<ChangeCurrentPassword>, S),
    Frame(CM_EDIT_USER_LIST, CM_EDIT_USER_LIST, PrivilegeSupervisor, nullptr, OnOwner<EditUserList>, S),
    Frame(CM_EDIT_OPERATOR_PRIVILEGES, CM_EDIT_OPERATOR_PRIVILEGES, PrivilegeSupervisor, nullptr,
          OnOwner<EditOperatorPrivileges>, S),
    Frame(CM_SOUND_ENGINE_OPTIONS, CM_SOUND_ENGINE_OPTIONS, PrivilegeDesigner, nullptr, CmSoundEngineOptions),
    Frame(CM_USER_INTERFACE_OPTIONS, CM_USER_INTERFACE_OPTIONS, PrivilegeDesigner, nullptr, CmUserInterfaceOptions),
    Frame(CM_STARTUP_OPTIONS, CM_STARTUP_OPTIONS, PrivilegeSupervisor, nullptr, CmStartupOptions),
    Shows(Frame(CM_REPAINT, CM_REPAINT, PrivilegeControlMode, nullptr, CmRepaint)),
    Frame(CM_DIAGNOSTICS, CM_DIAGNOSTICS, PrivilegeDiagnostics, nullptr, CmRunDiagnostics),
    Shows(Frame(CM_HELP_CONTENTS, CM_HELP_USING_HELP, PrivilegeHelp, nullptr, CmHelp, S)),
    Shows(Frame(CM_ABOUT, CM_ABOUT, PrivilegeHelp, nullptr, CmAbout, S)),
    // The start-up chain runs once, whoever the start-up user is; posted later it does nothing.
    Frame(CM_START_CONNECT, CM_START_CONNECT, kNone, Starting, CmStartConnect, R, EditionBitFull),
    Frame(CM_START_LOAD_VIEWS, CM_START_LOAD_VIEWS, kNone, Starting, CmStartLoadViews, R, EditionBitFull),
    Frame(CM_START_READY, CM_START_READY, kNone, Starting, CmStartReady, R, EditionBitFull),
    Frame(CM_START_SOLVANTIC, CM_START_SOLVANTIC, kNone, Starting, CmStartSolvantic, R, EditionBitCinema),
    Frame(CM_EXIT, CM_EXIT, PrivilegeCloseApplication, nullptr, CmExit),
    Shows(Frame(CM_CASCADE_CHILDREN, CM_CASCADE_CHILDREN, PrivilegeControlMode, nullptr, CmArrangeWindows)),
    Shows(Frame(CM_TILE_CHILDREN, CM_TILE_CHILDREN, PrivilegeControlMode, nullptr, CmArrangeWindows)),
    Shows(Frame(CM_ARRANGE_ICONS, CM_ARRANGE_ICONS, PrivilegeControlMode, nullptr, CmArrangeWindows)),

    // ---- The frame's own system menu ----
    // The platform carries these out: the close asks the frame's CanClose (Close Application)
    // and waits while the console is busy. Size, Move and Maximize keep the state the platform
    // gives them.
    Shows(FrameSystem(CM_SYS_SIZE, CM_SYS_SIZE, kNone, true)),
    Shows(FrameSystem(CM_SYS_MOVE, CM_SYS_MOVE, kNone, true)),
    Shows(FrameSystem(CM_SYS_MAXIMIZE, CM_SYS_MAXIMIZE + 0xF, kNone, true)),
    // Close leaves the program as Exit does, by Exit's bit: a user who may not change anything
    // (a damaged user file's stand-in) still has the caption's close button. Minimize and
    // Restore have no bit of their own: bit 1, the rule in force for every such command.
    FrameSystem(CM_SYS_CLOSE, CM_SYS_CLOSE, PrivilegeCloseApplication),
    FrameSystem(CM_SYS_MINIMIZE, CM_SYS_MINIMIZE, PrivilegeControlMode),
    FrameSystem(CM_SYS_RESTORE, CM_SYS_RESTORE, PrivilegeControlMode),

    // ---- Other windows' ----
    // The terminal window's popup, which it carries and enables itself by these rows
    // (IsTerminalCommandEnabled, MayRunTerminalCommand): its own items need the settings bit;
    // Clear Buffer has no bit of its own, so bit 1.
    Other(CM_LOG_TO_FILE, CM_TEXT_FONT, PrivilegeTerminalSettings),
    Other(CM_CLEAR_BUFFER, CM_CLEAR_BUFFER, PrivilegeControlMode),
    // A view window's system menu, and a maximised child's in the frame's bar: the platform
    // carries these out (a configuration's window in the cinema edition beeps at Close, Minimize
    // and Restore). Minimize, Next Window, Close and Restore have no bit of their own: bit 1,
    // the rule in force for every such command. The maximise entry keeps its state.
    Other(CM_SYS_MINIMIZE, CM_SYS_MINIMIZE, PrivilegeControlMode),
    Shows(Other(CM_SYS_MAXIMIZE, CM_SYS_MAXIMIZE + 0xF, kNone, true)),
    Other(CM_SYS_NEXT_WINDOW, CM_SYS_NEXT_WINDOW, PrivilegeControlMode),
    Other(CM_SYS_CLOSE, CM_SYS_CLOSE, PrivilegeControlMode),
    Other(CM_SYS_RESTORE, CM_SYS_RESTORE, PrivilegeControlMode),
};

// Every other id: privilege bit 1, carried by nobody.
const Command kOtherCommand = Other(0, 0, PrivilegeControlMode);

const Command *Lookup(int id) {
    for (const Command &c : kCommands)
        if (id >= c.first && id <= c.last)
            return &c;
    return nullptr;
}

}  // namespace

const Command &FindCommand(int id) {
    const Command *c = Lookup(id);
    return c ? *c : kOtherCommand;
}

bool HasCommandRow(int id) { return Lookup(id) != nullptr; }

const Command &OtherCommandRule() { return kOtherCommand; }

const Command *CommandRowsBegin() { return std::begin(kCommands); }
const Command *CommandRowsEnd() { return std::end(kCommands); }
