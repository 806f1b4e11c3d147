// The editor modes on the sample mixer compiled into the stand-in server: two faders grouped
// in Control mode both reach the engine, as the server's call log shows; a label dragged in
// Edit mode lands on the grid and is saved there; undo takes both steps back.
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "cinema/cfgcine.h"
#include "document/config.h"
#include "document/docsettings.h"
#include "document/objctrl.h"
#include "document/objprety.h"
#include "document/qvwfile.h"
#include "engine/cfgcomp.h"
#include "engine/cfgdpu.h"
#include "engine/dpulink.h"
#include "engine/dpuport.h"
#include "foundation/polltimer.h"
#include "foundation/settings.h"
#include "foundation/shellhooks.h"
#include "samples/sampleviews.h"
#include "shell/commands/command.h"
#include "shell/editor/editorshell.h"
#include "shell/editor/modes.h"
#include "shell/users/user.h"
#include "tests/document/nullviewwindow.h"
#include "tests/support/nullconfigshell.h"
#include "tests/support/serverprocess_win.h"
#include "ui/gfx/recdc.h"

namespace {

// The view's window: outlines go to a recording context.
class OutlineWindow : public NullViewWindow {
public:
    QvDC *GetViewDC() override { return &dc; }
    QvRecordingDC dc;
};

std::string Hex(uint32_t v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%08x", v);
    return buf;
}

size_t CountLines(const std::string &file, const std::string &part) {
    std::ifstream in(file);
    size_t n = 0;
    for (std::string line; std::getline(in, line);)
        if (line.find(part) != std::string::npos)
            ++n;
    return n;
}

template <typename T>
T *FindObject(QvView &view, bool (*match)(T *)) {
    for (const auto &o : view.Objects())
        if (T *t = dynamic_cast<T *>(o.get()); t && match(t))
            return t;
    return nullptr;
}

QvInertObject *LeftLabel(QvView &view) {
    return FindObject<QvInertObject>(view, [](QvInertObject *l) { return l->GetLabel() == "Left"; });
}

class StandInEditing : public ::testing::Test {
protected:
    void SetUp() override {
        char temp[MAX_PATH];
        GetTempPathA(MAX_PATH, temp);
        dir = temp;
        path = dir + "qvmodes_mixer.qvw";
        log = dir + "qvmodes_calls.log";
        DeleteFileA(log.c_str());
        SetDpuPlatform(nullptr);
        SetPollTimerBackend(nullptr);
        StartSampleObjectClasses();
        SetViewShell(&GetEditorShell());
        QvView::InitClass();
        SetPrivilegeTest([](uint32_t) { return true; });
        SetConfigShell(&shell);
        SetConfigEngine(&GetDpuConfigEngine());
        SetConfigCinema(&GetCinemaConfigHooks());  // this program's name is no edition's: the cinema title
        // A compile as at start-up: the status box closes by itself once the compile succeeded.
        SetStartupTest([] { return true; });
        Write(kSnapX, 3);
        Write(kSnapY, 3);
        QvView::ReadGridSettings();
        QvView::SetGlobalMode(MODE_GESTURE);
    }
    void TearDown() override {
        QvView::SetActiveView(nullptr);
        QvView::SetGlobalMode(MODE_GESTURE);
        config.reset();
        CloseDpuLinks();
        server.reset();
        SetStartupTest(nullptr);
        SetConfigCinema(nullptr);
        SetConfigEngine(nullptr);
        SetConfigShell(nullptr);
        SetPrivilegeTest(nullptr);
        QvView::TermClass();
        SetViewShell(nullptr);
        StopSampleObjectClasses();
        DeleteFileA(path.c_str());
        DeleteFileA(log.c_str());
    }

    // The sample mixer saved, opened and compiled into a stand-in that logs its calls, its
    // view active in a window of outlines.
    void CompileTheMixerOnTheStandIn() {
        server = std::make_unique<ServerProcess>("qvdpu.exe", "-busy=compile:200 -log=" + log);
        ASSERT_NE(server->WaitRegistered(), nullptr);
        OpenDpuLinksFrom("/loc1");
        ASSERT_TRUE(SaveViewFile(path, BuildMixerView().get()));
        config = std::make_unique<QvConfig>(path);
        ASSERT_TRUE(config->Open());
        CompileConfig(*config);
        ASSERT_TRUE(config->IsCompiled());

        QvView &view = *config->GetView();
        view.AttachWindow(std::make_unique<OutlineWindow>());
        view.Activate();
    }

