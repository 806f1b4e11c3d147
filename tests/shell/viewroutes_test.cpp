// The view window's rows of the engine, cinema and device-tool commands, reached the way the
// window reaches them: by id, with the window's view and configuration in the context.
#include <gtest/gtest.h>

#include <vector>

#include "document/config.h"
#include "engine/cfgdpu.h"
#include "shell/commands/command.h"
#include "tests/support/linklessengine.h"

namespace {

// Asks IsCommandEnabled and RunCommand about the view's commands by id, without opening a window.
// Context builds a new CommandContext for each question from the fixture's view and the
// configuration passed in, which may be null. The tests change the configuration's fields directly
// between questions, so an answer has to follow the state of that moment. The engine is declared
// before the configuration and so outlives it.
class ViewRoutes : public ::testing::Test {
protected:
    // The mode is shared by all views, so a change would carry over into the next test.
    void TearDown() override { QvView::SetGlobalMode(MODE_GESTURE); }
    CommandContext Context(QvConfig *withConfig) {
        CommandContext c;
        // With every user bit set, a refusal comes from the command's own condition and not from a
        // missing privilege.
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
    // Either state counts as active. The command puts it back to idle, so the second round starts
    // inactive again.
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
        // These two are left out of the refusal check but are still run below without a
        // configuration.
        if (id != CM_FOCUS && id != CM_BREAK_LOCK)
            EXPECT_FALSE(IsCommandEnabled(id, Context(nullptr))) << id;
        // Nothing is expected of the run except that it returns with a null configuration.
        Run(id, nullptr);
    }
}

TEST_F(ViewRoutes, CinemaItemsFollowTheConfigurationsConnection) {
    EXPECT_TRUE(Enabled(CM_CONNECT_TO_PROCESSOR));
    EXPECT_FALSE(Enabled(CM_DISCONNECT_FROM_PROCESSOR));
    config.cinemaWords.connected = 1;
    EXPECT_FALSE(Enabled(CM_CONNECT_TO_PROCESSOR));
    EXPECT_TRUE(Enabled(CM_DISCONNECT_FROM_PROCESSOR));
    EXPECT_FALSE(IsCommandEnabled(CM_CONNECT_TO_PROCESSOR, Context(nullptr)));
    Run(CM_CONNECT_TO_PROCESSOR, nullptr);
}

// Each cinema row's enabler is its command's: the compile, the connection and No Save.
TEST_F(ViewRoutes, CinemaItemsFollowTheCompileTheConnectionAndNoSave) {
    auto enabled = [&] {
        std::vector<int> on;
        // The walk begins one id before the group and ends one after it, so a neighbouring view
        // command that is enabled would show as an extra entry. Ids come out ascending, the order
        // the expected lists must have.
        for (int id = CM_CONNECT_TO_PROCESSOR - 1; id <= CM_UPGRADE_FLASH + 1; ++id)
            if (FindCommand(id).carrier == Carrier::View && Enabled(id))
                on.push_back(id);
        return on;
    };
    EXPECT_EQ(enabled(), (std::vector<int>{CM_CONNECT_TO_PROCESSOR, CM_SERIAL_PORT_SETUP, CM_UPGRADE_FLASH}));
    config.Engine().stateA = EngineCompiled;
    // A finished compile adds New, Open and the three saves; the connection is still down, so
    // Connect stays.
    EXPECT_EQ(enabled(), (std::vector<int>{CM_CONNECT_TO_PROCESSOR, CM_CINEMA_NEW, CM_CINEMA_OPEN, CM_SAVE_TO_FILE,
                                           CM_SAVE_TO_FILE_AS, CM_SAVE_TO_PROCESSOR, CM_SERIAL_PORT_SETUP,
                                           CM_UPGRADE_FLASH}));
    config.cinemaWords.connected = 1;
    config.SetNoSave();
    // No Save removes the three saves although the compile still stands, and the connection swaps
    // Connect for Disconnect.
    EXPECT_EQ(enabled(), (std::vector<int>{CM_DISCONNECT_FROM_PROCESSOR, CM_CINEMA_NEW, CM_CINEMA_OPEN,
                                           CM_SERIAL_PORT_SETUP, CM_UPGRADE_FLASH}));
    EXPECT_EQ(FindCommand(CM_PREFERENCES).carrier, Carrier::Frame);  // the test console is the frame's
}

TEST_F(ViewRoutes, TheAutoToolsAreLeftToTheirPrivilegeBit) {
    // The view is empty and nothing is selected, so these items do not wait for a selection.
    for (int id : {CM_AUTO_DEFINE_DEVICES, CM_AUTO_UP_REV_METERS, CM_AUTO_NUMBER_DEVICES})
        EXPECT_TRUE(Enabled(id)) << id;
}

}  // namespace
