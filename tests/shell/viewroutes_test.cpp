// The view window's rows of the engine, cinema and device-tool commands, reached the way the
// window reaches them: by id, with the window's view and configuration in the context.
#include <gtest/gtest.h>

#include "document/config.h"
#include "engine/cfgdpu.h"
#include "shell/commands/command.h"
#include "tests/support/linklessengine.h"

namespace {

class ViewRoutes : public ::testing::Test {
protected:
    void TearDown() override { QvView::SetGlobalMode(MODE_GESTURE); }
    CommandContext Context(QvConfig *withConfig) {
        CommandContext c;
        c.userMask = 0xFFFFFFFF;
        c.view = &view;
        c.config = withConfig;
        return c;
    }
    bool Enabled(int id) { return IsCommandEnabled(id, Context(&config)); }
    void Run(int id, QvConfig *withConfig) {
        CommandContext c = Context(withConfig);
        RunCommand(id, c);
    }

    ScopedLinklessEngine engine;
    QvConfig config{"routes.qvw"};
    QvView view;
};

TEST_F(ViewRoutes, DeactivateIsOfferedWhileActiveAndEndsTheActivity) {
    EXPECT_FALSE(Enabled(CM_DEACTIVATE));
    for (int32_t state : {EngineActivated, EngineWaiting}) {
        config.Engine().stateB = state;
        EXPECT_TRUE(Enabled(CM_DEACTIVATE)) << state;
        Run(CM_DEACTIVATE, &config);
        EXPECT_EQ(config.Engine().stateB, EngineIdle);
        EXPECT_FALSE(Enabled(CM_DEACTIVATE));
    }
    config.Engine().stateA = EngineCompiled;  // compiled is not active
    EXPECT_FALSE(Enabled(CM_DEACTIVATE));
}

TEST_F(ViewRoutes, CompileResultsNeedTheLastCompilesLinesFocusAndBreakLockAreAlwaysThere) {
    EXPECT_FALSE(Enabled(CM_COMPILE_RESULTS));
    config.Engine().compileResults.push_back({0, "Compile successful"});
    EXPECT_TRUE(Enabled(CM_COMPILE_RESULTS));
    EXPECT_TRUE(Enabled(CM_FOCUS));
    EXPECT_TRUE(Enabled(CM_BREAK_LOCK));
    // A window without a configuration offers none of its tests and runs nothing.
    for (int id = CM_DEACTIVATE; id <= CM_BREAK_LOCK; ++id) {
        if (id != CM_FOCUS && id != CM_BREAK_LOCK)
            EXPECT_FALSE(IsCommandEnabled(id, Context(nullptr))) << id;
        Run(id, nullptr);
    }
}

TEST_F(ViewRoutes, CinemaItemsFollowTheConfigurationsConnection) {
    EXPECT_TRUE(Enabled(801));
    EXPECT_FALSE(Enabled(802));
    config.cinemaWords.connected = 1;
    EXPECT_FALSE(Enabled(801));
    EXPECT_TRUE(Enabled(802));
    EXPECT_FALSE(IsCommandEnabled(801, Context(nullptr)));
    Run(801, nullptr);
}

TEST_F(ViewRoutes, TheAutoToolsAreLeftToTheirPrivilegeBit) {
    for (int id : {CM_AUTO_DEFINE_DEVICES, CM_AUTO_UP_REV_METERS, CM_AUTO_NUMBER_DEVICES})
        EXPECT_TRUE(Enabled(id)) << id;
}

}  // namespace
