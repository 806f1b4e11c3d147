// Server links over simulated servers: which links the command line makes, how a link dies,
// is retried and closes, and the call guard's hourglass.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/dpulink.h"
#include "engine/dpulink_testhooks.h"
#include "engine/dpustub.h"
#include "qv/rpcdpu.h"
#include "tests/engine/enginefixture.h"

namespace {

// A missing link reads as "(none)", so the tables below can expect an absent secondary link as
// plain text.
std::string NameOf(DpuLink *link) { return link ? link->Name() : "(none)"; }

// Whole lines are compared, so an expected line that carries a session handle must be built with
// that handle in it.
bool LogHas(SimCallLog &log, const std::string &line) {
    for (const std::string &l : log.lines())
        if (l == line)
            return true;
    return false;
}

}  // namespace

class Links : public EngineTest {};

TEST_F(Links, CommandLineNamesThePrimaryAndSecondaryLinks) {
    // The rows fix the parsing rules. The first port switch becomes the primary link and the
    // second the secondary, so /loc3 in the second row is dropped. Switches that name no port are
    // skipped, and with no port left the primary falls back to Loc1. In the last row the slash and
    // the dash stand alone before a space and loc2 has no mark of its own, which leaves loc4 as
    // the first port.
    struct Case {
        const char *line;
        const char *primary;
        const char *secondary;
    } cases[] = {
        {"", "Loc1", "(none)"},
        {"C:\\orvel.exe /loc2 -com1 /loc3", "loc2", "com1"},
        {"/restore /loc2", "loc2", "(none)"},
        {"/nosuchport", "Loc1", "(none)"},
        {"  /LOC1:host\t\t-loc2  ", "LOC1:host", "loc2"},
        {"/ - loc2 /loc4", "loc4", "(none)"},
    };
    for (const Case &c : cases) {
        // The name is kept as it was typed, capitals and host part included, which is why the row
        // with LOC1:host expects exactly that text.
        OpenDpuLinksFrom(c.line);
        DpuLink *a = nullptr, *b = nullptr;
        GetDpuLinks(&a, &b);
        EXPECT_EQ(NameOf(a), c.primary) << c.line;
        EXPECT_EQ(NameOf(b), c.secondary) << c.line;
        // The expectations above don't stop the test on a mismatch, so a null primary link must
        // not be followed here.
        if (a)
            EXPECT_FALSE(a->IsDead()) << c.line;
        CloseDpuLinks();
    }
}

TEST_F(Links, OpeningLogsOnAndClearsTheServersGroupsThenClosingLogsOffAndAsksTheServerToClose) {
    platform.commandLine = "orvel.exe /loc1 /loc2";
    OpenDpuLinks();
    DpuLink *a = nullptr, *b = nullptr;
    GetDpuLinks(&a, &b);
    ASSERT_TRUE(a && b);
    // Both links use the same program, yet the start is requested once per link, hence two equal
    // entries.
    EXPECT_EQ(platform.started, (std::vector<std::string>{"qvdpu.exe", "qvdpu.exe"}));
    EXPECT_NE(a->LogonHandle(), 0u);
    // The expected line is built from the handle the link holds, which ties the link's session to
    // the one the server gave out.
    EXPECT_TRUE(LogHas(Log(), "loc1 tio_logon -> " + std::to_string(a->LogonHandle())));
    EXPECT_TRUE(LogHas(Log(), "loc2 pcg_destroy all"));
    EXPECT_EQ(GetDpuLinkStatusPane(a), 6);
    EXPECT_EQ(GetDpuLinkStatusPane(b), 7);
    EXPECT_TRUE(bar.panes.empty()) << "an open link leaves its pane alone";
    EXPECT_NE(a->RetryAction(), nullptr);

    // The log is emptied so that lines[0] below is the first thing closing does, not something
    // left from opening.
    Log().Clear();
    CloseDpuLinks();
    auto lines = Log().lines();
    // This has to be fatal, because the next expectations index into the vector.
    ASSERT_GE(lines.size(), 4u);
    // rfind with position 0 is a prefix test; the handle that follows in the line is not compared.
    // The order matters too: the log-off comes before the groups are destroyed.
    EXPECT_EQ(lines[0].rfind("loc1 tio_logoff", 0), 0u);
    EXPECT_EQ(lines[1], "loc1 pcg_destroy all");
    EXPECT_EQ(platform.closed, (std::vector<uint8_t>{0, 0}));
    EXPECT_EQ(Pane(kPrimaryLinkPane).text, "");
    EXPECT_EQ(Pane(kSecondaryLinkPane).text, "");
    // Closing must also take the links' retry actions off the poll timer, or a later tick would
    // call into links that are gone.
    EXPECT_EQ(GetPollTimerState().actionCount, 0);
}

