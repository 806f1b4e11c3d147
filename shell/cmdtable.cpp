/*
 * Decides from one constant table whether a command's item is enabled and whether its handler may
 * run. FindCommand turns an id into a row; IsCommandEnabled then reads the row's enable bits and
 * state test, and CheckCommandPrivilege its handler bits and refusal. The two answers can differ:
 * Repaint needs a privilege to be enabled, yet its handler check lets everyone through. The user's
 * mask and the state are passed in, so nothing is remembered between calls.
 */
#include "shell/cmdtable.h"

#include "shell/user.h"

namespace {

constexpr uint32_t kDesigner = PrivilegeDesigner;
constexpr uint32_t kSuper = PrivilegeSuperUser;
constexpr uint32_t kSupervisor = PrivilegeSupervisor;

// Rows are searched in order; the first whose range holds the id decides.
const CommandInfo kCommands[] = {
    // The cinema enabler takes only the test console; the rest of its range falls through.
    {kCmPreferences, kCmPreferences, 0, CommandTest::AlwaysEnabled, 0, Refusal::None, EditionBitBoth},
    {kCmSaveAll, kCmSaveAll, kDesigner, CommandTest::None, kDesigner, Refusal::Report, EditionBitFull},
    {kCmShowTerminal, kCmShowTerminal, PrivilegeTerminal, CommandTest::None, 0, Refusal::None, EditionBitFull},
    {kCmOpenAndCompile, kCmSwitch, PrivilegeCloseView, CommandTest::None, PrivilegeCloseView, Refusal::Report,
     EditionBitFull},
    {kCmNew, kCmNew, kDesigner, CommandTest::None, kDesigner, Refusal::Report, EditionBitFull},
    {kCmOpen, kCmOpen, PrivilegeCloseView, CommandTest::None, PrivilegeCloseView, Refusal::Report, EditionBitFull},
    {kCmRecentFile1, kCmRecentFile5, PrivilegeCloseView, CommandTest::RecentFile, PrivilegeCloseView, Refusal::Report,
     EditionBitFull},
    {kCmAutoDefineAll, kCmAutoDefineAll, kSuper, CommandTest::None, 0, Refusal::None, EditionBitFull},
    {kCmLogOn, kCmLogOn, 0, CommandTest::CanLogOn, 0, Refusal::None, EditionBitBoth},
    {kCmLogOff, kCmLogOff, 0, CommandTest::LoggedOn, 0, Refusal::None, EditionBitBoth},
    {kCmChangePassword, kCmChangePassword, 0, CommandTest::LoggedOnForPassword, 0, Refusal::None, EditionBitBoth},
    {kCmEditUserList, kCmEditOperatorPrivileges, kSupervisor, CommandTest::None, 0, Refusal::None, EditionBitBoth},
    {kCmSoundEngineOptions, kCmUserInterfaceOptions, kDesigner, CommandTest::None, 0, Refusal::None, EditionBitFull},
    {kCmStartupOptions, kCmStartupOptions, kSupervisor, CommandTest::None, 0, Refusal::None, EditionBitFull},
    {kCmRepaint, kCmRepaint, PrivilegeControlMode, CommandTest::None, 0, Refusal::None, EditionBitBoth},
    {kCmDiagnostics, kCmDiagnostics, PrivilegeDiagnostics, CommandTest::None, 0, Refusal::None, EditionBitFull},
    {kCmHelpContents, kCmAbout, PrivilegeHelp, CommandTest::None, PrivilegeHelp, Refusal::Silent, EditionBitBoth},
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

// Both ends of a range belong to it: 103 lies in the row from 102 to 104. The lookup does not
// check the row's editions, and it always finds a row, because unlisted ids end at kOther.
const CommandInfo &FindCommand(int id) {
    for (const CommandInfo &c : kCommands)
        if (id >= c.first && id <= c.last)
            return c;
    // Windows uses the low four bits of a system command itself, so they are masked off before
    // comparing: 0xF032 becomes 0xF030 and matches, while 0xF012 becomes 0xF010 and goes on to
    // kOther.
    if ((static_cast<unsigned>(id) & ~0xFu) == 0xF030u)
        return kSystemMaximize;
    return kOther;
}

bool IsCommandEnabled(int id, uint32_t userMask, const CommandState &state) {
    const CommandInfo &c = FindCommand(id);
    // One shared bit is enough. A row with no enable bits gives false here, so such a row can be
    // enabled only by a test that ignores the bits.
    bool bits = (userMask & c.enableBits) != 0;
    switch (c.test) {
    case CommandTest::None:
        return bits;
    case CommandTest::RecentFile:
        // The index stays within the array because this test belongs only to the row for 130 to
        // 134: id 132 reads entry 2. The file must exist and the user must hold the privilege.
        return state.recentFile[id - kCmRecentFile1] && bits;
    case CommandTest::CanLogOn:
        return state.canLogOn;
    case CommandTest::LoggedOn:
        return state.loggedOn;
    case CommandTest::LoggedOnForPassword:
        return state.loggedOnForPassword;
    case CommandTest::AlwaysEnabled:
    case CommandTest::Unchanged:
        // The result is the same for both tests, so a caller that has to leave an item untouched
        // must look at the row's test itself.
        return true;
    }
    return false;
}

Refusal CheckCommandPrivilege(int id, uint32_t userMask) {
    const CommandInfo &c = FindCommand(id);
    // The user passes when the row asks nothing or when one of its handler bits is in the mask.
    // Without the needed bit, Save All gives Report and the help commands give Silent. Ids without
    // a row of their own pass here, since kOther refuses nobody.
    if (c.refusal == Refusal::None || (userMask & c.handlerBits) != 0)
        return Refusal::None;
    return c.refusal;
}

std::string RecentFileItemText(int id, const std::string &fileName) {
    // The number counts from 1, so id 130 gives "&1 " before the name and 134 gives "&5 ". In a
    // menu the ampersand makes the digit the item's access key.
    return "&" + std::to_string(id - kCmRecentFile1 + 1) + " " + fileName;
}
