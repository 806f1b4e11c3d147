// Scripted faults, the call log, and the replies' bounds under arbitrary requests.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

#include "simharness.h"

namespace {

// Drives a console client against a simulated server inside the test process, checking that
// scripted failures, delays and deaths reach the caller, what the call log records, and that
// random requests stay in bounds. Switches are parsed into a SimOptions, a SimHarness is built
// from it, and clients taken from the harness make the calls. The harness keeps its own clock,
// sleep total and death count, so a delay or a death is a number to compare. A client call whose
// error word is already set does nothing, so the tests reset that word after an expected failure.
std::vector<std::string> Lines(const SimCallLog &log) {
    return std::vector<std::string>(log.lines().begin(), log.lines().end());
}

// Arbitrary arguments from a fixed seed, so that a failing run repeats.
class Draws {
public:
    uint32_t operator()() { return static_cast<uint32_t>(twister_()); }
    // Takes the draw modulo the list's length, so the list must not be empty: with five values, a
    // draw of 8 gives index 3. An rng() inside the list is drawn whether or not it is picked,
    // which keeps the number of draws per list constant.
    uint32_t Pick(std::initializer_list<uint32_t> values) {
        return *(values.begin() + (*this)() % values.size());
    }

private:
    std::mt19937 twister_{7};
};

// One arbitrary request: its drawn arguments, a buffer with 16 guard bytes past the room the
// request gives, and the error word the call leaves.
struct ArbitraryRequest {
    uint32_t id = 0;
    uint32_t handle = 0;
    uint32_t capacity = 0;
    // The guard bytes start at index `capacity`; requests must state `capacity` as their room,
    // never buf.size().
    std::vector<uint8_t> buf;
    QV_ERROR err = 0;
};

// Makes one of the requests (call `i` of the run), checking what its own results may be.
void MakeRequest(QvdpuClient &c, Draws &rng, ArbitraryRequest &q, int i) {
    switch (rng() % 9) {
    case 0: {
        // Goes in as the room offered and comes back as the bytes filled, so a copy is passed and
        // q.capacity stays intact for the guard check.
        uint32_t size = q.capacity;
        uint32_t n = c.pcg_read(q.handle, 1, q.capacity ? q.buf.data() : nullptr, &size, &q.err);
        if (!q.err) {
            EXPECT_LE(size, q.capacity);
            // An entry is six bytes of id and value followed by a NUL-terminated text, so an empty
            // text still takes 7 bytes. Three entries therefore need a size of at least 21.
            EXPECT_LE(n * 7, size);
        }
        break;
    }
    case 1: {
        uint32_t kind = rng() % 2;
        c.pcg_create(0, &kind, &q.err);
        break;
    }
    case 2: {
        uint32_t ids[4] = {q.id, 0x100, rng(), 0x101};
        // Gives 0 to 4, never more than the four ids in the array.
        uint32_t count = rng() % 5;
        c.pcg_addparms(q.handle, ids, &count, &q.err);
        break;
    }
    case 3:
        // 0x100 is 256, the handle a first logon returns, so some reads can hit a session opened
        // by the default case.
        c.tio_read(rng.Pick({0x100, 0x101, rng()}), q.buf.data(), q.capacity, &q.err);
        break;
    case 4: {
        QvdpuInfoHead head;
        head.buffer = q.capacity ? q.buf.data() : nullptr;
        head.capacity = q.capacity;
        c.info_get(rng.Pick({0, 1, 2, 4, 8, 0x100, 0x200, rng()}), &head, &q.err);
        break;
    }
    case 5: {
        char text[32];
        // Characters run from '0' to 'W' and none is NUL, so the text sent is 31 characters long.
        // The call may write the accepted text back into the same array, hence the length check
        // afterwards.
        for (char &ch : text)
            ch = static_cast<char>('0' + rng() % 40);
        text[31] = 0;
        c.prm_setstring(q.id, text, &q.err, 0, nullptr);
        EXPECT_LT(strnlen(text, sizeof text), kValueTextSize);
        break;
    }
    case 6: {
        uint32_t returned = 0;
        uint8_t in[8] = {static_cast<uint8_t>(rng()), 0, 0, 0, 1};
        // devctl hands its error back as the result and leaves q.err alone, so the caller's checks
        // on q.err cannot cover it and it is checked here.
        int32_t r = c.devctl(rng() % 4, rng() % 6, rng.Pick({0, 4, 8}), in, q.capacity,
                             q.buf.data(), &returned);
        EXPECT_NE(r, QVE_UNEXPECTED_RESPONSE) << "call " << i;
        EXPECT_LE(returned, q.capacity);
        break;
    }
    case 7:
        c.dgs_runTest(rng.Pick({1, 2, 4, 8, rng()}), rng() % 10, &q.err);
        break;
    default:
        c.tio_logon(&q.err);
        c.tio_putchar(0x100, static_cast<uint8_t>(rng()), &q.err);
        break;
    }
}

}  // namespace