TEST_F(Links, TheStartClosesLinksLeftOpen) {
    OpenDpuLinksFrom("/loc1 /loc2");
    Log().Clear();
    // No CloseDpuLinks comes before this call: the start-up itself has to close both links and
    // remove their poll actions.
    DpuStubStartup();
    DpuLink *a = nullptr, *b = nullptr;
    GetDpuLinks(&a, &b);
    EXPECT_EQ(a, nullptr);
    EXPECT_EQ(b, nullptr);
    EXPECT_EQ(platform.closed.size(), 2u) << "each link asked its server to close";
    EXPECT_EQ(GetPollTimerState().actionCount, 0);
}

TEST_F(Links, OnlyTheLinkLossCodesMarkTheLinkDead) {
    struct Case {
        // Codes 16, 19 and 34 count as loss of the link. The other three are errors the server
        // reports while the link still works.
        QV_ERROR code;
        bool dies;
    } cases[] = {{16, true}, {19, true}, {34, true}, {145, false}, {129, false}, {39, false}};
    for (const Case &c : cases) {
        Log().Clear();
        OpenDpuLinksFrom("");
        DpuLink *a = nullptr;
        GetDpuLinks(&a, nullptr);
        ASSERT_TRUE(a);
        // Panes are cleared after opening, so the check for an empty bar in the surviving rows
        // sees just what HandleError wrote.
        bar.panes.clear();
        // The beep counter runs on over the rows, so each row compares the difference with its own
        // start.
        int beeps = platform.beeps;
        // HandleError hands back the code it was given whether or not the link dies, so a caller
        // can return its result directly.
        EXPECT_EQ(a->HandleError(static_cast<int32_t>(c.code)), static_cast<int32_t>(c.code));
        EXPECT_EQ(a->IsDead(), c.dies) << c.code;
        EXPECT_EQ(platform.beeps - beeps, c.dies ? 1 : 0) << c.code;
        if (c.dies) {
            EXPECT_EQ(Pane(kPrimaryLinkPane).text, "Loc1 Dead");
            EXPECT_EQ(Pane(kPrimaryLinkPane).highlight, 1);
            // A dead link answers 19 at once, without a word to the server.
            size_t before = Log().lines().size();
            QvdpuStatus s;
            EXPECT_EQ(DpuStub_info_getStatus(a, &s), QVE_INTERFACE_DISABLED);
            EXPECT_EQ(Log().lines().size(), before);
            EXPECT_EQ(platform.beeps - beeps, 1) << "an already dead link does not beep again";
        } else {
            EXPECT_TRUE(bar.panes.empty());
        }
        CloseDpuLinks();
    }
}

TEST_F(Links, AServerThatStopsAnsweringKillsTheLinkAndThePollBringsItBack) {
    // The clock in this test moves only by hand. With a poll time of 200, the steps of 100, 150
    // and 250 below place each tick before or after the moment a retry is due.
    SetIni("Orvel", "LinkPollTime", "200");
    OpenDpuLinksFrom("/loc1 /loc2");
    DpuLink *a = nullptr, *b = nullptr;
    GetDpuLinks(&a, &b);
    // Opening has already started servers, so the count is taken here and compared at the end to
    // show that polling adds none.
    size_t starts = platform.started.size();

    SetServerUp(false);
    QvdpuStatus s;
    EXPECT_EQ(DpuStub_info_getStatus(b, &s), QVE_NOT_RESPONDING);
    EXPECT_TRUE(b->IsDead());
    EXPECT_FALSE(a->IsDead()) << "each link finds out by its own calls";
    EXPECT_EQ(Pane(kSecondaryLinkPane).text, "loc2 Dead");

    // 100 of the 200 have passed, so this tick must leave the link alone and the last bar entry is
    // still the one from its death.
    platform.now += 100;
    PollTimerTick();
    EXPECT_TRUE(bar.history.back() == "7:loc2 Dead") << "not yet due";
    // Now 250 have passed and the retry runs. It fails, so the pane goes through Retry and ends at
    // Dead again; the passing Retry text can be found only in the history.
    platform.now += 150;
    PollTimerTick();
    EXPECT_EQ(Pane(kSecondaryLinkPane).text, "loc2 Dead") << "retried while the server is still away";
    EXPECT_NE(std::find(bar.history.begin(), bar.history.end(), "7:loc2 Retry"), bar.history.end());

    SetServerUp(true);
    // The failed attempt starts a new waiting time, so the clock must pass another 200 before the
    // next one.
    platform.now += 250;
    PollTimerTick();
    EXPECT_FALSE(b->IsDead());
    EXPECT_EQ(Pane(kSecondaryLinkPane).text, "");
    EXPECT_EQ(Pane(kSecondaryLinkPane).highlight, 0);
    EXPECT_EQ(DpuStub_info_getStatus(b, &s), 0);
    EXPECT_EQ(platform.started.size(), starts) << "the poll never starts a server";
    // Every wait cursor shown during the retries has to be taken down again, on the failing path
    // as well as on the successful one.
    EXPECT_EQ(platform.waitCursors, platform.restoredCursors);
}

