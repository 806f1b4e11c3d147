// Caller defects around views end the program with the condition and the source.
// Death tests fork, so they run in the native build only.
#include "document/config.h"
#include "document/undo.h"
#include "tests/document/viewfixture.h"

namespace {

class ViewPreconditions : public ViewTest {
protected:
    void SetUp() override {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        ViewTest::SetUp();
    }
};

TEST_F(ViewPreconditions, Defects) {
    QvView view;
    EXPECT_DEATH(view.MouseDown(1, 1), "PreCondition failed: hasfocus == this, file viewinput, line [0-9]+");
    EXPECT_DEATH(QvView::SetGlobalMode(MODE_MAX), "mode < MODE_MAX, file view,");
    EXPECT_DEATH(QvView::SetGlobalMode(-1), "mode >= MODE_GESTURE");
    EXPECT_DEATH(QvView::LayerFromName(nullptr), "name != NULL, file view,");
    EXPECT_DEATH(view.Register(nullptr), "info != NULL, file view,");
    EXPECT_DEATH(
        {
            SetViewShell(nullptr);
            QvView::SetGlobalMode(MODE_EDIT);
        },
        "shell != NULL");
}

TEST_F(ViewPreconditions, EditingDefects) {
    QvView view;
    ObjectList none;
    EXPECT_DEATH(UndoRemoveObject(nullptr, none, "delete", MODE_EDIT), "PreCondition failed: view, file undo,");
    // Numbering needs the counters of a configuration; opening a window, a registered view.
    EXPECT_DEATH(view.InsertAndNumberAll(none), "config != NULL, file viewops,");
    EXPECT_DEATH(view.OpenWindow(), "config != NULL, file viewops,");
    QvConfig config("x.qvw");
    EXPECT_DEATH(config.NumberUnassigned(nullptr), "table != NULL, file config,");
    EXPECT_DEATH(config.Save(), "view != NULL, file config,");
    EXPECT_DEATH(
        {
            SetConfigShell(nullptr);
            config.ShowWindow();
        },
        "FrameWindow != NULL, file config,");
}

// The cinema edition's processor check and title come only through its seam.
TEST_F(ViewPreconditions, TheCinemaEditionUnset) {
    QvConfig config("cin.qvw");
    config.cinemaWords.connected = 1;
    EXPECT_DEATH(config.CheckProcessorConnection(), "the cinema edition \\(SetConfigCinema\\), file config,");
    std::string title;
    EXPECT_DEATH(config.GetCinemaTitle(title), "the cinema edition \\(SetConfigCinema\\), file config,");
}

}  // namespace