TEST(SimFaults, ScriptedFailuresReachTheClientAsTheirCodes) {
    SimOptions o;
    // A switch reads call:code:count. Without a count the failure has no limit. The lower-case
    // info_getstatus still has to match info_getStatus.
    ParseSimArguments({"-fail=prm_getvalue:145:2", "-fail=devctl:45", "-fail=info_getstatus:16",
                       "-fail=tio_read:66"},
                      &o);
    SimHarness h(o);
    auto c = h.Client();
    char text[kValueTextSize];
    // The count of 2 is used up by the first two calls, so the third succeeds. Each pass needs a
    // fresh error word or the call would not be made.
    for (QV_ERROR expected : {145u, 145u, 0u}) {
        QV_ERROR e = 0;
        c->prm_getvalue(0x81000201, text, &e);
        EXPECT_EQ(e, expected);
    }
    EXPECT_EQ(c->devctl(2, 4, 0, nullptr, 0, nullptr, nullptr), 45);
    QV_ERROR e = 0;
    char buf[16];
    EXPECT_EQ(c->tio_read(1, buf, sizeof buf, &e), 0u);
    EXPECT_EQ(e, 66u);
    // A scripted lost link: the reply says 16, the link itself stays usable.
    e = 0;
    c->info_getStatus(&e);
    EXPECT_EQ(e, 16u);
    EXPECT_EQ(c->PendingError(), 0u);
}

TEST(SimFaults, SlowAnswersAndDeathInTheMiddleOfACall) {
    SimOptions o;
    ParseSimArguments({"-slow=info_get:40", "-die=cc_start:2"}, &o);
    SimHarness h(o);
    auto c = h.Client();
    QV_ERROR e = 0;
    QvdpuInfoHead head;
    c->info_get(0, &head, &e);
    c->info_get(0, &head, &e);
    c->info_getStatus(&e);
    // Two info_get calls at 40 each. The info_getStatus call adds nothing, so the switch matches
    // the whole name and not its beginning.
    EXPECT_EQ(h.slept, 80u);
    c->cc_start(0, &e);
    // The 2 in the switch means the second cc_start dies; the first must pass unharmed.
    EXPECT_EQ(h.deaths, 0);
    e = 0;
    c->cc_start(0, &e);
    EXPECT_EQ(h.deaths, 1);
    EXPECT_EQ(h.sim.log().lines().back(), "loc1 cc_start 0 => died");
}

// The terminal's read, left out of the log while it succeeds, is slowed and ended as every call is.
TEST(SimFaults, TheTerminalReadIsSlowedAndDiesAsTheSwitchesSay) {
    struct Case {
        std::vector<std::string> switches;
        uint32_t slept;
        int deaths;
    } cases[] = {
        {{"-slow=tio_read:30"}, 60, 0},
        {{"-slow=25"}, 50, 0},
        {{"-slow=info_get:40"}, 0, 0},
        {{"-die=tio_read:2"}, 0, 1},
    };
    for (const Case &k : cases) {
        SimOptions o;
        ParseSimArguments(k.switches, &o);
        SimHarness h(o);
        auto c = h.Client();
        QV_ERROR e = 0;
        uint32_t session = c->tio_logon(&e);
        // The logon is itself slowed by -slow=25 and is logged, so both records are cleared to
        // leave just the two reads.
        h.slept = 0;
        h.sim.log().Clear();
        char buf[64];
        for (int i = 0; i < 2; ++i) {
            e = 0;
            c->tio_read(session, buf, sizeof buf, &e);
        }
        EXPECT_EQ(h.slept, k.slept) << k.switches[0];
        EXPECT_EQ(h.deaths, k.deaths) << k.switches[0];
        const std::vector<std::string> log(h.sim.log().lines().begin(), h.sim.log().lines().end());
        // With -die=tio_read:2 the first read succeeds unlogged, so the death is the sole line. In
        // the other branch log[0] is evaluated only on failure, when the log is known to hold a
        // line.
        if (k.deaths)
            EXPECT_EQ(log, std::vector<std::string>{"loc1 tio_read handle=" + std::to_string(session) + " => died"});
        else
            EXPECT_TRUE(log.empty()) << k.switches[0] << ": " << log[0];
        EXPECT_TRUE(o.problems.empty()) << k.switches[0];
    }
}