namespace {

// A copy of the log is taken so that later calls, which add lines, don't change what is being
// checked.
std::vector<std::string> LogLines(SimCallLog &log) { return {log.lines().begin(), log.lines().end()}; }

// Lines are counted by prefix, so differing handles and results at their ends don't matter.
size_t CountStarting(const std::vector<std::string> &lines, const std::string &start) {
    return static_cast<size_t>(
        std::count_if(lines.begin(), lines.end(), [&](const std::string &l) { return l.rfind(start, 0) == 0; }));
}

const char kGreeting[] = "\nQVDPU simulated sound engine on loc1";

}  // namespace

// A server started in the place of the one the link logged on to, with no call failing in
// between: the link's next call, or its poll, logs on to the new one first, the pane saying so
// meanwhile, and the terminal reads the new session.
TEST_F(Links, AServerInTheOldOnesPlaceIsLoggedOnToAtTheNextCallOrPoll) {
    // A replaced server may be noticed by the poll or by the next call. In the third case the
    // server is gone without a successor, and the poll must then do nothing.
    enum How { ByPoll, ByCall, GoneByPoll };
    for (How how : {ByPoll, ByCall, GoneByPoll}) {
        SetIni("Orvel", "LinkPollTime", "200");
        OpenDpuLinksFrom("/loc1");
        DpuLink *a = nullptr;
        GetDpuLinks(&a, nullptr);
        ASSERT_TRUE(a);
        Log().Clear();
        // Opening may have written to the bar, and the exact comparison of the history further
        // down allows nothing but the new log-on's entries.
        bar.history.clear();
        if (how == GoneByPoll)
            SetServerUp(false);
        else
            ReplaceServer();
        QvdpuStatus s;
        if (how == ByCall) {
            EXPECT_EQ(DpuStub_info_getStatus(a, &s), 0);
        } else {
            // 250 is past the poll time of 200, so the link's action is due at this tick.
            platform.now += 250;
            PollTimerTick();
        }
        const std::vector<std::string> lines = LogLines(Log());
        if (how == GoneByPoll) {
            // No server is not another one: the next call finds the link lost.
            EXPECT_TRUE(bar.history.empty()) << bar.history[0];
            // The text after << is evaluated only when the expectation fails, so lines[0] is not
            // touched while the vector is empty.
            EXPECT_TRUE(lines.empty()) << lines[0];
            EXPECT_FALSE(a->IsDead());
            // The links are closed while the server is still away, so closing has to get by
            // without an answer. The server is brought back afterwards.
            CloseDpuLinks();
            SetServerUp(true);
            continue;
        }
        ASSERT_GE(lines.size(), 2u) << how;
        // The new session and the clearing of its groups must come before the waiting call, which
        // is therefore the last line in the log when a call found the change.
        EXPECT_EQ(lines[0].rfind("loc1 tio_logon -> ", 0), 0u) << how;
        EXPECT_EQ(lines[1], "loc1 pcg_destroy all") << how;
        if (how == ByCall)
            EXPECT_EQ(lines.back(), "loc1 info_getStatus");
        EXPECT_EQ(CountStarting(lines, "loc1 tio_logoff"), 0u) << "the new server never knew the old session";
        // The pane shows Retry and is then emptied; it doesn't pass through Dead, as no call
        // failed.
        EXPECT_EQ(bar.history, (std::vector<std::string>{"6:loc1 Retry", "6:"})) << how;
        EXPECT_FALSE(a->IsDead());
        EXPECT_TRUE(Sim().Engine().HasSession(a->LogonHandle()));
        char text[256];
        // n goes in as the room in the buffer, so it has to be set before each read.
        uint32_t n = sizeof text;
        EXPECT_EQ(DpuStub_tio_read(a, text, &n), 0);
        EXPECT_EQ(std::string(text).rfind(kGreeting, 0), 0u) << text;
        EXPECT_EQ(platform.waitCursors, platform.restoredCursors);
        CloseDpuLinks();
    }
}

