// The call stubs: the codes they return, what marks a link dead, and how they read what a
// reply holds.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "engine/dpulink.h"
#include "engine/dpustub.h"
#include "qv/rpcloop.h"
#include "tests/engine/enginefixture.h"

namespace {

using StubCall = std::function<int32_t(DpuLink *)>;

// Pairs a stub with the name under which the simulated server can be told to fail it, so one table
// can drive them all.
struct NamedStub {
    const char *name;
    StubCall call;
};

std::vector<NamedStub> EveryStub() {
    // Static, because the lambdas capture nothing and run after this function has returned.
    static uint32_t ids[] = {0x101};
    static char buffer[16];
    return {
        {"prm_setvalue", [](DpuLink *l) { return DpuStub_prm_setvalue(l, 1, 2, nullptr, nullptr); }},
        {"prm_setstring", [](DpuLink *l) { return DpuStub_prm_setstring(l, 1, "5", nullptr, nullptr); }},
        {"prm_getvalue", [](DpuLink *l) { int16_t v; std::string t; return DpuStub_prm_getvalue(l, 1, &v, &t); }},
        {"pcg_create", [](DpuLink *l) { uint32_t h; return DpuStub_pcg_create(l, &h, 0); }},
        {"pcg_read", [](DpuLink *l) { return DpuStub_pcg_read(l, 1, nullptr, nullptr, nullptr); }},
        {"pcg_invalidate", [](DpuLink *l) { return DpuStub_pcg_invalidate(l, 1); }},
        {"pcg_addparms", [](DpuLink *l) { return DpuStub_pcg_addparms(l, 1, ids, 1); }},
        {"pcg_removeparms", [](DpuLink *l) { return DpuStub_pcg_removeparms(l, 1, ids, 1); }},
        {"pcg_destroy", [](DpuLink *l) { return DpuStub_pcg_destroy(l, 1); }},
        {"cc_createAlg", [](DpuLink *l) { return DpuStub_cc_createAlg(l, 0, 0x100, "GAIN", nullptr, 0); }},
        {"cc_compile", [](DpuLink *l) { return DpuStub_cc_compile(l, 0, "x.qvw"); }},
        {"cc_decompile", [](DpuLink *l) { return DpuStub_cc_decompile(l, 0); }},
        {"cc_start", [](DpuLink *l) { return DpuStub_cc_start(l, 0); }},
        {"info_get", [](DpuLink *l) { QvdpuInfo i(0); return DpuStub_info_get(l, 0, &i); }},
        {"info_getStatus", [](DpuLink *l) { QvdpuStatus s; return DpuStub_info_getStatus(l, &s); }},
        {"dgs_runTest", [](DpuLink *l) { return DpuStub_dgs_runTest(l, 1, 0); }},
        {"devctl", [](DpuLink *l) { return DpuStub_devctl(l, 2, 4, 0, nullptr, 0, nullptr, nullptr); }},
        {"tio_putchar", [](DpuLink *l) { return DpuStub_tio_putchar(l, 'a'); }},
        {"tio_read", [](DpuLink *l) { uint32_t n = sizeof buffer; return DpuStub_tio_read(l, buffer, &n); }},
        {"tio_putoutstr", [](DpuLink *l) { return DpuStub_tio_putoutstr(l, "hello"); }},
    };
}

}  // namespace

class Stubs : public EngineTest {
protected:
    // The result is borrowed: CloseDpuLinks ends the link, and the tests must not use it after
    // that.
    DpuLink *OpenLink() {
        OpenDpuLinksFrom("/loc1");
        DpuLink *a = nullptr;
        GetDpuLinks(&a, nullptr);
        return a;
    }
};

TEST_F(Stubs, EveryStubAnswers19ForANullLink) {
    for (const NamedStub &s : EveryStub())
        EXPECT_EQ(s.call(nullptr), QVE_INTERFACE_DISABLED) << s.name;
    // The two wrappers return a plain yes or no, so a null link reads as no and the code 19 is not
    // passed on.
    EXPECT_EQ(DpuIsEngineLocked(nullptr), 0);
    EXPECT_EQ(DpuIsEngineConfigured(nullptr), 0);
}

