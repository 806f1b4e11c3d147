// The simulated engine through the console's own client over the loopback.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <vector>

#include "qv/qvfs.h"
#include "simharness.h"

namespace {

// The low byte is left free for the parameter number: kGain | 3 is parameter 3 of this algorithm,
// while kGain alone names the algorithm and is no parameter.
constexpr uint32_t kGain = 0x00000100;   // algorithm 1, channel 0
constexpr uint32_t kMeter = 0x00000200;  // algorithm 2

// One change as a group read reports it, unpacked from the byte stream by Records().
struct Record {
    uint32_t id;
    int16_t value;
    std::string text;
};

// Unpacks the records of a group read. Each has a 4-byte id and a 2-byte signed value, low byte
// first, then the text with its closing zero. The shortest record is therefore 7 bytes, and one
// with the text "78" takes 9.
std::vector<Record> Records(const uint8_t *buffer, uint32_t used, uint32_t count) {
    std::vector<Record> out;
    uint32_t at = 0;
    for (uint32_t i = 0; i < count && at + 7 <= used; ++i) {
        Record r;
        // The top byte is widened before its shift: ids such as 0x81000201 have the high bit set,
        // which would not fit a signed int.
        r.id = buffer[at] | buffer[at + 1] << 8 | buffer[at + 2] << 16 |
               static_cast<uint32_t>(buffer[at + 3]) << 24;
        r.value = static_cast<int16_t>(buffer[at + 4] | buffer[at + 5] << 8);
        const char *t = reinterpret_cast<const char *>(buffer + at + 6);
        // The search for the closing zero stops at the end of the used bytes, so a text without
        // one cannot lead past them.
        r.text.assign(t, strnlen(t, used - at - 6));
        at += 7 + static_cast<uint32_t>(r.text.size());
        out.push_back(r);
    }
    // The records must fill the used bytes exactly. A record cut short, or a count that does not
    // match the size, leaves a difference here.
    EXPECT_EQ(at, used);
    return out;
}

// Gives each test a fresh simulated engine and a client on its default port. Time is the harness's
// own counter, so phases end when a test moves it on, not by sleeping. A test that needs scripted
// options builds a second harness, whose clock it must advance itself, since Wait() moves only
// this one.
class EngineTest : public ::testing::Test {
protected:
    void Wait(uint32_t ms) { h.now += ms; }
    // Decompiles, creates the algorithms, compiles and starts, as the compile's steps do.
    void CompileAndStart(const std::vector<std::pair<uint32_t, const char *>> &algs,
                         const char *name = "C:\\views\\hall.qvw") {
        QV_ERROR e = 0;
        c->cc_decompile(0, &e);
        Wait(1000);
        for (const auto &a : algs)
            c->cc_createAlg(0, a.first, a.second, nullptr, 0, &e);
        c->cc_compile(0, name, &e);
        Wait(1000);
        c->cc_start(0, &e);
        Wait(1000);
        ASSERT_EQ(e, 0u);
    }
    std::vector<Record> Read(uint32_t group, uint32_t capacity = 2048, QV_ERROR *err = nullptr) {
        // The filling makes bytes the engine did not write stand out; zeros could pass for the end
        // of a text.
        std::vector<uint8_t> buf(capacity, 0xEE);
        // Goes in as the room in the buffer and comes back as the bytes used, which is what
        // Records() needs.
        uint32_t size = capacity;
        QV_ERROR own = 0;
        // Without an err from the caller, the error goes to a local variable and is not checked; a
        // test that cares about it passes its own.
        uint32_t n = c->pcg_read(group, 1, buf.data(), &size, err ? err : &own);
        EXPECT_LE(size, capacity);
        return Records(buf.data(), size, n);
    }
    QvdpuInfoHead Info(uint32_t what, std::vector<uint8_t> *entries, uint32_t capacity = 256,
                       QV_ERROR *err = nullptr) {
        // The head points into this vector, so the caller must keep it unchanged until the entries
        // are read.
        entries->assign(capacity, 0);
        QvdpuInfoHead head;
        // A capacity of 0 asks for the status in the head alone, with no entries.
        head.buffer = capacity ? entries->data() : nullptr;
        head.capacity = capacity;
        QV_ERROR own = 0;
        c->info_get(what, &head, err ? err : &own);
        return head;
    }
    // The entries of an information record by tag.
    static std::map<int, std::string> Entries(const QvdpuInfoHead &head,
                                              const std::vector<uint8_t> &buf) {
        // Each entry is a tag byte followed by a text with its closing zero. If a tag comes twice,
        // the later text replaces the earlier one.
        std::map<int, std::string> out;
        size_t at = 0;
        for (uint32_t i = 0; i < head.count && at < buf.size(); ++i) {
            int tag = buf[at];
            const char *t = reinterpret_cast<const char *>(&buf[at + 1]);
            size_t n = strnlen(t, buf.size() - at - 1);
            out[tag] = std::string(t, n);
            // The 2 stands for the tag and the closing zero: "Compile complete" has 16 characters
            // and takes 18 bytes.
            at += n + 2;
        }
        return out;
    }

    // The harness stands before the client because the client is made from it, and members are
    // destroyed in reverse order, so the engine outlives its client.
    SimHarness h;
    std::unique_ptr<QvdpuRIFCB> c = h.Client();
};

}  // namespace

