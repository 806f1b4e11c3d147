// The frame's commands: for each id the privilege bits its menu item needs to be enabled,
// the bits its handler asks again, the editions it belongs to and the state it depends on.
// The menu enabler, the command handlers (reached from menus and accelerators alike) and the
// tests all read the table through IsCommandEnabled and CheckCommandPrivilege.
#pragma once
#include <cstdint>
#include <string>

// Command ids of the frame and of the platform's MDI frame commands.
enum : int {
    CmSaveAll = 100,
    CmShowTerminal = 101,
    CmOpenAndCompile = 102,
    CmOpenAndActivate = 103,
    CmSwitch = 104,
    CmNew = 105,
    CmOpen = 106,
    CmRecentFile1 = 130,
    CmRecentFile5 = 134,
    CmAutoDefineAll = 205,
    CmLogOn = 401,
    CmLogOff = 402,
    CmChangePassword = 403,
    CmEditUserList = 404,
    CmEditOperatorPrivileges = 405,
    CmSoundEngineOptions = 501,
    CmUserInterfaceOptions = 502,
    CmStartupOptions = 503,
    CmRepaint = 504,
    CmDiagnostics = 505,
    CmHelpContents = 700,
    CmHelpDeviceReference = 701,
    CmHelpSearch = 702,
    CmHelpUsingHelp = 703,
    CmAbout = 704,
    CmPreferences = 809,
    CmStartConnect = 900,
    CmStartLoadViews = 901,
    CmStartReady = 902,
    CmStartSolvantic = 903,
    CmExit = 24310,
    CmCascadeChildren = 24361,
    CmTileChildren = 24362,
    CmArrangeIcons = 24364,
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

// The text of recent-file item `id` (130-134): "&", the number, a blank and the file name.
std::string RecentFileItemText(int id, const std::string &fileName);