TEST_F(Stubs, TheServersCodeComesBackAndOnlyLinkLossKillsTheLink) {
    struct Case {
        const char *stub;
        QV_ERROR code;
        // result is what the stub returns, which differs from the server's code in the first row
        // alone, where 145 becomes 0. dies tells whether the code also ends the link; the same 16
        // does so from info_get but not from devctl.
        int32_t result;
        bool dies;
    } cases[] = {
        {"pcg_addparms", 145, 0, false},     // unknown ids are simply left out
        {"pcg_removeparms", 145, 145, false},
        {"cc_compile", 257, 257, false},
        {"info_get", 16, 16, true},
        {"tio_read", 34, 34, true},
        {"prm_getvalue", 19, 19, true},
        {"devctl", 16, 16, false},           // a device's own result, not the link's
        {"devctl", 42, 42, false},
    };
    for (const Case &c : cases) {
        SimOptions o;
        o.fails.push_back({c.stub, c.code, -1});
        // The failing server has to be in place before the link is opened, since opening already
        // makes calls to it.
        UseServer(o);
        DpuLink *link = OpenLink();
        ASSERT_FALSE(link->IsDead());
        for (const NamedStub &s : EveryStub())
            if (std::string(s.name) == c.stub)
                EXPECT_EQ(s.call(link), c.result) << c.stub << " " << c.code;
        EXPECT_EQ(link->IsDead(), c.dies) << c.stub << " " << c.code;
        // A second call shows the state from outside. On a dead link it returns 19 and adds no log
        // line; on a live one it succeeds and adds exactly one.
        size_t before = Log().lines().size();
        QvdpuStatus status;
        int32_t next = DpuStub_info_getStatus(link, &status);
        EXPECT_EQ(next, c.dies ? QVE_INTERFACE_DISABLED : 0) << c.stub;
        EXPECT_EQ(Log().lines().size(), before + (c.dies ? 0 : 1)) << c.stub;
        CloseDpuLinks();
    }
}

TEST_F(Stubs, ALostServerDuringDevctlKillsTheLink) {
    DpuLink *link = OpenLink();
    SetServerUp(false);
    // A device's own result leaves the link alone, but here the call itself got no answer, and
    // that must still count as link loss.
    EXPECT_EQ(DpuStub_devctl_RecreatePresets(link), QVE_NOT_RESPONDING);
    EXPECT_TRUE(link->IsDead());
    EXPECT_EQ(DpuStub_devctl_RecreatePresets(link), QVE_INTERFACE_DISABLED);
}

TEST_F(Stubs, ValuesAndTerminalTextComeBackTerminated) {
    SimOptions o;
    // 300 characters are more than the 256-byte buffer below can take, so the read has to cut the
    // text and still find room for its end.
    o.kernelText = std::string(300, 'k');
    UseServer(o);
    DpuLink *link = OpenLink();
    int16_t v = 5;
    // The leftover "x" must be replaced by the value's text, and after the failed call further
    // down the text must be empty, not the old "1".
    std::string text = "x";
    EXPECT_EQ(DpuStub_prm_getvalue(link, 0x81000301, &v, &text), 0);
    EXPECT_EQ(v, 1);
    EXPECT_EQ(text, "1");
    EXPECT_EQ(DpuStub_prm_getvalue(link, 0x12345678, &v, &text), 145);
    EXPECT_EQ(text, "") << "the text only on success";

    std::vector<std::string> seen;
    // The stubs pass the last argument through untouched, so the callback gets its vector back
    // from the void pointer. Its type has to match what is passed below.
    auto record = [](uint32_t id, int16_t value, const char *t, void *arg) {
        static_cast<std::vector<std::string> *>(arg)->push_back(std::to_string(value) + "=" + t);
    };
    EXPECT_EQ(DpuStub_prm_setstring(link, 0x81000201, std::string(40, '7').c_str(), record, &seen), 0);
    EXPECT_EQ(DpuStub_prm_setvalue(link, 0x81000201, 1, record, &seen), 0);
    // One callback for each of the two calls: the setting by string, 40 digits long, also succeeds
    // and reports once.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1], "1=1");

    char buffer[256];
    // The buffer is filled with a non-zero byte so that a terminator found later can have come
    // only from the read.
    std::memset(buffer, 'z', sizeof buffer);
    uint32_t n = sizeof buffer;
    EXPECT_EQ(DpuStub_tio_read(link, buffer, &n), 0);
    // 255 is the most that leaves a byte for the terminator, and n counts the text without it.
    EXPECT_LE(n, 255u);
    EXPECT_EQ(buffer[n], 0);
    EXPECT_EQ(std::strlen(buffer), n);
}

