// The simulated cinema processor behind devices 1 and 3, through the console's client.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "simharness.h"
#include "tests/qv/scratch.h"

namespace {

// Plays a console talking to a simulated cinema processor: device 1 calls handle the port, link,
// Flash and settings files, device 3 calls configure the processor and switch it on line. The
// fixture's Status, Proc and Query wrap devctl and turn each reply into one number to compare.
// State lives in the harness and builds up from call to call, so the order of the expectations is
// part of each test; Use starts over with a fresh harness and new switches. A link must be opened
// with op 11 before device 3 accepts commands, and a configuration must be present before going on
// line.
std::vector<uint8_t> Port(const char *name) {
    return std::vector<uint8_t>(name, name + std::strlen(name) + 1);
}

// The block is 520 bytes: the path at 0 and the identity at 260, both ended by the zero fill. A
// path must stay under 260 bytes, or its NUL is overwritten by the identity.
std::vector<uint8_t> Transfer(const std::string &path, const std::string &identity = kSimSettingsIdentity) {
    std::vector<uint8_t> b(kSimTransferBlockSize, 0);
    std::memcpy(b.data(), path.data(), path.size());
    std::memcpy(b.data() + 260, identity.data(), identity.size());
    return b;
}

// Builds a little-endian 32-bit word from the low byte alone, so values must stay below 256.
std::vector<uint8_t> Selector(uint32_t v) { return {static_cast<uint8_t>(v), 0, 0, 0}; }

class ProcessorTest : public ::testing::Test {
protected:
    explicit ProcessorTest(SimOptions o = SimOptions()) : h(std::move(o)) {}
    // Replaces both the harness and the client, so nothing done before the call carries over.
    // Tests that never call it run on `h` with default options.
    void Use(std::vector<std::string> switches) {
        SimOptions o;
        ParseSimArguments(switches, &o);
        ASSERT_TRUE(o.problems.empty());
        h2 = std::make_unique<SimHarness>(o);
        c = h2->Client();
    }
    // The harness that `c` currently talks to; tests that may have called Use need this instead of
    // `h`.
    SimHarness &H() { return h2 ? *h2 : h; }
    // A device 1 call answering a status word; -1 when the reply had no 4 bytes.
    int64_t Status(uint32_t op, const std::vector<uint8_t> &in = {}, int32_t *result = nullptr) {
        // Offers 8 bytes for a 4-byte answer, so a reply of the wrong length shows up in
        // `returned`. The devctl code is stored in `result` before the early return, which lets a
        // caller see why it got -1.
        uint8_t out[8] = {};
        uint32_t returned = 0;
        int32_t r = c->devctl(1, op, static_cast<uint32_t>(in.size()), in.empty() ? nullptr : in.data(),
                              sizeof out, out, &returned);
        if (result)
            *result = r;
        if (r || returned != 4)
            return -1;
        return out[0] | out[1] << 8;
    }
    int32_t Proc(uint32_t op, const std::vector<uint8_t> &in = {}, uint8_t *out = nullptr,
                 uint32_t capacity = 0, uint32_t *returned = nullptr) {
        return c->devctl(3, op, static_cast<uint32_t>(in.size()), in.empty() ? nullptr : in.data(),
                         capacity, out, returned);
    }
    // Folds three outcomes into one int: the answer byte, the negated error code (595 becomes
    // -595), or -1000 for a reply of the wrong length. The 0xEE preset makes an answer that was
    // never written read as 238, not as a plausible 0 or 1.
    int Query(uint32_t which) {
        uint8_t answer = 0xEE;
        uint32_t returned = 0;
        int32_t r = Proc(7, Selector(which), &answer, 1, &returned);
        return r ? -r : returned == 1 ? answer : -1000;
    }
    // Asks the server anew each time, and such a poll counts towards the -rt450=drop switch.
    bool OnLineBit() {
        QV_ERROR e = 0;
        return c->info_getStatus(&e)[0] & 0x80;
    }

