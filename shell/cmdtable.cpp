#include "shell/cmdtable.h"

#include "shell/user.h"

namespace {

constexpr uint32_t kDesigner = PrivilegeDesigner;
constexpr uint32_t kSuper = PrivilegeSuperUser;
constexpr uint32_t kSupervisor = PrivilegeSupervisor;

// Rows are searched in order; the first whose range holds the id decides.
const CommandInfo kCommands[] = {
    // The cinema enabler takes only the test console; the rest of its range falls through.
    {CmPreferences, CmPreferences, 0, CommandTest::AlwaysEnabled, 0, Refusal::None, EditionBitBoth},
    {CmSaveAll, CmSaveAll, kDesigner, CommandTest::None, kDesigner, Refusal::Report, EditionBitFull},
    {CmShowTerminal, CmShowTerminal, PrivilegeTerminal, CommandTest::None, 0, Refusal::None, EditionBitFull},
    {CmOpenAndCompile, CmSwitch, PrivilegeCloseView, CommandTest::None, PrivilegeCloseView, Refusal::Report,
     EditionBitFull},
    {CmNew, CmNew, kDesigner, CommandTest::None, kDesigner, Refusal::Report, EditionBitFull},
    {CmOpen, CmOpen, PrivilegeCloseView, CommandTest::None, PrivilegeCloseView, Refusal::Report, EditionBitFull},
    {CmRecentFile1, CmRecentFile5, PrivilegeCloseView, CommandTest::RecentFile, PrivilegeCloseView, Refusal::Report,
     EditionBitFull},
    {CmAutoDefineAll, CmAutoDefineAll, kSuper, CommandTest::None, 0, Refusal::None, EditionBitFull},
    {CmLogOn, CmLogOn, 0, CommandTest::CanLogOn, 0, Refusal::None, EditionBitBoth},
    {CmLogOff, CmLogOff, 0, CommandTest::LoggedOn, 0, Refusal::None, EditionBitBoth},
    {CmChangePassword, CmChangePassword, 0, CommandTest::LoggedOnForPassword, 0, Refusal::None, EditionBitBoth},
    {CmEditUserList, CmEditOperatorPrivileges, kSupervisor, CommandTest::None, 0, Refusal::None, EditionBitBoth},
    {CmSoundEngineOptions, CmUserInterfaceOptions, kDesigner, CommandTest::None, 0, Refusal::None, EditionBitFull},
    {CmStartupOptions, CmStartupOptions, kSupervisor, CommandTest::None, 0, Refusal::None, EditionBitFull},
    {CmRepaint, CmRepaint, PrivilegeControlMode, CommandTest::None, 0, Refusal::None, EditionBitBoth},
    {CmDiagnostics, CmDiagnostics, PrivilegeDiagnostics, CommandTest::None, 0, Refusal::None, EditionBitFull},
    {CmHelpContents, CmAbout, PrivilegeHelp, CommandTest::None, PrivilegeHelp, Refusal::Silent, EditionBitBoth},
    {CmStartConnect, CmStartReady, PrivilegeControlMode, CommandTest::None, 0, Refusal::None, EditionBitFull},
    {CmStartSolvantic, CmStartSolvantic, PrivilegeControlMode, CommandTest::None, 0, Refusal::None,
     EditionBitCinema},
    {CmExit, CmExit, PrivilegeCloseApplication, CommandTest::None, PrivilegeCloseApplication, Refusal::Report,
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
        return state.recentFile[id - CmRecentFile1] && bits;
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

std::string RecentFileItemText(int id, const std::string &fileName) {
    return "&" + std::to_string(id - CmRecentFile1 + 1) + " " + fileName;
}