// A session call answered 33 means the server no longer knows the session: a fresh log-on and
// the call once more. 33 from any other call is the server's answer, and a server that refuses
// the fresh session as well is not logged on to again and again.
TEST_F(Links, ASessionTheServerForgotIsLoggedOnAfreshAndTheCallMadeAgain) {
    // The three codes are what read, putchar and getStatus must return in every round, and logons
    // is the total over the whole row. In the second row six session calls are refused, yet one
    // fresh log-on is all that may follow.
    struct Case {
        const char *name;
        std::vector<std::string> switches;
        bool forget;
        int32_t readCode, putCode, statusCode;
        size_t logons;
    } cases[] = {
        {"forgotten", {}, true, 0, 0, 0, 1},
        {"every session refused", {"-fail=tio_read:33", "-fail=tio_putchar:33"}, false, 33, 33, 0, 1},
        {"33 from a status call", {"-fail=info_getstatus:33"}, false, 0, 0, 33, 0},
    };
    for (const Case &k : cases) {
        SimOptions o;
        ParseSimArguments(k.switches, &o);
        UseServer(o);
        OpenDpuLinksFrom("/loc1");
        DpuLink *a = nullptr;
        GetDpuLinks(&a, nullptr);
        ASSERT_TRUE(a);
        // The old handle is kept to show later that the link has moved to another session.
        const uint32_t first = a->LogonHandle();
        // The session is ended in the engine itself, behind the link's back, so the link still
        // holds a handle that the server no longer knows.
        if (k.forget)
            Sim().Engine().Logoff(first);
        Log().Clear();
        char text[256];
        // One round would show the recovery; the further rounds show that no more log-ons follow,
        // whether the calls now succeed or still fail.
        for (int i = 0; i < 3; ++i) {
            uint32_t n = sizeof text;
            EXPECT_EQ(DpuStub_tio_read(a, text, &n), k.readCode) << k.name;
            EXPECT_EQ(DpuStub_tio_putchar(a, 'x'), k.putCode) << k.name;
            // The greeting is expected from the first read alone, since that is the one that opens
            // the fresh session's output.
            if (i == 0 && k.forget)
                EXPECT_EQ(std::string(text).rfind(kGreeting, 0), 0u) << text;
        }
        QvdpuStatus s;
        EXPECT_EQ(DpuStub_info_getStatus(a, &s), k.statusCode) << k.name;
        const std::vector<std::string> lines = LogLines(Log());
        EXPECT_EQ(CountStarting(lines, "loc1 tio_logon"), k.logons) << k.name;
        EXPECT_FALSE(a->IsDead()) << k.name;
        if (k.forget) {
            EXPECT_NE(a->LogonHandle(), first);
            // The first attempt goes out with the old handle and gets 33. The caller doesn't see
            // that code, because the repeated call succeeded.
            EXPECT_EQ(lines[0], "loc1 tio_read handle=" + std::to_string(first) + " => 33");
            // All three characters must carry the new handle; 120 is the code of 'x'. None was
            // sent on the old session, as the read before them had already renewed it.
            EXPECT_EQ(CountStarting(lines, "loc1 tio_putchar handle=" + std::to_string(a->LogonHandle()) + " char=120"),
                      3u);
        }
        CloseDpuLinks();
    }
}