TEST_F(EngineTest, ParametersOfCreatedAlgorithmsAreKnownAndTextsStayWithin13Bytes) {
    CompileAndStart({{kGain, "GAIN"}});
    struct {
        uint32_t id;
        QV_ERROR err;
    } cases[] = {
        {kGain | 1, 0},       {kGain | 0xFF, 0},    {0x81000201, 0}, {0x81000301, 0},
        {kGain, 145},         {0x00000301, 145},    {0x40400101, 145}, {0, 145},
    };
    for (const auto &k : cases) {
        char text[kValueTextSize];
        // The buffer starts without any zero byte, so the length check below proves that the call
        // closed the text, even where it answers with an error.
        std::memset(text, 'x', sizeof text);
        QV_ERROR e = 0;
        c->prm_getvalue(k.id, text, &e);
        EXPECT_EQ(e, k.err) << std::hex << k.id;
        EXPECT_LT(strnlen(text, sizeof text), sizeof text) << std::hex << k.id;
    }
    char text[kValueTextSize] = {};
    QV_ERROR e = 0;
    EXPECT_EQ(c->prm_getvalue(0x81000301, text, &e), 1);  // follow engine A
    EXPECT_EQ(c->prm_getvalue(0x81000201, text, &e), 0);  // not muted
    // The value travels as 16 unsigned bits: -12 is sent as 0xFFF4 and must come back with its
    // sign.
    EXPECT_EQ(c->prm_setvalue(kGain | 3, static_cast<uint16_t>(-12), text, &e, 0, nullptr), -12);
    EXPECT_STREQ(text, "-12");
    EXPECT_EQ(c->prm_getvalue(kGain | 3, text, &e), -12);
    EXPECT_EQ(e, 0u);
}

TEST_F(EngineTest, SetStringStoresTheLeadingNumberOrTheText) {
    CompileAndStart({{kGain, "GAIN"}});
    struct {
        const char *sent;
        int16_t value;
        const char *text;
    } cases[] = {
        {"42", 42, "42"},           {"  -7dB", -7, "-7"},  {"+5", 5, "5"},
        {"99999", 32767, "32767"},  {"-99999", -32768, "-32768"},
        {"Bypass", 0, "Bypass"},
        {"0123456789abcdef", 32767, "32767"},  // only 12 characters arrive
    };
    // A leading number wins, blanks before it and letters after it are dropped, and it is held
    // within 16 signed bits. A text without a number is kept as it is with the value 0. The last
    // row arrives as 0123456789ab, whose number 123456789 is held at 32767.
    for (const auto &k : cases) {
        char buf[32] = {};
        // The same buffer carries the text in and the stored text out. Copying one byte less than
        // its size keeps the closing zero from the initialization.
        std::strncpy(buf, k.sent, sizeof buf - 1);
        QV_ERROR e = 0;
        int16_t v = c->prm_setstring(kGain | 1, buf, &e, 0, nullptr);
        EXPECT_EQ(e, 0u) << k.sent;
        EXPECT_EQ(v, k.value) << k.sent;
        EXPECT_STREQ(buf, k.text) << k.sent;
    }
    char buf[32] = "5";
    QV_ERROR e = 0;
    // No algorithm was created under this id, so the text is refused like a value would be.
    c->prm_setstring(0x7000101, buf, &e, 0, nullptr);
    EXPECT_EQ(e, 145u);
}

TEST_F(EngineTest, ChangeGroupReportsEachChangeOnceInWholeRecords) {
    CompileAndStart({{kGain, "GAIN"}});
    QV_ERROR e = 0;
    uint32_t kind = 0;
    uint32_t g = c->pcg_create(0, &kind, &e);
    ASSERT_NE(g, 0u);
    uint32_t ids[] = {kGain, 0x00000900};  // the algorithm's id stands for its parameters
    uint32_t count = 2;
    // The count goes in as the number of ids and comes back as the number taken. One bad id sets
    // the error but does not keep the good ones out.
    c->pcg_addparms(g, ids, &count, &e);
    EXPECT_EQ(e, 145u);  // the unknown id is left out
    EXPECT_EQ(count, 1u);

    // After the add every parameter of the algorithm is reported once.
    std::vector<Record> first = Read(g);
    EXPECT_EQ(first.size(), kParamsPerAlgorithm);
    EXPECT_TRUE(Read(g).empty());

    e = 0;
    // Two changes of one parameter between reads make one record with the latest value: 78 is
    // reported, 77 is not.
    c->prm_setvalue(kGain | 2, 77, nullptr, &e, 0, nullptr);
    c->prm_setvalue(kGain | 2, 78, nullptr, &e, 0, nullptr);
    c->prm_setvalue(kGain | 4, 4, nullptr, &e, 0, nullptr);
    std::vector<Record> changes = Read(g);
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].id, kGain | 2);
    EXPECT_EQ(changes[0].value, 78);
    EXPECT_EQ(changes[0].text, "78");

    // A small buffer takes whole records only; the rest stays pending.
    c->pcg_invalidate(g, &e);
    size_t total = 0;
    // The bound ends the loop even if the engine kept reporting the same records.
    for (int round = 0; round < 20; ++round) {
        std::vector<Record> part = Read(g, 20);
        // Three records need at least 3 * 7 = 21 bytes, so a buffer of 20 holds two at most.
        EXPECT_LE(part.size(), 2u);
        total += part.size();
        if (part.empty())
            break;
    }
    // The parts add up to the full set: what did not fit was neither lost nor sent twice.
    EXPECT_EQ(total, kParamsPerAlgorithm);

    // A read without a buffer drops what is pending.
    c->pcg_invalidate(g, &e);
    uint32_t size = 0;
    EXPECT_EQ(c->pcg_read(g, 1, nullptr, &size, &e), 0u);
    EXPECT_TRUE(Read(g).empty());
    EXPECT_EQ(e, 0u);
}

