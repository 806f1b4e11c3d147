// The view window's hooks for the engine, cinema and device-tool commands, reached the way the
// window reaches them: by id, with the window's view and configuration.
#include <gtest/gtest.h>

#include "document/config.h"
#include "engine/cfgdpu.h"
#include "shell/frame/cmdtable.h"
#include "shell/view/viewcmds.h"
#include "shell/view/viewroutes.h"

namespace {

class ViewRoutes : public ::testing::Test {
protected:
    void SetUp() override { InstallViewCommandRoutes(); }
    void TearDown() override { QvView::SetGlobalMode(MODE_GESTURE); }
    bool Enabled(int id) { return IsViewCommandHookEnabled(id, view, &config); }

    QvConfig config{"routes.qvw"};
    QvView view;
};

TEST_F(ViewRoutes, DeactivateIsOfferedWhileActiveAndEndsTheActivity) {
    EXPECT_FALSE(Enabled(kCmDeactivate));
    for (int32_t state : {EngineActivated, EngineWaiting}) {
        config.Engine().stateB = state;
        EXPECT_TRUE(Enabled(kCmDeactivate)) << state;
        RunViewCommandHook(kCmDeactivate, view, &config);
        EXPECT_EQ(config.Engine().stateB, EngineIdle);
        EXPECT_FALSE(Enabled(kCmDeactivate));
    }
    config.Engine().stateA = EngineCompiled;  // compiled is not active
    EXPECT_FALSE(Enabled(kCmDeactivate));
}

TEST_F(ViewRoutes, CompileResultsNeedTheLastCompilesLinesFocusAndBreakLockAreAlwaysThere) {
    EXPECT_FALSE(Enabled(kCmCompileResults));
    config.Engine().compileResults.push_back({0, "Compile successful"});
    EXPECT_TRUE(Enabled(kCmCompileResults));
    EXPECT_TRUE(Enabled(kCmFocus));
    EXPECT_TRUE(Enabled(kCmBreakLock));
    // A window without a configuration offers none of them and runs nothing.
    for (int id = kCmDeactivate; id <= kCmBreakLock; ++id) {
        EXPECT_FALSE(IsViewCommandHookEnabled(id, view, nullptr)) << id;
        RunViewCommandHook(id, view, nullptr);
    }
}

TEST_F(ViewRoutes, CinemaItemsFollowTheConfigurationsConnection) {
    EXPECT_TRUE(Enabled(801));
    EXPECT_FALSE(Enabled(802));
    config.cinemaWords.connected = 1;
    EXPECT_FALSE(Enabled(801));
    EXPECT_TRUE(Enabled(802));
    EXPECT_FALSE(IsViewCommandHookEnabled(801, view, nullptr));
    RunViewCommandHook(801, view, nullptr);
    // The close rule is the configuration's: connected with changed settings it asks first.
    ASSERT_NE(GetViewCinemaCanClose(), nullptr);
    EXPECT_EQ(GetViewCinemaCanClose()(config), config.CinemaCanClose());
}

TEST_F(ViewRoutes, TheAutoToolsAreLeftToTheirPrivilegeBit) {
    for (int id : {kCmAutoDefineDevices, kCmAutoUpRevMeters, kCmAutoNumberDevices})
        EXPECT_TRUE(Enabled(id)) << id;
}

}  // namespace