    // `c` is initialized from `h`, so `h` has to be declared before it.
    SimHarness h;
    std::unique_ptr<SimHarness> h2;
    std::unique_ptr<QvdpuRIFCB> c = h.Client();
};

TEST_F(ProcessorTest, FreshProcessorIsReconfiguredSavedAndUploadsWhatItWasGiven) {
    ScratchFolder dir("simproc_cycle");
    QV_ERROR e = 0;
    std::string view = dir.Path("RT450.cfg");
    c->cc_compile(0, view.c_str(), &e);
    h.now += 5000;  // the compile ends: the engine runs the configuration
    EXPECT_TRUE(c->info_getStatus(&e).IsConfigured());

    EXPECT_EQ(Status(1, Port("COM1")), 1);
    EXPECT_EQ(Status(3, Port("COM1")), 1);
    uint8_t info[16] = {};
    uint32_t returned = 0;
    EXPECT_EQ(c->devctl(1, 4, 0, nullptr, sizeof info, info, &returned), 0);
    ASSERT_EQ(returned, kSimModuleInfoSize);
    // Bytes 0 and 1 hold the ROM version, 2 and 3 the Flash image version, and 12 the value set by
    // -rt450=post.
    EXPECT_EQ(info[0], 1);
    EXPECT_EQ(info[1], 3);
    EXPECT_EQ(info[2], 2);
    EXPECT_EQ(info[3], 1);
    EXPECT_EQ(info[12], 0);

    EXPECT_EQ(Proc(1), 595);  // no link yet
    EXPECT_EQ(Status(11, Port("COM1")), 1);
    // The same port answered 1 before the link was opened; 10 marks it as in use by the link.
    EXPECT_EQ(Status(1, Port("COM1")), 10);
    EXPECT_EQ(Query(1), 0);
    EXPECT_EQ(Status(10, Transfer(dir.Path("up.tmp"))), 13);
    EXPECT_EQ(Proc(3), 594);  // an unconfigured processor cannot go on line
    EXPECT_EQ(Proc(2), 0);
    EXPECT_EQ(Proc(5, Selector(0)), 0);
    EXPECT_EQ(Proc(5, Selector(1)), 0);
    // Selectors 0 and 1 are accepted; 2 is refused with 46, the code a malformed port name also
    // gets.
    EXPECT_EQ(Proc(5, Selector(2)), 46);
    EXPECT_EQ(Proc(1), 0);
    EXPECT_EQ(Query(1), 1);
    EXPECT_EQ(Query(2), 1);
    EXPECT_EQ(Query(3), 1);
    uint8_t name[300];
    // Filled with non-zero bytes so that the terminator found below must come from the reply.
    std::memset(name, 0xEE, sizeof name);
    EXPECT_EQ(Proc(7, Selector(0), name, sizeof name, &returned), 0);
    EXPECT_EQ(returned, kSimProcessorNameSize);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(name)), view);
    EXPECT_EQ(Proc(7, Selector(0), name, 4, &returned), 0);  // a short room gets a cut name
    EXPECT_EQ(returned, 4u);
    // The buffer still held the full path from the call before, so a zero here proves the cut name
    // was terminated within its 4 bytes.
    EXPECT_EQ(name[3], 0);
    EXPECT_FALSE(OnLineBit());
    EXPECT_EQ(Proc(3), 0);
    EXPECT_TRUE(OnLineBit());

    WriteBytes(dir.Path("saved.scn"), {'P', 'K', 1, 2});
    // Three outcomes of sending a settings file: 12 when it does not exist, 6 when the identity
    // differs, 1 when it is stored. The refused attempts come first, so they cannot disturb a
    // stored file.
    EXPECT_EQ(Status(9, Transfer(dir.Path("missing.scn"))), 12);
    EXPECT_EQ(Status(9, Transfer(dir.Path("saved.scn"), "OtherIdentity")), 6);
    EXPECT_EQ(Status(9, Transfer(dir.Path("saved.scn"))), 1);
    EXPECT_EQ(Status(10, Transfer(dir.Path("up.tmp"))), 13);  // not bootable yet
    // Makes the stored settings available for upload: the same op 10 request answers 13 before
    // this call and 1 after it.
    EXPECT_EQ(Proc(6), 0);
    EXPECT_EQ(Status(10, Transfer(dir.Path("up.tmp"))), 1);
    EXPECT_EQ(ReadBytes(dir.Path("up.tmp")), ReadBytes(dir.Path("saved.scn")));

    // Closing the link also takes the processor off line. From then on device 3 answers 595 and a
    // transfer on device 1 answers 11.
    EXPECT_EQ(Status(12), 1);
    EXPECT_FALSE(OnLineBit());
    EXPECT_EQ(Proc(4), 595);
    EXPECT_EQ(Status(9, Transfer(dir.Path("saved.scn"))), 11);
}