TEST_F(Links, ALinkWhoseServerWouldNotStartSaysSoAndIsNeitherRetriedNorClosed) {
    platform.startWorks = false;
    OpenDpuLinksFrom("/loc3");
    DpuLink *a = nullptr;
    GetDpuLinks(&a, nullptr);
    ASSERT_TRUE(a);
    EXPECT_TRUE(a->IsDead());
    EXPECT_TRUE(a->LaunchFailed());
    // Without a retry action the poll has nothing to run for this link, unlike a link that died
    // after its server was started.
    EXPECT_EQ(a->RetryAction(), nullptr);
    EXPECT_EQ(Pane(kPrimaryLinkPane).text, "loc3 Not Started");
    EXPECT_EQ(Pane(kPrimaryLinkPane).highlight, 1);
    EXPECT_TRUE(platform.localClients.empty());
    CloseDpuLinks();
    EXPECT_TRUE(platform.closed.empty());
    // Closing empties the pane of a link that had been open, but the message about the failed
    // start stays for the user to read.
    EXPECT_EQ(Pane(kPrimaryLinkPane).text, "loc3 Not Started");
}

TEST_F(Links, ARetryThatStartsTheServerAgainMayBringAnUnlaunchedLinkUp) {
    platform.startWorks = false;
    OpenDpuLinksFrom("");
    DpuLink *a = nullptr;
    GetDpuLinks(&a, nullptr);
    platform.startWorks = true;
    // The argument 1 asks for the server start as part of the retry. Since starting works now, the
    // launch failure is taken back and the pane is emptied.
    EXPECT_EQ(a->Retry(1), 1);
    EXPECT_FALSE(a->LaunchFailed());
    EXPECT_EQ(Pane(kPrimaryLinkPane).text, "");
}

TEST_F(Links, ARetryTickInsideTheServerStartsWaitDoesNotOpenTheLinkTwice) {
    SetIni("Orvel", "LinkPollTime", "200");
    OpenDpuLinksFrom("/loc1");
    DpuLink *a = nullptr;
    GetDpuLinks(&a, nullptr);
    SetServerUp(false);
    QvdpuStatus s;
    EXPECT_EQ(DpuStub_info_getStatus(a, &s), QVE_NOT_RESPONDING);
    ASSERT_TRUE(a->IsDead());
    SetServerUp(true);

    // The compile's refresh starts the server again; its wait runs the link's due retry tick.
    int ticks = 0;
    // The hook runs inside Retry, while it waits for the started server. Moving the clock by 250
    // makes the link's own retry due, so the tick would enter the same link a second time if
    // nothing held it back.
    platform.onAwait = [&] {
        platform.now += 250;
        PollTimerTick();
        ++ticks;
    };
    size_t clients = platform.localClients.size();
    Log().Clear();
    EXPECT_EQ(a->Retry(1), 1);
    // The hook refers to a local variable of this test, so it is removed before anything else can
    // wait.
    platform.onAwait = nullptr;
    EXPECT_EQ(ticks, 1);
    EXPECT_FALSE(a->IsDead());
    // Two opens would make two clients and two sessions, and the link could hold just one of them;
    // the other session would stay behind on the server.
    EXPECT_EQ(platform.localClients.size(), clients + 1) << "one client for one open";
    size_t logons = 0;
    for (const std::string &l : Log().lines())
        logons += l.rfind("loc1 tio_logon", 0) == 0;
    EXPECT_EQ(logons, 1u);
    EXPECT_EQ(Pane(kPrimaryLinkPane).text, "");

    // The handle the link holds at the end must be the one that is logged off, which shows the
    // link and the server agree on the session.
    uint32_t session = a->LogonHandle();
    Log().Clear();
    CloseDpuLinks();
    EXPECT_TRUE(LogHas(Log(), "loc1 tio_logoff handle=" + std::to_string(session)));
}

TEST_F(Links, ServerStartCanBeSwitchedOff) {
    SetIni("Orvel", "qvdpu_open", "off");
    OpenDpuLinksFrom("/loc1");
    EXPECT_TRUE(platform.started.empty());
    DpuLink *a = nullptr;
    GetDpuLinks(&a, nullptr);
    // Nothing was started, but the simulated server is there, so the link still opens: starting a
    // server and opening a link are separate steps.
    EXPECT_FALSE(a->IsDead());
}

TEST_F(Links, ThePortWithoutTransportIsRefusedWithoutAClient) {
    OpenDpuLinksFrom("/????");
    DpuLink *a = nullptr;
    GetDpuLinks(&a, nullptr);
    ASSERT_TRUE(a);
    EXPECT_TRUE(a->IsDead());
    // The pane says Dead and not Not Started, because this port has no server whose start could
    // fail.
    EXPECT_EQ(Pane(kPrimaryLinkPane).text, "???? Dead");
    int16_t v = 7;
    std::string text;
    EXPECT_EQ(DpuStub_prm_getvalue(a, 0x81000201, &v, &text), QVE_INTERFACE_DISABLED);
    EXPECT_EQ(a->Retry(0), 0);
    EXPECT_EQ(Pane(kPrimaryLinkPane).text, "???? Dead");
}