TEST_F(EngineTest, GroupHandlesAndTheirErrors) {
    QV_ERROR e = 0;
    uint32_t kind = 1;
    uint32_t a = c->pcg_create(0, &kind, &e);
    EXPECT_EQ(kind, 1u);  // echoed
    uint32_t b = c->pcg_create(0, &kind, &e);
    EXPECT_NE(a, 0u);
    EXPECT_NE(a, b);
    c->pcg_destroy(a, &e);
    EXPECT_EQ(e, 0u);
    // A handle is good for one destroy; the second time it is unknown.
    c->pcg_destroy(a, &e);
    EXPECT_EQ(e, 129u);
    e = 0;
    // This handle stands for every group of the engine, so b goes too, and the read of it below
    // fails with 129.
    c->pcg_destroy(0xFFFFFFFF, &e);
    EXPECT_EQ(e, 0u);
    EXPECT_EQ(h.Engine().groupCount(), 0u);
    QV_ERROR readErr = 0;
    Read(b, 64, &readErr);
    EXPECT_EQ(readErr, 129u);
    // Every port is an engine of its own.
    auto other = h.Client(12);
    e = 0;
    other->pcg_create(0, &kind, &e);
    // The group made through port 12 shows up in that engine alone; the fixture's client talks to
    // port 11.
    EXPECT_EQ(h.Engine(12).groupCount(), 1u);
    EXPECT_EQ(h.Engine(11).groupCount(), 0u);
}

TEST_F(EngineTest, CompileIsBusyWithProgressThenConfigured) {
    QV_ERROR e = 0;
    c->cc_decompile(0, &e);
    std::vector<uint8_t> buf;
    EXPECT_TRUE(Info(0, &buf, 0).status[1] & 0x10);  // the diagnostics wait on this
    Wait(1000);
    // Two records of 8 bytes, low byte first: 0, 3, 0, 0 is the source 0x300, followed by output
    // 1. The second record is all zeros and stands for an input left open, which is not counted as
    // a connection.
    uint8_t rec[2 * kConnectionRecordSize] = {0, 3, 0, 0, 1};  // output 1 of algorithm 3; nothing
    c->cc_createAlg(0, kGain, "GAIN", rec, 2, &e);
    c->cc_createAlg(0, 0x300, "INPUT 2", nullptr, 0, &e);
    c->cc_createAlg(16, 0x40000100, "GAIN", nullptr, 0, &e);
    c->cc_compile(0, "C:\\views\\hall.qvw", &e);
    ASSERT_EQ(e, 0u);
    // Asked before any time has passed, so the compile is still under way: the busy bit is set,
    // and the low bit of more says that further lines will follow.
    QvdpuInfoHead head = Info(1, &buf);
    EXPECT_TRUE(head.status[1] & 0x10);
    EXPECT_TRUE(head.more & 1);
    std::map<int, std::string> lines = Entries(head, buf);
    EXPECT_EQ(lines[2], "Algorithms: 3");
    EXPECT_EQ(lines[3], "Connections: 1") << "the second input is connected to nothing";
    for (const auto &l : lines)
        EXPECT_LT(l.first, 14);
    Wait(1000);
    head = Info(1, &buf);
    EXPECT_FALSE(head.status[1] & 0x10);
    EXPECT_FALSE(head.more & 1);
    EXPECT_EQ(head.error, 0u);
    // The last lines a console keeps are the finished program's, none of a phase under way.
    lines = Entries(head, buf);
    EXPECT_EQ(lines[0], "Compile complete");
    EXPECT_EQ(lines[1], "Code loaded");
    EXPECT_EQ(lines[2], "Algorithms: 3");
    EXPECT_EQ(lines[3], "Connections: 1");
    EXPECT_EQ(lines[4], "Progress: 100%");
    // Information 2 answers with the name of the loaded program; the bit 0x04 of the first status
    // byte says that one is configured.
    head = Info(2, &buf, 260);
    EXPECT_TRUE(head.status[0] & 0x04);
    EXPECT_EQ(Entries(head, buf)[0], "C:\\views\\hall.qvw");
    EXPECT_EQ(h.Engine().program(), "C:\\views\\hall.qvw");
    // Compiling loads the program but does not run it; that takes the separate start below.
    EXPECT_FALSE(h.Engine().running());
    c->cc_start(0, &e);
    Wait(1000);
    c->info_getStatus(&e);
    EXPECT_TRUE(h.Engine().running());
    // An empty program compiles too.
    c->cc_decompile(0, &e);
    Wait(1000);
    c->cc_compile(0, "empty.qvw", &e);
    Wait(1000);
    EXPECT_EQ(c->info_getStatus(&e)[0] & 0x04, 0x04);
    EXPECT_EQ(e, 0u);
}

TEST_F(EngineTest, CreateAlgorithmRefusals) {
    QV_ERROR e = 0;
    // Sets up the clash: the table's rows with the id kGain meet an algorithm that already has it.
    c->cc_createAlg(0, kGain, "GAIN", nullptr, 0, &e);
    struct {
        uint32_t kind, id;
        const char *text;
        QV_ERROR err;
    } cases[] = {
        {0, 0x300, "not_an_algorithm", 257},
        {0, 0x300, "NOT_AN_ALGORITHM(3)", 257},
        {0, 0x300, "", 257},
        {0, kGain, "GAIN", 261},
        {16, kGain, "GAIN", 0},  // a template may share the id of an instance
        {0, 0x400, "DELAY {xy}", 286},
        {7, 0x500, "GAIN", 37},
        {0, 0x40000000, "VIRCHNSEL 4", 0},
        {0, 0x40000000, "VIRCHNSEL 2", 0},  // each virtual set's selector has this id
        {0, 0x40000000, "virchnsel 8", 0},
        {0, 0, "VIRCHNSEL 3", 0},  // a selector of set id 0
        {0, 0, "GAIN", 0},          // does not clash with an algorithm of id 0
        {0, 0, "GAIN", 261},
    };
    // The rows run in order on one engine, so later ones depend on earlier ones: GAIN with id 0 is
    // taken the first time and refused with 261 the second.
    for (const auto &k : cases) {
        QV_ERROR err = 0;
        // A refusal depends on the kind too. Kind 16 and kind 0 keep their ids apart, and
        // selectors may repeat an id within kind 0.
        c->cc_createAlg(k.kind, k.id, k.text, nullptr, 0, &err);
        EXPECT_EQ(err, k.err) << k.text;
    }
    c->cc_compile(0, "x.qvw", &e);
    Wait(1000);
    QV_ERROR err = 0;
    c->cc_createAlg(0, 0x600, "GAIN", nullptr, 0, &err);
    EXPECT_EQ(err, 36u);  // a compiled program is decompiled first
}

