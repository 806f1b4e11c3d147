// The journal against the stand-in DSP server: the lines reach its terminal output through the
// terminal window's link while a terminal window exists, and only then.
#include "tests/shell/shellfixture.h"

namespace {

TEST_F(SecurityTest, JournalReachesTheServersTerminalOnlyWhileATerminalWindowExists) {
    WatchJournal();
    Witness()->CloseTerminal();
    StartSecurity();  // no terminal window yet: the coming-up line is dropped
    GetUserList().push_back(std::make_unique<QvUser>("Alice Archer", QvPassword("Apple1"), LevelDesigner));
    Witness()->OpenTerminal();
    dialogs.logon.push_back({"alice", "wrong"});
    LogOn(nullptr);
    dialogs.logon.push_back({"alice", "Apple1"});
    LogOn(nullptr);
    Witness()->CloseTerminal();
    LogOff(nullptr);  // dropped
    // A terminal window that comes again takes the lines again.
    Witness()->OpenTerminal();
    dialogs.logon.push_back({"alice", "Apple1"});
    LogOn(nullptr);
    StopSecurity();
    EXPECT_EQ(Journal(), (std::vector<std::string>{"\nFailed log on attempt!", "\nAlice Archer - Logged ON",
                                                   "\nAlice Archer - Logged ON", "\n<<< System going down"}));
}

}  // namespace
