// The compile's progress interface in the connect's progress dialog: the dialog's messages go
// through at every cancel question, yet a cancel there never stops the compile; the compile's
// lines stay out of the dialog and leave no compile results.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cinema/compinfopm.h"
#include "cinema/steprun.h"
#include "document/config.h"
#include "engine/cfgcomp.h"
#include "qv/qverror.h"
#include "tests/support/linklessengine.h"

namespace {

// A dialog whose user keeps asking to stop.
struct InsistentDialog : CinemaProgress {
    void SetStep(const std::string &name) override { steps.push_back(name); }
    bool CancelRequested() override {
        ++pumps;
        return true;
    }
    void *OwnerWindow() override { return this; }
    std::vector<std::string> steps;
    int pumps = 0;
};

TEST(CompileInfoPM, TheCompileCannotBeCancelledFromTheDialogAndShowsNothingInIt) {
    InsistentDialog dialog;
    ScopedLinklessEngine engine;
    QvConfig config("nowhere.cfg");
    CompileInfoPM info(&config, nullptr, dialog);
    EXPECT_EQ(info.GetWindowHandle(), &dialog);
    EXPECT_FALSE(info.IsCanceled());
    EXPECT_EQ(dialog.pumps, 1);

    // Without a link the compile fails at the engine refresh, after its cancel check: the
    // reason is the missing link, never a cancel.
    struct Reason : CompileInfoPM {
        using CompileInfoPM::CompileInfoPM;
        void SetDetailText(const std::string &text) override { detail = text; }
        std::string detail;
    } reason(&config, nullptr, dialog);
    dialog.pumps = 0;
    EXPECT_FALSE(RunCompileSteps(config, reason));
    EXPECT_GE(dialog.pumps, 1);
    EXPECT_EQ(reason.detail, "    " + GetErrorText(QVE_INTERFACE_DISABLED));

    // The connect's compile: no step of it in the dialog, and no lines kept as results.
    config.Engine().compileResults.push_back({0, "an earlier compile"});
    EXPECT_FALSE(CompileForConnect(config, nullptr, dialog));
    EXPECT_TRUE(dialog.steps.empty());
    EXPECT_EQ(config.Engine().stateA, EngineIdle);
    EXPECT_FALSE(config.Engine().inCompile);
    EXPECT_TRUE(config.Engine().compileResults.empty());
}

}  // namespace