TEST_F(EngineTest, ScriptedCompileErrorAndAbort) {
    SimOptions o;
    // The outcome is scripted before the harness is built, since the harness takes the options
    // when it is made.
    o.compileError = 194;
    o.compileErrorId = kGain;
    SimHarness failing(o);
    auto fc = failing.Client();
    QV_ERROR e = 0;
    fc->cc_createAlg(0, kGain, "GAIN", nullptr, 0, &e);
    fc->cc_compile(0, "x.qvw", &e);
    failing.now += 1000;
    QvdpuInfoHead head;
    fc->info_get(1, &head, &e);
    // The compile call itself succeeds. The scripted error arrives later in the information head,
    // together with the id of the algorithm it concerns, so a caller that looks only at the call's
    // error misses it.
    EXPECT_EQ(e, 0u);
    EXPECT_EQ(head.error, 194u);
    EXPECT_EQ(head.errorId, kGain);
    EXPECT_EQ(fc->info_getStatus(&e)[0] & 0x04, 0);
    // The next compile starts clean.
    fc->cc_decompile(0, &e);
    fc->info_get(1, &head, &e);
    EXPECT_EQ(head.error, 0u);

    // Mode 4 cuts a running compile short.
    c->cc_compile(0, "x.qvw", &e);
    // Short enough that the compile is still running when the abort arrives.
    Wait(10);
    c->cc_compile(4, "x.qvw", &e);
    Wait(SimTimes().abort);
    std::vector<uint8_t> buf;
    head = Info(1, &buf);
    EXPECT_FALSE(head.status[1] & 0x10);
    // An aborted compile leaves the engine neither busy nor configured.
    EXPECT_FALSE(head.status[0] & 0x04);
    EXPECT_EQ(e, 0u);
}

TEST_F(EngineTest, LockIsGrantedReleasedAndBrokenWhenHeldElsewhere) {
    std::vector<uint8_t> buf;
    // Information 0x100 asks for the lock and 0x200 gives it up. Of the two low status bits, 1
    // alone means granted, while 3 means that the lock is set but the request was refused.
    EXPECT_EQ(Info(0x100, &buf, 0).status[1] & 0x03, 0x01);
    EXPECT_TRUE(h.Engine().locked());
    EXPECT_EQ(Info(0x200, &buf, 0).status[1] & 0x01, 0);

    SimOptions o;
    o.lockedPorts = {11};
    SimHarness held(o);
    auto hc = held.Client();
    QvdpuInfoHead head;
    QV_ERROR e = 0;
    hc->info_get(0x100, &head, &e);
    EXPECT_EQ(head.status[1] & 0x03, 0x03);  // refused
    EXPECT_EQ(hc->info_getStatus(&e)[1] & 0x01, 0x01);
    // The same request that releases an own lock also breaks one held elsewhere.
    hc->info_get(0x200, &head, &e);
    EXPECT_EQ(head.status[1] & 0x01, 0);
    EXPECT_EQ(e, 0u);
}

TEST_F(EngineTest, ALockHeldElsewhereRefusesEveryChangeOfTheProgram) {
    SimOptions o;
    o.lockedPorts = {11};
    SimHarness held(o);
    auto hc = held.Client();
    struct Step {
        const char *call;
        // The calls are kept as functions so that the same list can run twice, first against the
        // foreign lock and then after it is broken.
        std::function<void(QV_ERROR *)> run;
    } steps[] = {
        {"cc_decompile", [&](QV_ERROR *e) { hc->cc_decompile(0, e); }},
        {"cc_createAlg", [&](QV_ERROR *e) { hc->cc_createAlg(0, kGain, "GAIN", nullptr, 0, e); }},
        {"cc_compile", [&](QV_ERROR *e) { hc->cc_compile(0, "x.qvw", e); }},
        {"cc_start", [&](QV_ERROR *e) { hc->cc_start(0, e); }},
    };
    for (const Step &s : steps) {
        QV_ERROR e = 0;
        s.run(&e);
        EXPECT_EQ(e, QVE_LOCK_FAILED) << s.call;
        // A search backwards from position 0 matches only at the start, so the newest log line
        // must begin with the port's name and this call. Refused calls are logged like others,
        // with the error number after the arrow.
        EXPECT_EQ(held.sim.log().lines().back().rfind("loc1 " + std::string(s.call), 0), 0u);
        EXPECT_NE(held.sim.log().lines().back().find(" => 39"), std::string::npos) << s.call;
    }
    EXPECT_EQ(held.Engine().algorithmCount(), 0u);

    // Once the lock is broken, the same calls go through.
    QvdpuInfoHead head;
    QV_ERROR e = 0;
    hc->info_get(0x200, &head, &e);
    for (const Step &s : steps) {
        s.run(&e);
        held.now += 1000;
        EXPECT_EQ(e, 0u) << s.call;
    }
    hc->info_getStatus(&e);
    EXPECT_TRUE(held.Engine().running());
}