    // The two faders, each 24 x 128 at y 256, x 24 and 224: a band across both between the
    // first and second EQ knobs meets only them of what Control mode can select. Then Group.
    void GroupTheFaders(QvControlObject *&left, QvControlObject *&right) {
        QvView &view = *config->GetView();
        view.MouseDown(20, 297);
        view.MouseMove(240, 299);
        view.MouseUp(240, 299);
        ASSERT_EQ(view.GetSelection().size(), 2u);
        left = dynamic_cast<QvControlObject *>(view.GetSelection()[0]);
        right = dynamic_cast<QvControlObject *>(view.GetSelection()[1]);
        ASSERT_TRUE(left && right);
        CommandContext c;
        c.userMask = PrivilegeDesigner;
        c.view = &view;
        c.config = config.get();
        ASSERT_TRUE(IsCommandEnabled(CM_GROUP, c));
        RunCommand(CM_GROUP, c);
    }

    std::string dir, path, log;
    NullConfigShell shell;
    std::unique_ptr<ServerProcess> server;
    std::unique_ptr<QvConfig> config;
};

TEST_F(StandInEditing, GroupedFadersWriteBothAndAMovedLabelIsSavedOnTheGrid) {
    ASSERT_NO_FATAL_FAILURE(CompileTheMixerOnTheStandIn());
    QvView &view = *config->GetView();
    QvControlObject *left = nullptr, *right = nullptr;
    ASSERT_NO_FATAL_FAILURE(GroupTheFaders(left, right));
    ASSERT_NE(left->controlId, 0u);
    EXPECT_EQ(left->controlId, right->controlId);

    // A press on the left fader and a drag up: both faders write the same value.
    view.ClearSelection();
    view.MouseDown(36, 300);
    view.MouseMove(36, 290);
    view.MouseMove(36, 280);
    view.MouseUp(36, 280);
    std::string l = "prm_setvalue id=" + Hex(left->GetParameterId()) + " ";
    std::string r = "prm_setvalue id=" + Hex(right->GetParameterId()) + " ";
    ASSERT_NE(left->GetParameterId(), right->GetParameterId());
    EXPECT_GE(CountLines(log, l), 2u) << l;
    EXPECT_EQ(CountLines(log, l), CountLines(log, r)) << r;
    EXPECT_EQ(CountLines(log, "=> "), 0u);

    // Undo: the faders leave their group, and a drag on the left one writes only that one.
    std::string text;
    config->GetUndoMenuText(text);
    EXPECT_EQ(text, "&Undo group \tCtrl+Z");
    config->Undo();
    EXPECT_EQ(left->controlId, 0u);
    EXPECT_EQ(right->controlId, 0u);
    size_t leftBefore = CountLines(log, l), rightBefore = CountLines(log, r);
    // Down this time: the first drag took the fader up to its top.
    view.ClearSelection();
    view.MouseDown(36, 300);
    view.MouseMove(36, 315);
    view.MouseUp(36, 315);
    EXPECT_GT(CountLines(log, l), leftBefore);
    EXPECT_EQ(CountLines(log, r), rightBefore);

    // Edit mode: the label "Left" at (24, 232) dragged by (7, 5) snaps to an offset of (6, 6)
    // and, its top being off the grid by one, lands on (30, 237). Undo puts it back.
    view.ChangeMode(MODE_EDIT);
    QvInertObject *label = LeftLabel(view);
    ASSERT_NE(label, nullptr);
    ASSERT_EQ(label->GetX(), 24);
    ASSERT_EQ(label->GetY(), 232);
    auto dragLabel = [&] {
        view.MouseDown(30, 239);
        view.MouseMove(37, 244);
        view.MouseUp(37, 244);
    };
    dragLabel();
    EXPECT_EQ(label->GetX(), 30);
    EXPECT_EQ(label->GetY(), 237);
    config->GetUndoMenuText(text);
    EXPECT_EQ(text, "&Undo move \tCtrl+Z");
    config->Undo();
    EXPECT_EQ(label->GetX(), 24);
    EXPECT_EQ(label->GetY(), 232);

    // Moved again and saved: the file has the new place.
    view.ClearSelection();
    dragLabel();
    ASSERT_TRUE(config->Save());
    std::unique_ptr<QvView> saved = LoadViewFile(path, false);
    ASSERT_NE(saved, nullptr);
    QvInertObject *stored = LeftLabel(*saved);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->GetX(), 30);
    EXPECT_EQ(stored->GetY(), 237);
}

}  // namespace