TEST_F(Stubs, LockAndConfigurationWrappersReadTheirBits) {
    SimOptions o;
    // 11 and 12 are the port table rows of loc1 and loc2, so the configuration sits on the first
    // link and the foreign lock on the second.
    o.preloads.push_back({11, "C:\\views\\Main Hall.qvw"});
    o.lockedPorts.push_back(12);
    UseServer(o);
    OpenDpuLinksFrom("/loc1 /loc2");
    DpuLink *a = nullptr, *b = nullptr;
    GetDpuLinks(&a, &b);
    // -1 is neither answer, so a wrapper that left the result unwritten would be noticed.
    int same = -1;
    // Only the base names are compared, without regard to case; the directories differ and still
    // give a match.
    EXPECT_EQ(DpuStub_info_get_ConfigName(a, &same, "D:\\other\\MAIN HALL.QVW"), 0);
    EXPECT_EQ(same, 1);
    EXPECT_EQ(DpuStub_info_get_ConfigName(a, &same, "D:\\other\\Main Hall 2.qvw"), 0);
    EXPECT_EQ(same, 0);
    EXPECT_EQ(DpuStub_info_get_ConfigName(b, &same, "Main Hall.qvw"), 0);
    EXPECT_EQ(same, 0) << "no configuration on loc2";
    EXPECT_EQ(DpuIsEngineConfigured(a), 1);
    EXPECT_EQ(DpuIsEngineConfigured(b), 0);

    int locked = -1;
    EXPECT_EQ(DpuStub_info_get_Lock(a, &locked), 0);
    // The flag says that the lock is on this link's side. Port 12 is locked too, but by another
    // holder, so it reads 0 for b.
    EXPECT_EQ(locked, 1);
    EXPECT_EQ(DpuIsEngineLocked(a), 1);
    EXPECT_EQ(DpuUnlockEngine(a), 0);
    EXPECT_EQ(DpuIsEngineLocked(a), 0);
    EXPECT_EQ(DpuStub_info_get_Lock(b, &locked), 0);
    EXPECT_EQ(locked, 0) << "held by someone else";
}

TEST(ConfigName, BaseNameDropsDirectoryAndExtension) {
    // The dot in the directory must not be taken for an extension: the name is cut after the last
    // separator first, and then at its last dot. A drive colon counts as a separator, and a path
    // ending in a slash leaves nothing.
    EXPECT_EQ(ConfigBaseName("C:\\a.b\\view.qvw"), "view");
    EXPECT_EQ(ConfigBaseName("view"), "view");
    EXPECT_EQ(ConfigBaseName("D:x.y.qvw"), "x.y");
    EXPECT_EQ(ConfigBaseName("/u/v.w/"), "");
}

namespace {

// A server whose change-group reads answer what the test scripted.
class ScriptedReads : public QvdpuSim {
public:
    ScriptedReads() : QvdpuSim(SimOptions()) {}
    // Copies as many scripted bytes as fit and returns the scripted count without checking it
    // against them, so a test can send a reply that contradicts itself. The room offered is
    // recorded on each call, as 0 when there is no buffer.
    uint32_t pcg_read(uint32_t handle, uint32_t mode, void *buffer, uint32_t *size,
                      QV_ERROR *err) override {
        capacities.push_back(buffer && size ? *size : 0);
        uint32_t n = static_cast<uint32_t>(std::min<size_t>(bytes.size(), buffer && size ? *size : 0));
        if (buffer)
            std::memcpy(buffer, bytes.data(), n);
        if (size)
            *size = used ? used : n;
        return count;
    }
    std::vector<uint8_t> bytes;
    // Zero reports the number of bytes copied; any other value is reported in its place.
    uint32_t used = 0;
    uint32_t count = 0;
    std::vector<uint32_t> capacities;
};

// Builds a record as the reply holds it: four bytes of id and two of value, low byte first, then
// the text and a zero byte. That is 7 bytes plus the text; a value of -3 becomes FD FF.
void AddRecord(std::vector<uint8_t> &b, uint32_t id, int16_t value, const std::string &text) {
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<uint8_t>(id >> (8 * i)));
    b.push_back(static_cast<uint8_t>(value & 0xFF));
    b.push_back(static_cast<uint8_t>(static_cast<uint16_t>(value) >> 8));
    b.insert(b.end(), text.begin(), text.end());
    b.push_back(0);
}

// Writes the id in hex and the value in decimal, so a whole record can be compared as one string
// such as 40000101:-3:.
void Collect(uint32_t id, int16_t value, const char *text, void *arg) {
    auto *out = static_cast<std::vector<std::string> *>(arg);
    char head[32];
    std::snprintf(head, sizeof head, "%X:%d:", id, value);
    out->push_back(head + std::string(text));
}

}  // namespace

class ChangeReads : public Stubs {
protected:
    void SetUp() override {
        // The base set-up comes first, then the client factory and the buffer size; the link is
        // opened last because it uses both.
        Stubs::SetUp();
        loop = std::make_unique<RpcLoopback>(&server);
        // release gives the new client up to the caller, which owns it from then on.
        platform.makeClient = [this](uint32_t port) { return loop->NewClient(port).release(); };
        SetIni("Orvel", "PollBufferSize", "64");
        ReadDpuLinkSettings();
        link = OpenLink();
    }
    // Declared before the loopback, which keeps a pointer to it, so the loopback is destroyed
    // first.
    ScriptedReads server;
    std::unique_ptr<RpcLoopback> loop;
    DpuLink *link = nullptr;
    std::vector<std::string> seen;
    // Starts at a value the stub does not write, which lets a test tell an untouched flag from 0.
    int nearlyFull = -1;
};