TEST_F(EngineTest, ConnectionsNameCreatedSourcesAndOutputsInRange) {
    struct Case {
        const char *what;
        uint32_t source, output;
        // Errors come at two moments. The output number is checked when the algorithm is created,
        // but whether the source exists is checked at the compile. That is why a source created
        // later is accepted, and a missing one fails with 214 only then.
        QV_ERROR created, compiled;
    } cases[] = {
        {"fed by the gain", kGain, 0, 0, 0},
        {"its last output", kGain, kOutputsPerAlgorithm - 1, 0, 0},
        {"an output beyond the last", kGain, kOutputsPerAlgorithm, 275, 0},
        {"unconnected", 0, 0, 0, 0},
        {"unconnected, yet naming an output", 0, 1, 275, 0},
        {"a source created after it", 0x300, 0, 0, 0},
        {"a source never created", 0x400, 0, 0, 214},
        {"a parameter id as source", kGain | 1, 0, 0, 214},
        {"a template as source", 0x40000500, 0, 0, 214},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        // A fresh engine for each row, as the rows create the same ids again.
        SimHarness fresh;
        auto fc = fresh.Client();
        QV_ERROR e = 0;
        fc->cc_createAlg(0, kGain, "GAIN", nullptr, 0, &e);
        fc->cc_createAlg(16, 0x40000500, "EQ", nullptr, 0, &e);
        ASSERT_EQ(e, 0u);
        uint8_t rec[kConnectionRecordSize] = {};
        for (int i = 0; i < 4; ++i) {
            // Both numbers are stored low byte first: the source 0x300 becomes the bytes 0, 3, 0,
            // 0.
            rec[i] = static_cast<uint8_t>(k.source >> (8 * i));
            rec[4 + i] = static_cast<uint8_t>(k.output >> (8 * i));
        }
        fc->cc_createAlg(0, kMeter, "METER", rec, 1, &e);
        EXPECT_EQ(e, k.created);
        // Cleared so that a refusal at creation does not show up as the compile's result. The
        // refused algorithm is simply missing, and the rest compiles.
        e = 0;
        // Created after the meter, so the row with source 0x300 refers forward to it.
        fc->cc_createAlg(0, 0x300, "INPUT", nullptr, 0, &e);
        fc->cc_compile(0, "x.qvw", &e);
        EXPECT_EQ(e, k.compiled);
        if (k.compiled)
            EXPECT_NE(fresh.sim.log().lines().back().find("cc_compile mode=0 name=\"x.qvw\" => 214"),
                      std::string::npos);
    }
}

TEST_F(EngineTest, TerminalCallsWithAnUnknownHandleAreRefused) {
    QV_ERROR e = 0;
    uint32_t session = c->tio_logon(&e);
    // One above the only handle given out, so it belongs to no session.
    uint32_t stranger = session + 1;
    char buf[256];
    struct Step {
        const char *call;
        std::function<void(QV_ERROR *)> run;
    } steps[] = {
        {"tio_read", [&](QV_ERROR *err) { c->tio_read(stranger, buf, 255, err); }},
        {"tio_putchar", [&](QV_ERROR *err) { c->tio_putchar(stranger, 'x', err); }},
        {"tio_write", [&](QV_ERROR *err) { c->tio_write(stranger, "x", 1, err); }},
        {"tio_logoff", [&](QV_ERROR *err) { c->tio_logoff(stranger, err); }},
        {"tio_logoff", [&](QV_ERROR *err) { c->tio_logoff(0, err); }},
    };
    for (const Step &s : steps) {
        QV_ERROR err = 0;
        s.run(&err);
        EXPECT_EQ(err, QVE_BAD_SERVER_ID) << s.call;
        // A refused terminal call must still leave a line in the log, with its error 33 at the
        // end.
        const std::string &line = h.sim.log().lines().back();
        EXPECT_EQ(line.rfind("loc1 " + std::string(s.call), 0), 0u) << line;
        EXPECT_NE(line.find(" => 33"), std::string::npos) << line;
    }
    c->tio_logoff(session, &e);
    EXPECT_EQ(e, 0u);
    c->tio_logoff(session, &e);
    EXPECT_EQ(e, QVE_BAD_SERVER_ID) << "logged off once";
}

TEST_F(EngineTest, DiagnosticsRunScriptedOutcomes) {
    SimOptions o;
    // The options count from 0 but the calls from 1: tests[1] is test 2, tests[4] is the unnamed
    // test 5 and tests[5] is test 6, the one that hangs.
    o.tests[1].result = 561;
    o.tests[2].result = 562;
    o.tests[4].named = false;
    o.tests[5].hang = true;
    SimHarness d(o);
    auto dc = d.Client();
    std::vector<uint8_t> buf(256);
    QvdpuInfoHead head;
    head.buffer = buf.data();
    head.capacity = 256;
    QV_ERROR e = 0;
    dc->info_get(4, &head, &e);
    std::map<int, std::string> names = Entries(head, buf);
    EXPECT_EQ(names.size(), 7u);
    EXPECT_EQ(names.count(5), 0u);
    dc->info_get(8, &head, &e);
    EXPECT_EQ(Entries(head, buf).size(), 2u);

    // The first argument selects the action: 1 begins the diagnostics, 4 runs a test, 8 stops the
    // running one and 2 ends them. Running a test before the beginning is refused with 36.
    dc->dgs_runTest(4, 1, &e);
    EXPECT_EQ(e, 36u);  // not begun
    e = 0;
    dc->dgs_runTest(1, 0, &e);
    struct {
        uint32_t test;
        QV_ERROR result;  // read at head offset 3 once the test ended
        QV_ERROR runErr;
    } cases[] = {{1, 0, 0}, {2, 561, 0}, {3, 562, 0}, {5, 0, 563}, {9, 0, 563}, {6, 38, 0}};
    for (const auto &k : cases) {
        QV_ERROR err = 0;
        dc->dgs_runTest(4, k.test, &err);
        EXPECT_EQ(err, k.runErr) << k.test;
        // Tests 5 and 9 are refused at once, so there is no run to wait for and no result to read.
        if (err)
            continue;
        QvdpuInfoHead p;
        dc->info_get(1, &p, &err);
        // The bit 0x40 is set while a test runs. For test 6 it stays set after the full second,
        // until the stop call ends the test with result 38.
        EXPECT_TRUE(p.status[1] & 0x40) << k.test;
        d.now += 1000;
        if (k.test == 6) {  // hangs until stopped
            dc->info_get(1, &p, &err);
            EXPECT_TRUE(p.status[1] & 0x40);
            dc->dgs_runTest(8, 0, &err);
        }
        dc->info_get(1, &p, &err);
        EXPECT_FALSE(p.status[1] & 0x40) << k.test;
        EXPECT_EQ(p.error, k.result) << k.test;
        // Read once, so a following compile does not take it for its own error.
        dc->info_get(1, &p, &err);
        EXPECT_EQ(p.error, 0u) << k.test;
    }
    dc->dgs_runTest(2, 0, &e);
    EXPECT_EQ(e, 0u);
}

