// The commands of the frame and of the view windows: for each id the privilege bits its menu
// item needs, the state it depends on, how its handler refuses a user without the bits and the
// editions it belongs to. One function, JudgeCommand, reads the table: the menu enablers grey
// what it does not let run, and every handler asks it again before it runs, so a command that
// comes from an accelerator, a context menu or another program meets the same rule as the
// menu item.
#pragma once
#include <cstdint>
#include <string>

// Command ids of the frame and of the platform's MDI frame commands.
enum : int {
    kCmSaveAll = 100,
    kCmShowTerminal = 101,
    kCmOpenAndCompile = 102,
    kCmOpenAndActivate = 103,
    kCmSwitch = 104,
    kCmNew = 105,
    kCmOpen = 106,
    kCmRecentFile1 = 130,
    kCmRecentFile5 = 134,
    kCmAutoDefineAll = 205,
    kCmLogOn = 401,
    kCmLogOff = 402,
    kCmChangePassword = 403,
    kCmEditUserList = 404,
    kCmEditOperatorPrivileges = 405,
    kCmSoundEngineOptions = 501,
    kCmUserInterfaceOptions = 502,
    kCmStartupOptions = 503,
    kCmRepaint = 504,
    kCmDiagnostics = 505,
    kCmHelpContents = 700,
    kCmHelpDeviceReference = 701,
    kCmHelpSearch = 702,
    kCmHelpUsingHelp = 703,
    kCmAbout = 704,
    kCmPreferences = 809,
    kCmStartConnect = 900,
    kCmStartLoadViews = 901,
    kCmStartReady = 902,
    kCmStartSolvantic = 903,
    kCmExit = 24310,
    kCmCascadeChildren = 24361,
    kCmTileChildren = 24362,
    kCmArrangeIcons = 24364,
};

constexpr int kRecentFileCount = 5;

// Edition bits of a command.
enum : uint32_t { EditionBitFull = 1, EditionBitCinema = 2, EditionBitBoth = 3 };

// The state test of a command, beyond its privilege bits.
enum class CommandTest : uint8_t {
    None,
    RecentFile,       // the entry id - 130 exists
    CanLogOn,
    LoggedOn,
    LoggedOnForPassword,
    Starting,         // the start-up chain is running
    AlwaysEnabled,    // no privilege at all (the test console)
    Unchanged,        // the enabler leaves the item as it is
    // The view window's.
    CanUndo,
    CanCut,
    CanCopy,
    CanPaste,
    CanDelete,
    CanDuplicate,
    CanSelectAll,
    CanEditProperties,
    CanEditWindowProperties,
    CanDefineDevice,
    CanRemoveDevice,
    CanRefreshDeviceMenu,
    CanAutoDefine,
    CanAutoUpRev,
    CanAutoNumber,
    CanDumpDeviceMenu,
    IsActive,
    HasCompileResults,
    CanAlignPack,
    CanGroup,
    CanUngroup,
    HasNextWindow,
    IsMovable,
    IsSizeable,
    DeviceItem,   // the device library's answer for its item
    ZoomRow,      // the id is a row of the zoom table
    CinemaItem,   // the configuration's answer for a cinema command
    Count
};

// What the tests of the commands found; a window fills in the tests of the ids it asks about.
struct CommandState {
    bool test[static_cast<int>(CommandTest::Count)] = {};
    bool recentFile[kRecentFileCount] = {};  // recent-file entry n exists
    int32_t mode = 0;                        // the editor mode, for the ticks of 600-603
    bool Get(CommandTest t) const { return test[static_cast<int>(t)]; }
    void Set(CommandTest t, bool on) { test[static_cast<int>(t)] = on; }
};

// How a handler refuses a user without the bits of its command.
enum class Refusal : uint8_t {
    Report,   // ReportInsufficientPrivilege
    Silent,   // nothing happens, no message
};

// Rows carry the bits of the item's enabler; where the enabler names none, the bits under which
// the item is shown, and bit 1 for a command that has no bit of its own.
struct CommandInfo {
    int first, last;     // id range
    uint32_t bits;       // any of them lets the command run; 0: no bit is needed
    CommandTest test;
    Refusal refusal;
    uint32_t editions;
};

// What JudgeCommand decides for a command.
enum class Verdict : uint8_t {
    Run,
    Refuse,         // the user lacks the bits: the handler reports it
    RefuseSilently, // the user lacks the bits of a command that refuses without a word
    Ignore,         // the state does not allow it now, or another edition's command
};

// The row of an id: the view windows' commands, the frame's, then the rule for every other id.
const CommandInfo &FindCommand(int id);
// Whether the view window carries the command (the frame passes it on to the window).
bool IsViewCommand(int id);

// The one rule of every command, for a user whose level mask is `userMask` in `edition`
// (0 the console, 1 the cinema edition).
Verdict JudgeCommand(int id, uint32_t userMask, const CommandState &state, int edition);
// Whether the item of command `id` is enabled: JudgeCommand lets it run.
bool IsCommandEnabled(int id, uint32_t userMask, const CommandState &state, int edition = 0);
// Whether the item shows a check mark: the mode commands of the current mode.
bool IsCommandChecked(int id, const CommandState &state);
// Whether the command runs in the edition.
bool IsCommandOfEdition(int id, int edition);

// The guard every handler runs first: JudgeCommand for the current user in the running
// edition; a refusal for missing bits is reported as the row says. False when the handler
// must stop.
bool MayRunCommand(int id, const CommandState &state);
// The current user's level mask (0 without a current user).
uint32_t CurrentUserMask();

// The text of recent-file item `id` (130-134): "&", the number, a blank and the file name.
std::string RecentFileItemText(int id, const std::string &fileName);

// ---- The view window's commands ----

enum : int {
    kCmPrint = 110,
    kCmPrinterSetup = 111,
    kCmSave = 112,
    kCmSaveAs = 113,
    kCmCompile = 117,
    kCmActivate = 118,
    kCmDeactivate = 119,
    kCmCompileResults = 120,
    kCmFocus = 121,
    kCmBreakLock = 122,
    kCmDuplicate = 150,
    kCmSelectAll = 151,
    kCmProperties = 152,
    kCmWindowProperties = 153,
    kCmWindowPrepare = 154,
    kCmWindowUnprepare = 155,
    kCmDefineDevice = 201,
    kCmRemoveDevices = 202,
    kCmRefreshDeviceMenu = 203,
    kCmAutoDefineDevices = 204,
    kCmAutoUpRevMeters = 206,
    kCmAutoNumberDevices = 207,
    kCmDumpDeviceMenuCatalog = 208,
    kCmAgainFirst = 210,
    kCmAgainLast = 229,
    kCmLibraryFirst = 230,
    kCmLibraryLast = 249,
    kCmObjectFirst = 250,
    kCmObjectLast = 269,
    kCmGroup = 450,
    kCmUngroup = 451,
    kCmControlMode = 600,
    kCmWireMode = 601,
    kCmEditMode = 602,
    kCmPaintMode = 603,
    kCmZoomFirst = 625,
    kCmZoomRowLast = 634,  // 635-644 are items the zoom popup drops
    kCmAlignLeft = 650,
    kCmPackBottom = 657,
    kCmCinemaFirst = 801,
    kCmCinemaLast = 810,
    kCmNextWindow = 750,
    kCmDeviceFirst = 1100,
    kCmDeviceLast = 1999,
    kCmUndo = 24321,
    kCmCut = 24322,
    kCmCopy = 24323,
    kCmPaste = 24324,
    kCmDelete = 24325,
    kCmSysSize = 0xF000,
    kCmSysMove = 0xF010,
};


