// A virtual set's template in the simulated engine, through the console's own client.
#include <gtest/gtest.h>

#include "simharness.h"

namespace {

// The controls inside a virtual set address its template: the template holds parameters in the
// algorithm's units, a write there reaches every channel's instance (and nothing else), and its
// meter moves.
TEST(SetTemplate, TakesItsControlsWritesForEveryChannel) {
    SimHarness h;
    auto c = h.Client();
    auto Wait = [&h](uint32_t ms) { h.now += ms; };
    QV_ERROR e = 0;
    c->cc_decompile(0, &e);
    Wait(1000);
    c->cc_createAlg(16, 0x40000300, "STRIP", nullptr, 0, &e);
    c->cc_createAlg(0, 0x40400300, "STRIP", nullptr, 0, &e);
    c->cc_createAlg(0, 0x40800300, "STRIP", nullptr, 0, &e);
    c->cc_createAlg(0, 0x300, "STRIP", nullptr, 0, &e);
    c->cc_compile(0, "C:\\views\\set.qvw", &e);
    Wait(1000);
    c->cc_start(0, &e);
    Wait(1000);
    ASSERT_EQ(e, 0u);
    char text[kValueTextSize];
    c->prm_getvalue(0x40000302, text, &e);
    EXPECT_EQ(e, 0u);
    EXPECT_STREQ(text, "0.0dB");
    c->prm_setvalue(0x40000302, 0, text, &e, 0, nullptr);
    EXPECT_EQ(e, 0u);
    EXPECT_STREQ(text, "-60.0dB");
    char typed[kValueTextSize] = "440 Hz";
    c->prm_setstring(0x40000301, typed, &e, 0, nullptr);
    EXPECT_EQ(e, 0u);
    for (uint32_t channel : {0x40400300u, 0x40800300u}) {
        c->prm_getvalue(channel | 2, text, &e);
        EXPECT_STREQ(text, "-60.0dB") << std::hex << channel;
        c->prm_getvalue(channel | 1, text, &e);
        EXPECT_STREQ(text, "440Hz") << std::hex << channel;
    }
    c->prm_getvalue(0x302, text, &e);
    EXPECT_STREQ(text, "0.0dB") << "outside the set";
    // A write to one channel stays there.
    c->prm_setvalue(0x40400302, 32767, text, &e, 0, nullptr);
    c->prm_getvalue(0x40800302, text, &e);
    EXPECT_STREQ(text, "-60.0dB");
    EXPECT_EQ(e, 0u);
    Wait(700);
    int16_t level = c->prm_getvalue(0x40000303, text, &e);
    EXPECT_EQ(e, 0u);
    EXPECT_GT(level, 0);
}

}  // namespace