TEST_F(EngineTest, PresetsAreSavedAndLoadedAsFilesNamedAfterTheView) {
    std::string dir = ::testing::TempDir();
    std::string view = dir + "qvdpu_preset_view.qvw";
    CompileAndStart({{kGain, "GAIN"}}, view.c_str());
    std::string file = dir + "qvdpu_preset_view.00p";
    // A file left by an earlier run would turn the expected 513 below into a successful load.
    std::remove(file.c_str());
    EXPECT_EQ(h.Engine().PresetPath(0), file);

    uint8_t block[8] = {0, 0, 0, 0, 1, 0, 0, 0};
    EXPECT_EQ(c->devctl(2, 2, 8, block, 0, nullptr, nullptr), 513);  // nothing saved yet
    QV_ERROR e = 0;
    c->prm_setvalue(kGain | 1, 33, nullptr, &e, 0, nullptr);
    char text[32] = "Bypass";
    c->prm_setstring(kGain | 2, text, &e, 0, nullptr);
    // Operation 1 saves and operation 2 loads. The save also writes a second file with the ending
    // .00s beside the preset.
    EXPECT_EQ(c->devctl(2, 1, 8, block, 0, nullptr, nullptr), 0);
    EXPECT_EQ(c->info_getStatus(&e)[2] & 1, 1);  // the cinema waits on this
    std::string schedule = dir + "qvdpu_preset_view.00s";
    EXPECT_TRUE(FileExists(schedule));
    std::remove(schedule.c_str());
    Wait(1000);
    // Changed between saving and loading, so that reading 33 afterwards proves the value came from
    // the file.
    c->prm_setvalue(kGain | 1, 5, nullptr, &e, 0, nullptr);
    EXPECT_EQ(c->devctl(2, 2, 8, block, 0, nullptr, nullptr), 0);
    Wait(1000);
    char got[kValueTextSize];
    EXPECT_EQ(c->prm_getvalue(kGain | 1, got, &e), 33);
    c->prm_getvalue(kGain | 2, got, &e);
    EXPECT_STREQ(got, "Bypass");

    // A damaged file changes nothing.
    {
        std::FILE *f = std::fopen(file.c_str(), "ab");
        // The bad line is the last one, behind good records. The value must still be 6 after the
        // refused load, so nothing may be applied before the whole file has been read and found
        // good.
        std::fputs("zzzz\n", f);
        std::fclose(f);
    }
    c->prm_setvalue(kGain | 1, 6, nullptr, &e, 0, nullptr);
    EXPECT_EQ(c->devctl(2, 2, 8, block, 0, nullptr, nullptr), 514);
    EXPECT_EQ(c->prm_getvalue(kGain | 1, got, &e), 6);
    std::remove(file.c_str());
    EXPECT_EQ(e, 0u);
}

TEST_F(EngineTest, DeviceControlAnswers) {
    CompileAndStart({});
    uint8_t block[8] = {};
    // Of full length, but with 100 in its first four bytes, so it is refused for its content,
    // while the 4-byte block is refused for its length.
    uint8_t big[8] = {100, 0, 0, 0, 1, 0, 0, 0};
    uint8_t out[260];
    struct {
        uint32_t device, op, inLength;
        const uint8_t *in;
        int32_t result;
    } cases[] = {
        {2, 4, 0, nullptr, 0},  {2, 1, 4, block, 46}, {2, 2, 0, nullptr, 46}, {2, 1, 8, big, 46},
        {2, 9, 0, nullptr, 43}, {1, 11, 0, nullptr, 46}, {3, 7, 4, block, 595}, {7, 1, 0, nullptr, 42},
    };
    for (const auto &k : cases) {
        // Starts at a value that is not 0, so the check below proves that the count is set even
        // when the call is refused.
        uint32_t returned = 99;
        EXPECT_EQ(c->devctl(k.device, k.op, k.inLength, k.in, sizeof out, out, &returned), k.result)
            << k.device << "," << k.op;
        EXPECT_EQ(returned, 0u);
    }
}