TEST_F(ProcessorTest, ModuleStatesAnswerProbeAndConnect) {
    // The three numbers are the answers of ops 1, 3 and 11. A port that does not exist gives 2
    // throughout, while an existing port with no answering module gives 1 and then 5, as COM2 does
    // by default.
    struct Case {
        std::vector<std::string> switches;
        const char *port;
        int64_t portState, probe, connect;
    } cases[] = {
        {{}, "COM1", 1, 1, 1},
        {{}, "COM2", 1, 5, 5},
        {{}, "COM5", 2, 2, 2},
        {{}, "LPT1", 2, 2, 2},
        {{"-rt450=port:3"}, "COM3", 1, 1, 1},
        {{"-rt450=port:0"}, "COM1", 1, 5, 5},
        {{"-rt450=rom"}, "COM1", 1, 3, 3},
        {{"-rt450=rommismatch"}, "COM1", 1, 4, 4},
        {{"-rt450=failure"}, "COM1", 1, 14, 14},
        {{"-rt450=silent"}, "COM1", 1, 5, 5},
    };
    for (const Case &k : cases) {
        Use(k.switches);
        std::string sw = k.switches.empty() ? "" : k.switches[0];
        // The port state is asked first because an open link would turn its answer into 10.
        EXPECT_EQ(Status(1, Port(k.port)), k.portState) << sw << " " << k.port;
        EXPECT_EQ(Status(3, Port(k.port)), k.probe) << sw << " " << k.port;
        EXPECT_EQ(Status(11, Port(k.port)), k.connect) << sw << " " << k.port;
    }
    int32_t r = 0;
    // The vector is exactly four bytes with no terminator, unlike what Port() builds, so the name
    // must be refused rather than read beyond the block.
    EXPECT_EQ(Status(11, {'C', 'O', 'M', '1'}, &r), -1);  // no NUL within the block
    EXPECT_EQ(r, 46);
}

TEST_F(ProcessorTest, ProcessorThatStopsAnsweringOrDropsOffLine) {
    // The module answers two calls, here the probe and the connect, and then goes silent. The
    // config switch rules out a missing configuration as the reason for the 594 below.
    Use({"-rt450=silent:2", "-rt450=config:RT450"});
    EXPECT_EQ(Status(3, Port("COM1")), 1);
    EXPECT_EQ(Status(11, Port("COM1")), 1);
    EXPECT_EQ(Status(10, Transfer("x")), 5);  // the third call finds it silent
    EXPECT_EQ(Proc(3), 594);
    EXPECT_EQ(Status(12), 1);  // the link still closes

    Use({"-rt450=drop:3", "-rt450=config:RT450"});
    EXPECT_EQ(Status(11, Port("COM1")), 1);
    EXPECT_EQ(Proc(3), 0);
    // drop:3 lets two polls see the processor on line; the third finds it gone, and it stays gone.
    // Reconnecting then gets 5, as from a silent module.
    EXPECT_TRUE(OnLineBit());
    EXPECT_TRUE(OnLineBit());
    EXPECT_FALSE(OnLineBit());
    EXPECT_FALSE(OnLineBit());
    EXPECT_EQ(Proc(3), 594);
    EXPECT_EQ(Status(11, Port("COM1")), 5);
}

