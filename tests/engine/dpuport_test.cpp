// The port table, the server start and auto-close rules and the client factory.
#include <gtest/gtest.h>

#include "engine/dpuport.h"
#include "qv/rpcdpu.h"
#include "tests/engine/enginefixture.h"

TEST(PortTable, LinkNamesFindTheirRows) {
    struct Case {
        const char *name;
        int index;
    } cases[] = {
        {"Loc1", 11}, {"loc1", 11}, {"LOC1:anything", 11}, {"loc10", 20}, {"xloc1", 11},
        {"com1", 1},  {"com10", 10}, {"alt2", 22},        {"ALT10", 30}, {"net3", 33},
        {"net20", 50}, {"????", 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FindPortIndex(c.name), c.index) << c.name;
}

TEST(PortTable, UnknownNamesAreABadConnectionSpecification) {
    // Each name just misses a rule: two characters in front instead of one, a number past loc10,
    // no number at all, and nothing.
    for (const char *name : {"nosuch", "xxloc1", "loc11", "loc", ""}) {
        try {
            ValidatePortName(name);
            // This is reached only if nothing was thrown. It records the failure and lets the loop
            // go on to the other names.
            ADD_FAILURE() << name;
        } catch (const Qverror &e) {
            EXPECT_EQ(e.code, QVE_BAD_CONNECTION);
            EXPECT_EQ(e.text, std::string("bad connection specification: ") + name);
        }
    }
}

TEST(PortTable, RowsAndHosts) {
    EXPECT_EQ(GetPortCount(), 51);
    EXPECT_EQ(GetPortName(22), "alt2");
    EXPECT_EQ(GetPortAlternate(22), 1);
    // Units count from zero within their kind, so alt2 is unit 1 and net20, in the last row 50, is
    // unit 19.
    EXPECT_EQ(GetPortUnit(22), 1);
    EXPECT_EQ(GetPortKindAt(50), kPortNet);
    EXPECT_EQ(GetPortUnit(50), 19);
    EXPECT_EQ(GetPortName(51), "????");
    EXPECT_EQ(GetPortName(-1), "????");
    EXPECT_EQ(GetPortKind("LOC3:x"), kPortLocal);
    EXPECT_EQ(GetPortAlternate("loc3"), 0);
    EXPECT_EQ(GetPortKind("com4"), kPortCom);
    EXPECT_EQ(GetPortHost("loc1:dsp7"), "dsp7");
    // A missing colon and a colon with nothing after it are the same error.
    for (const char *name : {"loc1", "loc1:"}) {
        try {
            GetPortHost(name);
            ADD_FAILURE() << name;
        } catch (const Qverror &e) {
            EXPECT_EQ(e.code, QVE_BAD_CONNECTION);
            EXPECT_NE(e.text.find("No Host Specified"), std::string::npos);
        }
    }
}

class ServerStart : public EngineTest {};

TEST_F(ServerStart, OnlyLocalPortsStartTheirServerAndWaitForIt) {
    StartDpuServer("loc1");
    StartDpuServer("alt2");
    StartDpuServer("com1");
    StartDpuServer("net3");
    StartDpuServer("????");
    EXPECT_EQ(platform.started, (std::vector<std::string>{"qvdpu.exe", "qvdpub.exe -DPUB"}));
    EXPECT_EQ(platform.awaited, (std::vector<uint8_t>{0, 1}));
}

TEST_F(ServerStart, AFailedStartIsNotResponding) {
    platform.startWorks = false;
    try {
        StartDpuServer("loc2");
        FAIL();
    } catch (const Qverror &e) {
        EXPECT_EQ(e.code, QVE_NOT_RESPONDING);
    }
    // The wait must be skipped when the start failed, as there is no server to wait for.
    EXPECT_TRUE(platform.awaited.empty());
}

TEST_F(ServerStart, AutoCloseAsksTheServerOfTheLinksSideUnlessAClientIsLeft) {
    // serverSide is the side whose server is running, and closed lists the sides asked to close.
    // Nothing is asked when AutoClose is off, when a client window is left, when the port is not
    // local or when the other side's server is the one running. A disabled main window gives a
    // warning in place of the request.
    struct Case {
        const char *name;
        const char *autoClose;
        std::vector<std::string> windows;
        uint8_t serverSide;
        bool enabled;
        std::vector<uint8_t> closed;
        size_t warnings;
    } cases[] = {
        {"loc1", "", {"Shell_TrayWnd", "DPUmainWindow"}, 0, true, {0}, 0},
        {"loc1", "off", {}, 0, true, {}, 0},
        {"loc1", "", {"QvRPCmainWindow"}, 0, true, {}, 0},
        {"loc1", "", {"QvFrameWindow"}, 0, true, {}, 0},
        {"loc1", "", {"QvCCPmainWindow"}, 0, true, {}, 0},
        {"loc1", "", {"QvVORNmainWindow"}, 0, true, {}, 0},
        {"loc1", "", {"qvframewindow"}, 0, true, {0}, 0},  // class names compare exactly
        {"loc1", "", {}, 0, false, {}, 1},
        {"com1", "", {}, 0, true, {}, 0},
        {"alt3", "", {}, 1, true, {1}, 0},
        {"alt3", "", {}, 0, true, {}, 0},  // only the primary server runs: not this link's
    };
    for (const Case &c : cases) {
        SetIni("QVDPU", "AutoClose", c.autoClose);
        platform.windows = c.windows;
        platform.serverSide = c.serverSide;
        platform.server.enabled = c.enabled;
        // Both lists are emptied for each row, since the expected values cover that row's call
        // alone.
        platform.closed.clear();
        platform.warnings.clear();
        AutoCloseDpuServer(nullptr, c.name);
        EXPECT_EQ(platform.closed, c.closed) << c.name << " " << c.autoClose;
        EXPECT_EQ(platform.warnings.size(), c.warnings) << c.name;
    }
    // This call builds on what the last row left: no client windows, AutoClose empty, side 0 and
    // no warnings. It therefore yields exactly one, whose text can be checked.
    platform.server.enabled = false;
    AutoCloseDpuServer(nullptr, "loc1");
    ASSERT_EQ(platform.warnings.size(), 1u);
    EXPECT_EQ(platform.warnings[0], "Cannot close QVDPU application. Main window disabled");
}

TEST_F(ServerStart, FactoryBuildsTheTransportOfThePortKind) {
    EXPECT_EQ(CreateDpuClient("????", "????", nullptr), nullptr);
    try {
        CreateDpuClient("net3", "net3", nullptr);
        FAIL();
    } catch (const Qverror &e) {
        EXPECT_EQ(e.code, QVE_BAD_CONNECTION);
        EXPECT_NE(e.text.find("net3"), std::string::npos);
    }
    std::unique_ptr<QvdpuClient> a(CreateDpuClient("loc3", "loc3", nullptr));
    std::unique_ptr<QvdpuClient> b(CreateDpuClient("alt2", "alt2", nullptr));
    // Each pair is the server side and the row in the port table, so loc3 gives 0 and 13, and alt2
    // gives 1 and 22.
    EXPECT_EQ(platform.localClients,
              (std::vector<std::pair<uint8_t, uint32_t>>{{0, 13}, {1, 22}}));
    std::unique_ptr<QvdpuClient> c(CreateDpuClient("com2", "com2", nullptr));
    SetIni("communications", "timeout", "7000");
    std::unique_ptr<QvdpuClient> d(CreateDpuClient("com2", "com2", nullptr));
    // The timeout is read when the client is made: the first has the default of 15000, and the
    // setting written between the two reaches just the second.
    EXPECT_EQ(platform.serialClients, (std::vector<std::string>{"com2@15000", "com2@7000"}));
}