TEST_F(ChangeReads, RecordsAreWalkedAndTheFlagSaysWhenTheBufferAlmostFilled) {
    // The two records take 7 and 19 bytes. That leaves 38 of the 64, so the flag stays 0.
    AddRecord(server.bytes, 0x40000101, -3, "");
    AddRecord(server.bytes, 0x40000102, 250, "123456789012");
    server.count = 2;
    EXPECT_EQ(DpuStub_pcg_read(link, 9, Collect, &seen, &nearlyFull), 0);
    EXPECT_EQ(seen, (std::vector<std::string>{"40000101:-3:", "40000102:250:123456789012"}));
    EXPECT_EQ(nearlyFull, 0);
    EXPECT_EQ(server.capacities.back(), 64u);

    // 18 bytes left: another record might not have fitted.
    server.bytes.clear();
    // The records take 19, 19 and 8 bytes, 46 together. The longest record needs 19 (4 + 2 + 12 +
    // 1) and 18 are left, so more changes may be waiting on the server.
    AddRecord(server.bytes, 1, 1, std::string(12, 'a'));
    AddRecord(server.bytes, 2, 2, std::string(12, 'b'));
    AddRecord(server.bytes, 3, 3, "c");
    server.count = 3;
    ASSERT_EQ(server.bytes.size(), 46u);
    EXPECT_EQ(DpuStub_pcg_read(link, 9, Collect, &seen, &nearlyFull), 0);
    EXPECT_EQ(nearlyFull, 1);
    // 19 bytes left: room for the longest record.
    server.bytes.erase(server.bytes.end() - 2);
    // erase with one iterator removes a single byte, the letter c. The zero byte after it stays,
    // so the last record is still whole with an empty text, and exactly 19 bytes are left.
    ASSERT_EQ(server.bytes.size(), 45u);
    EXPECT_EQ(DpuStub_pcg_read(link, 9, Collect, &seen, &nearlyFull), 0);
    EXPECT_EQ(nearlyFull, 0);
    EXPECT_EQ(seen.back(), "3:3:");
}

TEST_F(ChangeReads, ACountBeyondTheReturnedBytesIsAnErrorAfterTheWholeRecords) {
    AddRecord(server.bytes, 0x101, 7, "7");
    // The one record fills the 8 returned bytes. The walk must stop there, not go by the count, or
    // it would read past the reply.
    server.count = 5;  // the reply claims more than it holds
    EXPECT_EQ(DpuStub_pcg_read(link, 9, Collect, &seen, &nearlyFull), QVE_UNEXPECTED_RESPONSE);
    EXPECT_EQ(seen, (std::vector<std::string>{"101:7:7"}));
    // A malformed reply is an error of that call alone: the server did answer, so the link stays
    // up.
    EXPECT_FALSE(link->IsDead());

    // A text without its end within the returned length.
    seen.clear();
    // The header is complete, but the reply ends after abc with no zero byte. The record is not
    // handed on, as the callback would get a text without an end.
    server.bytes.assign({1, 0, 0, 0, 5, 0, 'a', 'b', 'c'});
    server.count = 1;
    EXPECT_EQ(DpuStub_pcg_read(link, 9, Collect, &seen, &nearlyFull), QVE_UNEXPECTED_RESPONSE);
    EXPECT_TRUE(seen.empty());
}

TEST_F(ChangeReads, WithoutACallbackNothingIsFetchedAndAZeroHandleIsNoCall) {
    AddRecord(server.bytes, 0x101, 7, "7");
    server.count = 1;
    EXPECT_EQ(DpuStub_pcg_read(link, 9, nullptr, nullptr, &nearlyFull), 0);
    // No records were walked, so the flag is left as it was.
    EXPECT_EQ(nearlyFull, -1);
    // The server was still called once, without a buffer, and its count of 1 with no bytes is not
    // taken for an error here.
    EXPECT_EQ(server.capacities, (std::vector<uint32_t>{0}));
    EXPECT_EQ(DpuStub_pcg_read(link, 0, Collect, &seen, &nearlyFull), 0);
    // Still one recorded call, so the zero handle was answered with 0 before anything went to the
    // server.
    EXPECT_EQ(server.capacities.size(), 1u);
    EXPECT_TRUE(seen.empty());
}