TEST_F(ProcessorTest, ColdStartAndFlashProgramming) {
    Use({"-rt450=failure", "-rt450=coldstart:3", "-rt450=config:RT450"});
    EXPECT_EQ(Status(7), 8);  // no cold start begun
    EXPECT_EQ(Status(6, Port("COM1")), 1);
    // coldstart:3 finishes on the third poll: 8 means not done, 7 done. The poll before op 6 also
    // got 8 but did not count.
    EXPECT_EQ(Status(7), 8);
    EXPECT_EQ(Status(7), 8);
    EXPECT_EQ(Status(7), 7);
    EXPECT_EQ(Status(8), 1);
    // No module is attached to COM2, so the write gets no answer and leaves the one on COM1 still
    // failed.
    EXPECT_EQ(Status(5, Port("COM2")), 5);
    EXPECT_EQ(Status(5, Port("COM1")), 1);
    EXPECT_EQ(Status(3, Port("COM1")), 1);  // runs from its new Flash
    EXPECT_EQ(Status(11, Port("COM1")), 1);
    EXPECT_EQ(Query(1), 0);  // and holds no configuration any more

    for (uint32_t outcome : {2u, 4u, 5u, 9u}) {
        Use({"-rt450=program:" + std::to_string(outcome)});
        EXPECT_EQ(Status(5, Port("COM1")), outcome);
    }
    Use({"-rt450=rommismatch"});
    EXPECT_EQ(Status(5, Port("COM1")), 4);

    // A hung module answers nothing until a cold start; the write then leaves the image.
    Use({"-rt450=hung", "-rt450=coldstart:1", "-rt450=image:3:0", "-rt450=program:5:1"});
    EXPECT_EQ(Status(3, Port("COM1")), 5);
    EXPECT_EQ(Status(11, Port("COM1")), 5);
    // This write fails because the module is hung, and it must not use up the single failure
    // scripted by program:5:1. That one is still due at the first write after the cold start.
    EXPECT_EQ(Status(5, Port("COM1")), 5);
    EXPECT_EQ(Status(6, Port("COM1")), 1);
    EXPECT_EQ(Status(7), 7);
    EXPECT_EQ(Status(8), 1);
    EXPECT_EQ(Status(3, Port("COM1")), 3);  // up from ROM, ready for an upgrade
    EXPECT_EQ(Status(5, Port("COM1")), 5);  // the first write times out
    EXPECT_EQ(Status(5, Port("COM1")), 1);
    EXPECT_EQ(Status(3, Port("COM1")), 1);
    uint8_t flash[13];
    uint32_t length = 0;
    EXPECT_EQ(c->devctl(1, 4, 0, nullptr, 13, flash, &length), 0);
    EXPECT_EQ(flash[2], 3);
    EXPECT_EQ(flash[3], 0);
    // Module information is read without a probe or an open link.
    Use({"-rt450=post:3", "-rt450=romversion:4:7"});
    uint8_t info[13];
    uint32_t returned = 0;
    EXPECT_EQ(c->devctl(1, 4, 0, nullptr, 12, info, &returned), 0);
    EXPECT_EQ(returned, 0u);  // no room, no data
    EXPECT_EQ(c->devctl(1, 4, 0, nullptr, 13, info, &returned), 0);
    EXPECT_EQ(info[0], 4);
    EXPECT_EQ(info[1], 7);
    EXPECT_EQ(info[12], 3);
}

