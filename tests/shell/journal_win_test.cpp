// The journal against the stand-in DSP server: the lines reach its terminal output while a
// terminal window exists, and only then.
#include "tests/shell/shellfixture.h"

#include "qv/rpcdpu.h"
#include "tests/support/serverprocess_win.h"

namespace {

// Stands in for the terminal window: while it exists the journal goes through its link.
QvdpuClient *g_terminalLink = nullptr;

bool ToTerminal(const std::string &text) {
    if (!g_terminalLink)
        return false;
    QV_ERROR e = 0;
    g_terminalLink->tio_putoutstr(text.c_str(), &e);
    return e == 0;
}

std::string ReadSession(QvdpuClient &c, uint32_t session) {
    std::string all;
    char buf[512];
    QV_ERROR e = 0;
    for (uint32_t n; (n = c.tio_read(session, buf, sizeof buf, &e)) > 0 && e == 0;)
        all.append(buf, n);
    return all;
}

TEST_F(SecurityTest, JournalReachesTheServersTerminalOnlyWhileATerminalWindowExists) {
    ServerProcess server("qvdpu.exe", "");
    ASSERT_TRUE(server.ok());
    ASSERT_NE(server.WaitRegistered(), nullptr);
    {
        QvdpuRIFCS link(0, 11);
        QV_ERROR e = 0;
        uint32_t session = link.tio_logon(&e);
        ASSERT_EQ(e, 0u);
        EXPECT_EQ(ReadSession(link, session), "QVDPU simulated sound engine on loc1\n");
        SetTerminalOutput(ToTerminal);

        StartSecurity();  // no terminal window yet: the coming-up line is dropped
        GetUserList().push_back(std::make_unique<QvUser>("Alice Archer", QvPassword("Apple1"), LevelDesigner));
        g_terminalLink = &link;
        dialogs.logon.push_back({"alice", "wrong"});
        LogOn(nullptr);
        dialogs.logon.push_back({"alice", "Apple1"});
        LogOn(nullptr);
        g_terminalLink = nullptr;  // the terminal window closes
        LogOff(nullptr);
        StopSecurity();

        EXPECT_EQ(ReadSession(link, session), "\nFailed log on attempt!\nAlice Archer - Logged ON");
        link.tio_logoff(session, &e);
    }
    server.Close();
    EXPECT_EQ(server.Wait(10000), 0u);
}

}  // namespace
