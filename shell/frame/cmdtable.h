// The frame's commands: for each id the privilege bits its menu item needs to be enabled,
// the bits its handler asks again, the editions it belongs to and the state it depends on.
// The menu enabler, the command handlers (reached from menus and accelerators alike) and the
// tests all read the table through IsCommandEnabled and CheckCommandPrivilege.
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

// What an enabler needs besides the user's privilege mask.
struct CommandState {
    bool canLogOn = false;              // CanLogOn
    bool loggedOn = false;              // IsLoggedOn
    bool loggedOnForPassword = false;   // IsLoggedOnForPassword
    bool recentFile[kRecentFileCount] = {};  // recent-file entry n exists
};

// The state test of a command, beyond its privilege bits.
enum class CommandTest : uint8_t {
    None,
    RecentFile,       // the entry id - 130 exists
    CanLogOn,
    LoggedOn,
    LoggedOnForPassword,
    AlwaysEnabled,    // no privilege at all (the test console)
    Unchanged,        // the enabler leaves the item as it is
};

// How a handler refuses a user without its bits.
enum class Refusal : uint8_t {
    None,     // the handler asks nothing (or its own module asks)
    Report,   // ReportInsufficientPrivilege
    Silent,   // nothing happens, no message
};

struct CommandInfo {
    int first, last;        // id range
    uint32_t enableBits;    // any of them enables the item; 0 with CommandTest::None: never
    CommandTest test;
    uint32_t handlerBits;   // asked again by the handler (with `refusal`)
    Refusal refusal;
    uint32_t editions;
};

// The row of an id: the frame's own commands, then the rule for every other id (bit 1).
const CommandInfo &FindCommand(int id);

// Whether the item of command `id` is enabled for a user whose level mask is `userMask`.
bool IsCommandEnabled(int id, uint32_t userMask, const CommandState &state);

// What a handler does before it runs: Refusal::None when the user may go on.
Refusal CheckCommandPrivilege(int id, uint32_t userMask);

// Whether the command runs in the edition (0 the console, 1 the cinema edition).
bool IsCommandOfEdition(int id, int edition);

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
    kCmAlignLeft = 650,
    kCmPackBottom = 657,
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

// The state a view command's item depends on, beyond the user's bits.
enum class ViewCheck : uint8_t {
    None,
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
    DeviceItem,  // the device library's answer for its item
    Count
};

struct ViewCommandState {
    bool test[static_cast<int>(ViewCheck::Count)] = {};
    int32_t mode = 0;  // the editor mode, for the ticks of 600-603
    bool Get(ViewCheck t) const { return t == ViewCheck::None || test[static_cast<int>(t)]; }
    void Set(ViewCheck t, bool on) { test[static_cast<int>(t)] = on; }
};

struct ViewCommandInfo {
    int first, last;
    uint32_t enableBits;  // one of them is needed; 0: no bit is needed
    ViewCheck test;
    uint32_t handlerBits;
    Refusal refusal;
};

// The row of a view command, null for an id the view window leaves to the frame.
const ViewCommandInfo *FindViewCommand(int id);
// Whether the view window enables the item (only for ids FindViewCommand knows).
bool IsViewCommandEnabled(int id, uint32_t userMask, const ViewCommandState &state);
// Whether the item shows a check mark: the mode commands of the current mode.
bool IsViewCommandChecked(int id, const ViewCommandState &state);
Refusal CheckViewCommandPrivilege(int id, uint32_t userMask);