TEST_F(ProcessorTest, StoredSettingsAndConfigurationFromTheSwitches) {
    ScratchFolder dir("simproc_stored");
    WriteBytes(dir.Path("stored.scn"), {1, 2, 3});
    Use({"-rt450=config:C:\\Cinema\\System\\RT450.cfg", "-rt450=settings:" + dir.Path("stored.scn"),
         "-rt450=presetsmismatch", "-rt450=configmismatch"});
    EXPECT_EQ(Status(11, Port("COM1")), 1);
    EXPECT_EQ(Query(1), 1);
    // The two mismatch switches turn these answers to 0 while the processor still counts as
    // configured.
    EXPECT_EQ(Query(2), 0);
    EXPECT_EQ(Query(3), 0);
    // Settings given by switch can be uploaded at once, without the op 6 call that freshly sent
    // ones need.
    EXPECT_EQ(Status(10, Transfer(dir.Path("up"))), 1);
    EXPECT_EQ(ReadBytes(dir.Path("up")), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(H().sim.log().lines().back(), "loc1 devctl device=1 op=10 in=520 out=8 status=1");
    // The length of 13 includes the NUL after the 12 characters. A different name is refused with
    // 627.
    EXPECT_EQ(c->devctl(1, 14, 13, "SETTINGS.ZIP", 0, nullptr, nullptr), 0);
    EXPECT_EQ(c->devctl(1, 14, 6, "OTHER", 0, nullptr, nullptr), 627);
}

}  // namespace

// Once a console has addressed the processor, the engine's meters and LEDs show its audio: they
// move only while it is on line, and rest at 0 (meters down, LEDs out) whenever it is not.
TEST_F(ProcessorTest, MetersAndLedsMoveOnlyWhileTheAddressedProcessorIsOnLine) {
    constexpr uint32_t kMeter = 0x200, kLed = 0x300;
    QV_ERROR e = 0;
    c->cc_decompile(0, &e);
    h.now += 1000;
    c->cc_createAlg(0, kMeter, "PEAKMETER", nullptr, 0, &e);
    c->cc_createAlg(0, kLed, "CLIP_LED", nullptr, 0, &e);
    c->cc_compile(0, "C:\\Cinema\\System\\RT450.cfg", &e);
    h.now += 5000;
    c->cc_start(0, &e);
    h.now += 1000;
    ASSERT_EQ(e, 0u);
    // What the meter and the LED show over two seconds: the values seen, in order.
    auto watch = [&] {
        std::vector<int> seen;
        char text[kValueTextSize];
        for (int i = 0; i < 20; ++i) {
            h.now += 110;
            // Packs both readings into one number, so a change in either shows: meter 3 with the
            // LED at 1 gives 7. With readings that are never negative, the sum is 0 only when both
            // are.
            seen.push_back(c->prm_getvalue(kMeter | 1, text, &e) * 2 + c->prm_getvalue(kLed | 1, text, &e));
        }
        return seen;
    };
    auto moving = [](const std::vector<int> &seen) {
        // True as soon as one sample differs from the first: {0, 0, 3} has two matches among three
        // samples. The list must not be empty.
        return std::count(seen.begin(), seen.end(), seen.front()) != static_cast<long>(seen.size());
    };
    const std::vector<int> atRest(20, 0);
    EXPECT_TRUE(moving(watch())) << "nobody addressed the processor: the engine sounds by itself";

    // The steps run in order on one processor, each starting from the state the last one left.
    // That is why going on line again needs no new configuration.
    struct Step {
        const char *what;
        std::function<void()> act;
        bool moves;
    } steps[] = {
        {"the port probed", [&] { Status(3, Port("COM1")); }, false},
        {"the link open, not on line", [&] { Status(11, Port("COM1")); }, false},
        {"configured and on line",
         [&] {
             Proc(5, Selector(0));
             Proc(5, Selector(1));
             Proc(1);
             Proc(3);
         },
         true},
        {"off line", [&] { Proc(4); }, false},
        {"on line again", [&] { Proc(3); }, true},
        {"the link closed", [&] { Status(12); }, false},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        std::vector<int> seen = watch();
        // At rest is stricter than not moving: a meter stuck at a non-zero level would hold still
        // and yet fail the comparison with twenty zeros.
        if (s.moves)
            EXPECT_TRUE(moving(seen));
        else
            EXPECT_EQ(seen, atRest);
    }
}