TEST_F(Links, ALogOnRefusalLeavesTheLinkDead) {
    SimOptions o;
    // The server starts and takes the call but refuses the log-on with 16. That is a dead link
    // without a launch failure, so it keeps its retry action.
    o.fails.push_back({"tio_logon", 16, -1});
    UseServer(o);
    OpenDpuLinksFrom("/loc1");
    DpuLink *a = nullptr;
    GetDpuLinks(&a, nullptr);
    EXPECT_TRUE(a->IsDead());
    EXPECT_FALSE(a->LaunchFailed());
    EXPECT_NE(a->RetryAction(), nullptr);
    EXPECT_EQ(Pane(kPrimaryLinkPane).text, "loc1 Dead");
}

TEST_F(Links, PollBufferSizeIsClampedAndReadOnce) {
    // An empty value gives the default 2048. Numbers are held between 16 and 16384, so 8 and -3
    // both become 16 and 500 passes unchanged.
    struct Case {
        const char *value;
        int32_t size;
    } cases[] = {{"", 2048}, {"8", 16}, {"100000", 16384}, {"500", 500}, {"-3", 16}};
    for (const Case &c : cases) {
        SetIni("Orvel", "PollBufferSize", c.value);
        DpuStubStartup();  // the start-up reads it
        EXPECT_EQ(GetPollBufferSize(), c.size) << c.value;
    }
    SetIni("Orvel", "PollBufferSize", "64");
    // The 16 comes from the last row of the table. The new value 64 is not seen because no
    // start-up has read it yet.
    EXPECT_EQ(GetPollBufferSize(), 16);
}

TEST_F(Links, TheHourglassComesAfterTheDelayAndGoesWithTheOutermostGuard) {
    SetIni("Orvel", "WaitTimeBeforeHourglass", "300");
    ReadDpuLinkSettings();
    DpuWaitCallback();
    EXPECT_EQ(platform.waitCursors, 0) << "no call in progress";
    {
        DpuCall outer;
        // The delay runs from the outermost guard. At the first callback 100 have passed, and
        // after the next step 350, which is over 300, although the inner guard alone has seen just
        // 250.
        platform.now += 100;
        {
            DpuCall inner;
            DpuWaitCallback();
            EXPECT_EQ(platform.waitCursors, 0);
            platform.now += 250;
            DpuWaitCallback();
            // A second callback past the delay must not put up another cursor, or one restore at
            // the end would not balance them.
            DpuWaitCallback();
            EXPECT_EQ(platform.waitCursors, 1);
        }
        // The inner guard has ended, but the outer call is still running, so the hourglass stays
        // and the depth falls from 2 to 1.
        EXPECT_EQ(platform.restoredCursors, 0);
        EXPECT_EQ(DpuCallDepthForTest(), 1);
    }
    EXPECT_EQ(platform.restoredCursors, 1);
    EXPECT_EQ(DpuCallDepthForTest(), 0);
}

TEST_F(Links, ZeroHourglassDelayShowsItAtTheFirstIdleCall) {
    SetIni("Orvel", "WaitTimeBeforeHourglass", "0");
    ReadDpuLinkSettings();
    // A guard must be alive for the callback to do anything, even with a delay of zero.
    DpuCall guard;
    DpuWaitCallback();
    EXPECT_EQ(platform.waitCursors, 1);
}

TEST_F(Links, PrivateIniLongReadsANumberOrTheFallback) {
    // The leading number is read with its sign and the text after it is ignored. A value with no
    // number at the front counts as missing and gives the fallback.
    SetIni("communications", "baud", "-19200 bits");
    SetIni("communications", "word", "fast");
    std::string ini = LocateIniFile();
    EXPECT_EQ(ReadPrivateIniLong("communications", "baud", 5, ini), -19200);
    EXPECT_EQ(ReadPrivateIniLong("communications", "word", 5, ini), 5);
    EXPECT_EQ(ReadPrivateIniLong("communications", "missing", 42, ini), 42);
    EXPECT_EQ(ReadSharedIniLong("communications", "baud", 5), -19200);
}