TEST(SimFaults, CallLogNamesPortCallArgumentsAndErrors) {
    SimHarness h;
    // Clients 11 and 12 appear in the log as loc1 and loc2.
    auto a = h.Client(11);
    auto b = h.Client(12);
    QV_ERROR e = 0;
    uint32_t session = a->tio_logon(&e);
    a->pcg_destroy(0xFFFFFFFF, &e);
    a->cc_createAlg(0, 0x100, "GAIN\n2", nullptr, 0, &e);
    a->cc_compile(0, "C:\\v\\x.qvw", &e);
    char text[32] = "12";
    b->prm_setstring(0x101, text, &e, 0, nullptr);
    // The refused prm_setstring left 145 here; without the reset pcg_read would not be sent or
    // logged.
    e = 0;
    b->pcg_read(7, 1, nullptr, nullptr, &e);
    e = 0;
    QvdpuInfoHead head;
    a->info_get(0x100, &head, &e);
    a->devctl(2, 4, 0, nullptr, 0, nullptr, nullptr);
    a->tio_logoff(session, &e);
    // Handles are logged in decimal and parameter ids in hex. A newline in a text becomes \n and a
    // backslash \x5c, which keeps every call on one line.
    std::vector<std::string> expected = {
        "loc1 tio_logon -> 256",
        "loc1 pcg_destroy all",
        "loc1 cc_createAlg kind=0 id=0x00000100 text=\"GAIN\\n2\" conns=0",
        "loc1 cc_compile mode=0 name=\"C:\\x5cv\\x5cx.qvw\"",
        "loc2 prm_setstring id=0x00000101 text=\"12\" => 145",
        "loc2 pcg_read handle=7 capacity=0 => 129",
        "loc1 info_get what=0x100",
        "loc1 devctl device=2 op=4 in=0 out=0",
        "loc1 tio_logoff handle=256",
    };
    EXPECT_EQ(Lines(h.sim.log()), expected);
}

TEST(SimFaults, CallLogFileIsWrittenLineByLine) {
    std::string path = ::testing::TempDir() + "qvdpu_calls.log";
    SimOptions o;
    ParseSimArguments({"-log=" + path, "-nosuch"}, &o);
    {
        SimHarness h(o);
        auto c = h.Client();
        QV_ERROR e = 0;
        c->info_getStatus(&e);
        // Read while the harness is still alive, so a line must be in the file as soon as its call
        // is over. The bad switch is reported ahead of the first call.
        std::ifstream in(path);
        std::string first, second;
        std::getline(in, first);
        std::getline(in, second);
        EXPECT_EQ(first, "qvdpu bad switch: -nosuch");
        EXPECT_EQ(second, "loc1 info_getStatus");
    }
    std::remove(path.c_str());
}

TEST(SimFaults, ScriptFileAddsSwitches) {
    std::string path = ::testing::TempDir() + "qvdpu_script.txt";
    {
        // The inner scope closes the stream, so the whole script is on disk before it is parsed.
        std::ofstream out(path);
        out << "# demo\n-allmute=1\r\n\n-script=" << path << "\n-test=2:na\n";
    }
    SimOptions o;
    ParseSimSwitch("-script=" + path, &o);
    EXPECT_EQ(o.allMute, 1);
    // Tests are numbered from 1 in the switch and from 0 in the array. This line stands after the
    // self-reference, so parsing has to carry on past it.
    EXPECT_EQ(o.tests[1].result, 562u);
    EXPECT_FALSE(o.problems.empty());  // the script that names itself stops
    std::remove(path.c_str());
}

// Requests with arbitrary arguments, straight into the port block: the server never reports a
// lost link on its own and never answers beyond the room the request gave.
TEST(SimFaults, ArbitraryRequestsStayWithinTheirBounds) {
    SimHarness h;
    auto c = h.Client();
    Draws rng;
    QV_ERROR e = 0;
    c->cc_createAlg(0, 0x100, "PEAKMETER", nullptr, 0, &e);
    c->cc_compile(0, "x.qvw", &e);
    // Moves the simulated clock past the compile, so that cc_start and the requests after it meet
    // a built engine.
    h.now += 1000;
    c->cc_start(0, &e);
    for (int i = 0; i < 1500; ++i) {
        h.now += rng() % 300;
        ArbitraryRequest q;
        q.id = rng.Pick({0x101, 0x100, 0x81000201, rng(), 0x10F});
        q.handle = rng.Pick({1, 2, 3, 0xFFFFFFFF, rng()});
        // 6, 7 and 8 lie around the smallest change group entry of 7 bytes; 0 makes some requests
        // pass a null buffer.
        q.capacity = rng.Pick({0, 1, 6, 7, 8, 19, 20, 255, rng() % 4096});
        q.buf.assign(q.capacity + 16, 0xA5);
        MakeRequest(*c, rng, q, i);
        // Other error codes are legitimate answers to nonsense arguments and are let through.
        EXPECT_NE(q.err, 16u);
        EXPECT_NE(q.err, 19u);
        EXPECT_NE(q.err, 34u);
        // 10: a reply or block that broke its bounds, which the client caught.
        EXPECT_NE(q.err, static_cast<QV_ERROR>(QVE_UNEXPECTED_RESPONSE)) << "call " << i;
        // The bytes past the room given are never touched.
        for (size_t k = q.capacity; k < q.buf.size(); ++k)
            ASSERT_EQ(q.buf[k], 0xA5) << "call " << i;
    }
    EXPECT_EQ(c->PendingError(), 0u);
}