TEST_F(EngineTest, TerminalSessionsGetGreetingKernelTextAndActivityLines) {
    SimOptions o;
    o.kernelText = "boot\r\a";
    SimHarness t(o);
    auto tc = t.Client();
    QV_ERROR e = 0;
    uint32_t a = tc->tio_logon(&e);
    uint32_t b = tc->tio_logon(&e);
    ASSERT_NE(a, 0u);
    ASSERT_NE(a, b);
    // Reads a session until it has nothing left, in pieces of the given capacity. The bound of 100
    // reads keeps a session that does not run dry from hanging the test.
    auto readAll = [&](uint32_t session, uint32_t capacity) {
        std::string all;
        char buf[300];
        for (int i = 0; i < 100; ++i) {
            uint32_t n = tc->tio_read(session, buf, capacity, &e);
            EXPECT_LE(n, capacity);
            if (n == 0)
                break;
            all.append(buf, n);
        }
        return all;
    };
    // Read five bytes at a time, the text must come out whole, with nothing lost or repeated
    // between the pieces.
    EXPECT_EQ(readAll(a, 5), "\nQVDPU simulated sound engine on loc1\nboot\r\a");  // scripted text as given
    // Lines begin with their newline, as the console's journal sends them: a typed line, the
    // console's, the engine's own and the next typed one stay apart, with no empty line between.
    tc->tio_putoutstr("\r\nUser admin logged on", &e);
    // Typed characters are echoed to their own session only, while output lines reach both. The
    // echo starts a new line after an output line, and a typed return shows as a newline once the
    // next text comes.
    for (char k : std::string("help\rxy"))
        tc->tio_putchar(a, static_cast<uint8_t>(k), &e);
    tc->tio_putoutstr("\nUser admin - Logged OFF", &e);
    tc->tio_putchar(a, 'z', &e);
    tc->cc_decompile(0, &e);
    tc->tio_putchar(a, '!', &e);
    EXPECT_EQ(readAll(a, 255),
              "\nUser admin logged on\nhelp\nxy\nUser admin - Logged OFF\nz\nDecompiling\n!");
    // The second session has not been read so far, so its greeting is still waiting in front. The
    // characters typed in the first one do not appear.
    EXPECT_EQ(readAll(b, 255),
              "\nQVDPU simulated sound engine on loc1\nboot\r\a\nUser admin logged on\nUser admin - Logged OFF"
              "\nDecompiling");
    tc->tio_logoff(a, &e);
    EXPECT_EQ(e, 0u);
    EXPECT_EQ(readAll(a, 255), "");
    EXPECT_EQ(e, QVE_BAD_SERVER_ID) << "the session is gone";
}

TEST_F(EngineTest, LogOnIsNeverRefusedWhenOldSessionsWereNotLoggedOff) {
    // A retried link and an ended console never log off; their sessions make room.
    QV_ERROR e = 0;
    std::vector<uint32_t> handles;
    // Goes past the limit twice over, so sessions have to be dropped again and again and not just
    // once.
    for (uint32_t i = 0; i < 2 * kMaxSessions + 3; ++i) {
        handles.push_back(c->tio_logon(&e));
        ASSERT_EQ(e, 0u) << i;
        ASSERT_NE(handles.back(), 0u) << i;
    }
    char buf[256];
    QV_ERROR gone = 0;
    EXPECT_EQ(c->tio_read(handles.front(), buf, 255, &gone), 0u);  // the oldest made room
    EXPECT_EQ(gone, QVE_BAD_SERVER_ID);
    uint32_t n = c->tio_read(handles.back(), buf, 255, &e);
    EXPECT_EQ(std::string(buf, n), "\nQVDPU simulated sound engine on loc1");
    // A session logged off in between is not counted twice.
    uint32_t kept = handles[handles.size() - 2];
    // One session is logged off and one logged on, so the number stays the same. The new one fits
    // into the freed place, and the kept session still has its unread greeting.
    c->tio_logoff(handles[handles.size() - 3], &e);
    c->tio_logon(&e);
    n = c->tio_read(kept, buf, 255, &e);
    EXPECT_EQ(std::string(buf, n), "\nQVDPU simulated sound engine on loc1");
    EXPECT_EQ(e, 0u);
}

TEST_F(EngineTest, MetersAndLedsMoveWhileRunning) {
    CompileAndStart({{kMeter, "PEAKMETER"}, {0x300, "CLIP_LED"}, {kGain, "GAIN"}});
    QV_ERROR e = 0;
    uint32_t kind = 0;
    uint32_t g = c->pcg_create(0, &kind, &e);
    uint32_t ids[] = {kMeter, 0x300, kGain};
    uint32_t count = 3;
    c->pcg_addparms(g, ids, &count, &e);
    // Takes the first report of every parameter, which would otherwise count as changes below.
    Read(g);
    std::map<uint32_t, int> changes;
    for (int i = 0; i < 10; ++i) {
        Wait(270);
        // Clearing the low byte turns a parameter id into its algorithm's id, so the changes are
        // counted per algorithm.
        for (const Record &r : Read(g))
            ++changes[r.id & ~0xFFu];
    }
    EXPECT_GE(changes[kMeter], 10);
    EXPECT_GE(changes[0x300], 3);
    // A gain moves only when it is set; the engine must not report changes that nobody made.
    EXPECT_EQ(changes[kGain], 0);
    char text[kValueTextSize];
    int16_t v = c->prm_getvalue(kMeter | 1, text, &e);
    EXPECT_GE(v, 0);
    EXPECT_LE(v, 32700);
    // A stopped engine holds still.
    c->cc_decompile(0, &e);
    EXPECT_FALSE(h.Engine().running());
}

TEST_F(EngineTest, HardwareFailureIsReportedAfterStart) {
    SimOptions o;
    o.hardwareFailure = true;
    o.hwFailDelay = 500;
    SimHarness f(o);
    auto fc = f.Client();
    QV_ERROR e = 0;
    fc->cc_compile(0, "x.qvw", &e);
    f.now += 1000;
    fc->cc_start(0, &e);
    f.now += 1000;
    // The delay of 500 does not run from the start call: after 1000 the failure bit is still
    // clear, and it appears with the next 500.
    EXPECT_EQ(fc->info_getStatus(&e)[0] & 0x20, 0);
    f.now += 500;
    EXPECT_EQ(fc->info_getStatus(&e)[0] & 0x20, 0x20);
    fc->cc_decompile(0, &e);
    EXPECT_EQ(fc->info_getStatus(&e)[0] & 0x20, 0);
}

TEST_F(EngineTest, PreloadedEngineRunsItsProgram) {
    SimOptions o;
    // The program is there from the beginning on port 12, without any compile by this client; the
    // engine on port 11 stays empty.
    o.preloads = {{12, "D:\\show\\main.qvw"}};
    SimHarness p(o);
    auto pc = p.Client(12);
    std::vector<uint8_t> buf(260);
    QvdpuInfoHead head;
    head.buffer = buf.data();
    head.capacity = 260;
    QV_ERROR e = 0;
    pc->info_get(2, &head, &e);
    EXPECT_TRUE(head.status[0] & 0x04);
    EXPECT_EQ(Entries(head, buf)[0], "D:\\show\\main.qvw");
    char text[kValueTextSize];
    pc->prm_setvalue(0x00001203, 9, text, &e, 0, nullptr);
    EXPECT_EQ(e, 0u);  // its algorithms were never shown to us: every id is taken
    EXPECT_FALSE(p.Engine(11).configured());
}

