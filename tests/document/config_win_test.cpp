// A configuration in a real MDI child: open a view file, Save As with its preset files, the
// recent file in the INI file, and a second open of the same file bringing the first forward.
#include <gtest/gtest.h>

#include <cctype>

#include "document/cfgmgr_testhooks.h"
#include "qv/qvfs.h"
#include "samples/sampleviews.h"
#include "tests/document/configfixture.h"
#include "tests/qv/scratch.h"
#include "ui/mdi_win.h"

namespace {

// The view window as the shell makes it: an MDI child of the frame that shows the view's title.
class ViewChild : public ui::MdiChild, public QvConfigWindow {
public:
    ViewChild(ui::MdiFrame *frame, QvConfig &config) : ui::MdiChild(frame), config_(config) {}
    ~ViewChild() override {
        // The native window goes first and the configuration hears of it afterwards, on this one
        // path only. The configuration must therefore outlive its window, because config_ is still
        // used here.
        if (hwnd_)
            ui::MdiChild::Destroy();
        config_.WindowClosed(this);
    }
    void BringForward() override {
        // WM_MDIACTIVATE alone would leave a minimized child as an icon, so it is restored first.
        if (IsIconic(hwnd_))
            ShowWindow(hwnd_, SW_RESTORE);
        SendMessageA(frame_->Client(), WM_MDIACTIVATE, reinterpret_cast<WPARAM>(hwnd_), 0);
    }
    void RequestClose() override { SendMessageA(hwnd_, WM_CLOSE, 0, 0); }
    void SetCaption(const std::string &text) override { SetText(text); }
    void AdjustScroller() override {}
    void SetScrollerAutoMode(bool) override {}
    void InvalidateViewRect(int32_t, int32_t, int32_t, int32_t) override {}
    void InvalidateAll() override { Invalidate(); }
    void PaintViewRect(int32_t, int32_t, int32_t, int32_t) override {}
    // The qualified name is needed: a plain Update() here would call this override again without
    // end.
    void Update() override { ui::Window::Update(); }
    QvDC *GetViewDC() override { return nullptr; }
    void ReleaseViewDC(QvDC *) override {}

private:
    QvConfig &config_;
};

class MdiShell : public QvConfigShell {
public:
    explicit MdiShell(ui::MdiFrame &frame) : frame(frame) {}
    bool HasFrameWindow() override { return frame.Handle() != nullptr; }
    std::unique_ptr<QvConfigWindow> CreateViewWindow(QvConfig &config, QvView &view) override {
        auto child = std::make_unique<ViewChild>(&frame, config);
        child->attr.title = view.GetTitle();
        // If creation fails, the child is deleted on return, so its destructor still calls
        // WindowClosed on the configuration before the caller sees null.
        if (!frame.CreateMdiChild(child.get()))
            return nullptr;
        return child;
    }
    void WaitCursor() override {}
    void RestoreCursor() override {}
    void ShowMessage(QvConfigWindow *, const std::string &title, const std::string &) override {
        boxes.push_back(title);
    }
    bool AskYesNo(QvConfigWindow *, const std::string &title, const std::string &) override {
        boxes.push_back(title);
        // Questions are recorded like messages and answered no, so nothing waits for a person and
        // an empty boxes list proves that neither kind came up.
        return false;
    }
    ui::MdiFrame &frame;
    std::vector<std::string> boxes;
};

std::string Lower(std::string s) {
    // The cast to unsigned char matters for path characters above 127, where a negative char
    // passed to tolower is undefined.
    for (char &c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

HWND ActiveChild(ui::MdiFrame &frame) {
    return reinterpret_cast<HWND>(SendMessageA(frame.Client(), WM_MDIGETACTIVE, 0, 0));
}

class ConfigWindow : public ConfigTest {
protected:
    void SetUp() override {
        ConfigTest::SetUp();
        RegisterTestClassesWithView();
        StartSampleObjectClasses();
        frame.attr.title = "Frame";
        frame.attr.w = 800;
        frame.attr.h = 600;
        ASSERT_TRUE(frame.Create());
        frame.Show();
        // This comes after ConfigTest::SetUp, which installs the fake shell; in the other order
        // the fake one would win and no real child window would be made.
        SetConfigShell(&mdiShell);
    }
    void TearDown() override {
        // The manager is reset while the frame still stands, because a failed assertion can leave
        // configurations open whose windows are children of that frame.
        ResetConfigManagerForTest();
        frame.Destroy();
        StopSampleObjectClasses();
        ConfigTest::TearDown();
    }
    // The mixer sample, as the generator writes it.
    std::string MakeMixer() {
        std::string path = dir.Path("mixer.qvw");
        EXPECT_TRUE(SaveViewFile(path, BuildMixerView().get()));
        return path;
    }
    std::string MakeViewFile(const std::string &name) {
        std::string path = dir.Path(name);
        QvView view;
        auto label = std::make_unique<TestLabel>();
        label->text = "Mixer";
        view.AppendObject(std::move(label));
        EXPECT_TRUE(SaveViewFile(path, &view));
        return path;
    }

    ScratchFolder dir{"configwin"};
    ui::MdiFrame frame;
    // Declared after frame because it keeps a reference to it.
    MdiShell mdiShell{frame};
};

TEST_F(ConfigWindow, SaveAsCopiesThePresetsAndAReopenBringsTheViewForward) {
    std::string mixer = MakeMixer(), other = MakeViewFile("other.qvw");
    // Three preset files with different endings should follow the view to its new name. The .txt
    // file shares the base name but must stay behind.
    WriteBytes(dir.Path("mixer.01p"), {1, 2, 3});
    WriteBytes(dir.Path("mixer.12S"), {4});
    WriteBytes(dir.Path("mixer.scd"), {5, 6});
    WriteBytes(dir.Path("mixer.txt"), {7});

    QvConfig *config = OpenConfiguration(mixer.c_str());
    ASSERT_NE(config, nullptr);
    auto *child = dynamic_cast<ViewChild *>(config->GetWindow());
    ASSERT_NE(child, nullptr);
    // The parent of an MDI child is the client window inside the frame, not the frame itself.
    EXPECT_EQ(GetParent(child->Handle()), frame.Client());
    EXPECT_EQ(child->GetText(), mixer);
    EXPECT_EQ(config->GetView()->Objects().size(), BuildMixerView()->Objects().size());

    std::string renamed = dir.Path("renamed.qvw");
    ASSERT_TRUE(config->SaveAs(renamed));
    EXPECT_EQ(child->GetText(), renamed);
    EXPECT_EQ(ReadBytes(dir.Path("renamed.01p")), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(ReadBytes(dir.Path("renamed.12S")), (std::vector<uint8_t>{4}));
    EXPECT_EQ(ReadBytes(dir.Path("renamed.scd")), (std::vector<uint8_t>{5, 6}));
    EXPECT_FALSE(FileExists(dir.Path("renamed.txt")));
    EXPECT_TRUE(FileExists(dir.Path("mixer.01p")));  // a titled view's presets are copied
    EXPECT_TRUE(mdiShell.boxes.empty());

    // The newest name comes first: SaveAs puts the renamed file in slot 1 and pushes the file
    // opened before it down to slot 2.
    SaveFileHistory(GetFileHistory());
    EXPECT_EQ(ReadIniText("LastFile1", ""), renamed);
    EXPECT_EQ(ReadIniText("LastFile2", ""), mixer);

    QvConfig *second = OpenConfiguration(other.c_str());
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(ActiveChild(frame), dynamic_cast<ViewChild *>(second->GetWindow())->Handle());
    // The path is lowered to show that an open file is recognised whatever its case: the same
    // configuration comes back, its child becomes active again, and the count stays at 2.
    EXPECT_EQ(OpenConfiguration(Lower(renamed).c_str()), config);
    EXPECT_EQ(ActiveChild(frame), child->Handle());
    EXPECT_EQ(GetConfigurations().size(), 2u);

    CloseConfiguration(config);
    EXPECT_EQ(GetConfigurations(), std::vector<QvConfig *>{second});
    // One configuration is still open here. Ending the manager must take its window along, which
    // leaves the MDI client without an active child.
    TermConfigManager();
    EXPECT_EQ(ActiveChild(frame), nullptr);
}

}  // namespace