TEST_F(EngineTest, SubPresetGroupsTakeTheIdsTheAlgorithmsWereCreatedUnder) {
    QV_ERROR e = 0;
    c->cc_decompile(0, &e);
    Wait(1000);
    // A virtual set of two channels holding algorithm 3: its template, then the instances.
    c->cc_createAlg(16, 0x40000300, "STRIP", nullptr, 0, &e);
    // The channel is counted in steps of 0x400000 above the set's id, so the two instances of
    // algorithm 3 are 0x40400300 and 0x40800300.
    c->cc_createAlg(0, 0x40400300, "STRIP", nullptr, 0, &e);
    c->cc_createAlg(0, 0x40800300, "STRIP", nullptr, 0, &e);
    c->cc_compile(0, "C:\\views\\set.qvw", &e);
    Wait(1000);
    ASSERT_EQ(e, 0u);
    uint32_t kind = 1;
    uint32_t g = c->pcg_create(0, &kind, &e);
    ASSERT_NE(g, 0u);
    // The template, both instances and one single parameter of the second instance: a group takes
    // whole algorithms and single parameters side by side.
    uint32_t ids[] = {0x40000300, 0x40400300, 0x40800300, 0x40800302};
    uint32_t count = 4;
    c->pcg_addparms(g, ids, &count, &e);
    EXPECT_EQ(e, 0u);
    EXPECT_EQ(count, 4u);
    // The algorithm id alone names nothing inside a set.
    uint32_t bare = 0x300;
    count = 1;
    c->pcg_addparms(g, &bare, &count, &e);
    EXPECT_EQ(e, 145u);
    EXPECT_EQ(count, 0u);
}

// The samples' algorithms read like a real engine's: gains in dB, frequencies in Hz or kHz,
// switches on or off, from creation on; a text in the unit sets the value and one that says
// nothing leaves it as it was.
TEST_F(EngineTest, ParametersOfKnownAlgorithmsReadInTheirUnits) {
    CompileAndStart({{0x300, "MIXER 2X2"}, {0x200, "EQ3BAND 2"}, {0x500, "METER 2"}, {0x600, "CLIP LED 2"},
                     {0x700, "STRIP"}});
    QV_ERROR e = 0;
    char text[kValueTextSize];
    struct Start {
        uint32_t id;
        const char *text;
    } starts[] = {{0x301, "0.0dB"}, {0x303, "off"}, {0x201, "0.0dB"}, {0x207, "1.00kHz"}, {0x701, "1.00kHz"}};
    // Read before anything is set, so these are the values the algorithms are created with.
    for (const Start &k : starts) {
        c->prm_getvalue(k.id, text, &e);
        EXPECT_STREQ(text, k.text) << std::hex << k.id;
    }
    struct Case {
        uint32_t id;
        // Chooses the call: a typed row sends its text through prm_setstring and ignores the
        // value, the others send the value and have no text.
        bool typed;
        int16_t value;
        const char *sent;
        const char *text;
    } cases[] = {
        {0x301, false, 0, nullptr, "-60.0dB"},      {0x301, false, 32767, nullptr, "12.0dB"},
        {0x301, true, 0, "-6.5dB", "-6.5dB"},       {0x301, true, 0, "", "-6.5dB"},
        {0x301, true, 0, "loud", "-6.5dB"},         {0x301, true, 0, "99", "12.0dB"},
        {0x303, false, 1, nullptr, "on"},           {0x303, true, 0, "off", "off"},
        {0x201, false, 0, nullptr, "-15.0dB"},      {0x207, false, 0, nullptr, "20Hz"},
        {0x207, false, 32767, nullptr, "20.0kHz"},  {0x207, true, 0, "440 Hz", "440Hz"},
        {0x207, true, 0, "2.5k", "2.50kHz"},        {0x500 | 1, false, 32767, nullptr, "0.0dB"},
        {0x600 | 1, false, 0, nullptr, "off"},
    };
    // The rows build on each other: the empty text and "loud" must leave the -6.5dB set just
    // before. Numbers from 0 to 32767 cover the parameter's range, here -60.0dB to 12.0dB, and a
    // typed 99 is held at its upper end.
    for (const Case &k : cases) {
        if (k.typed) {
            char buf[kValueTextSize] = {};
            std::strncpy(buf, k.sent, sizeof buf - 1);
            c->prm_setstring(k.id, buf, &e, 0, nullptr);
            // The buffer comes back with the text in the parameter's own form, so "2.5k" returns
            // as 2.50kHz.
            EXPECT_STREQ(buf, k.text) << k.sent;
        } else {
            c->prm_setvalue(k.id, static_cast<uint16_t>(k.value), text, &e, 0, nullptr);
            EXPECT_STREQ(text, k.text) << std::hex << k.id << " " << std::dec << k.value;
        }
        // The number above the low byte is the algorithm: 5 is the meter and 6 the LED. Their
        // values can change between setting and reading, so a second read proves nothing.
        if ((k.id >> 8) == 5 || (k.id >> 8) == 6)
            continue;  // meters and LEDs move on by themselves
        c->prm_getvalue(k.id, text, &e);
        EXPECT_STREQ(text, k.text) << std::hex << k.id;
    }
    // The strip's third parameter is its meter: it moves, in dB.
    Wait(700);
    int16_t v = c->prm_getvalue(0x703, text, &e);
    EXPECT_GT(v, 0);
    EXPECT_NE(std::string(text).find("dB"), std::string::npos) << text;
}
