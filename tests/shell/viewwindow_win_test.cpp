// The view windows in the real frame, as a person uses them: the zoom of every window, the
// save prompt on closing a changed view, Save As onto an existing file, a block's inside view
// with its internal nodes, and Prepare undone. Screenshots go under the build folder.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "document/cfgmgr.h"
#include "document/config.h"
#include "document/objinode.h"
#include "document/objvprnt.h"
#include "foundation/settings.h"
#include "qv/edition.h"
#include "tests/qv/scratch.h"
#include "samples/sampleviews.h"
#include "shell/app_win.h"
#include "shell/frame_win.h"
#include "shell/parenthost_win.h"
#include "shell/security.h"
#include "shell/user.h"
#include "shell/viewgeom.h"
#include "shell/viewwin.h"
#include "shell/viewwindow_win.h"
#include "ui/app_win.h"
#include "tests/support/boxwatch_win.h"
#include "tests/support/screenshot_win.h"

namespace {

class TestApplication : public QvApplication {
public:
    TestApplication() : QvApplication(GetModuleHandleA(nullptr), nullptr, "", SW_SHOW) {}
    bool Init() { return InitInstance(); }
    void Term() { TermInstance(); }
};

std::string Directory() {
    char path[MAX_PATH];
    DWORD n = GetTempPathA(MAX_PATH, path);
    std::string dir = std::string(path, n) + "qvviewwin\\";
    CreateDirectoryA(dir.c_str(), nullptr);
    return dir;
}

// The frame started as the program starts it, the sample views written beside, a designer on.
class ViewWindows : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ResetEditionForTest(EditionFull);
        WriteIniBool("MaximizeView", false);
        WriteIniBool("ShowTerminalWindow", false);
        WriteIniBool("qvdpu_open", false);
        WriteIniInt("ZoomPercent", 100);
        InstallShellSteps();
        app = new TestApplication;
        ASSERT_TRUE(app->Init());
        for (int i = 0; i < 100 && GetFrameWindow()->IsStarting(); ++i)
            PumpMessagesFor(50);
        // The samples are written as the generator writes them, with no node layout of ours.
        static SampleParentHost samples;
        SetParentHost(&samples);
        dir = new std::string(Directory());
        ASSERT_TRUE(WriteSampleViews(*dir));
        InstallShellParentHost();
        designer = new QvUser("Designer", QvPassword("pw"), LevelSuperUser);
        SetCurrentUser(designer);
    }
    static void TearDownTestSuite() {
        for (QvConfig *c : std::vector<QvConfig *>(GetConfigurations()))
            CloseConfiguration(c);
        PumpMessagesFor(100);
        SetCurrentUser(GetStartupUser());
        app->Term();
        delete app;
    }
    void TearDown() override {
        for (QvConfig *c : std::vector<QvConfig *>(GetConfigurations()))
            CloseConfiguration(c);
        PumpMessagesFor(100);
        QvView::SetGlobalMode(MODE_GESTURE);
    }

    static QvConfig *Open(const char *name) {
        QvConfig *c = OpenConfiguration((*dir + name).c_str());
        PumpMessagesFor(100);
        return c;
    }
    static HWND WindowOf(QvView *view) {
        auto *w = dynamic_cast<ViewWindowBase *>(view ? view->GetWindow() : nullptr);
        return w ? w->Win().Handle() : nullptr;
    }
    static RECT ClientOf(HWND h) {
        RECT r{};
        GetClientRect(h, &r);
        return r;
    }
    // A key with Ctrl held, through the message loop's accelerator step as typed in `h`.
    static void ControlKey(HWND h, char key) {
        BYTE keys[256];
        GetKeyboardState(keys);
        keys[VK_CONTROL] = 0x80;
        SetKeyboardState(keys);
        MSG m{h, WM_KEYDOWN, static_cast<WPARAM>(key), 0, 0, {0, 0}};
        EXPECT_TRUE(ui::PreTranslate(m)) << key;
        keys[VK_CONTROL] = 0;
        SetKeyboardState(keys);
        PumpMessagesFor(100);
    }
    static void Command(HWND h, int id) {
        SendMessageA(h, WM_COMMAND, static_cast<WPARAM>(id), 0);
        PumpMessagesFor(100);
    }

    static TestApplication *app;
    static std::string *dir;
    static QvUser *designer;
};
TestApplication *ViewWindows::app = nullptr;
std::string *ViewWindows::dir = nullptr;
QvUser *ViewWindows::designer = nullptr;

QvVirtualSetParentObject *FindSet(QvView &view) {
    for (const auto &o : view.Objects())
        if (auto *set = dynamic_cast<QvVirtualSetParentObject *>(o.get()))
            return set;
    return nullptr;
}

TEST_F(ViewWindows, FiftyPercentRescalesEveryWindowAndIsRemembered) {
    QvConfig *mixer = Open("mixer.qvw");
    QvConfig *channels = Open("channels.qvw");
    ASSERT_TRUE(mixer && channels);
    HWND a = WindowOf(mixer->GetView()), b = WindowOf(channels->GetView());
    ASSERT_TRUE(a && b);
    // The mixer keeps its size of 640 x 480 view units.
    RECT before = ClientOf(a);
    EXPECT_EQ(before.right, 640);
    EXPECT_EQ(before.bottom, 480);
    RECT otherBefore = ClientOf(b);
    // A block's inside view open in a nested window rescales with the others.
    QvVirtualSetParentObject *set = FindSet(*channels->GetView());
    ASSERT_TRUE(set);
    set->OpenChildWindow();
    PumpMessagesFor(200);
    HWND nested = WindowOf(set->GetChildView());
    ASSERT_NE(nested, nullptr);
    QvPoint stored = set->GetChildView()->GetWindowSize();
    RECT nestedBefore;
    GetWindowRect(nested, &nestedBefore);

    Command(b, 634);
    EXPECT_EQ(ReadIniInt("ZoomPercent", 0), 50);
    RECT after = ClientOf(a), otherAfter = ClientOf(b);
    EXPECT_EQ(after.right, 320);
    EXPECT_EQ(after.bottom, 240);
    EXPECT_NEAR(otherAfter.right, otherBefore.right / 2, 20);
    RECT nestedAfter;
    GetWindowRect(nested, &nestedAfter);
    EXPECT_LT(nestedAfter.right - nestedAfter.left, nestedBefore.right - nestedBefore.left);
    // The view keeps its size in view units, but for the pixel the halving truncates.
    EXPECT_NEAR(set->GetChildView()->GetWindowSize().x, stored.x, 2);
    EXPECT_NEAR(set->GetChildView()->GetWindowSize().y, stored.y, 2);
    SaveScreenshot("view-zoom-50.bmp");

    Command(a, 629);
    EXPECT_EQ(ReadIniInt("ZoomPercent", 0), 100);
    EXPECT_EQ(ClientOf(a).right, 640);
}

// Finds the boxes and file dialogs of this process as they appear and answers them.
class DialogDriver {
public:
    // Types `typeName` into the first file dialog and cancels the next; presses `answer` in
    // every question, each saved as a screenshot named after `shots` first.
    DialogDriver(std::string typeName, int answer, std::string shots)
        : name_(std::move(typeName)), answer_(answer), shots_(std::move(shots)), thread_([this] { Run(); }) {}
    ~DialogDriver() {
        stop_ = true;
        thread_.join();
    }
    std::atomic<int> fileDialogs{0};
    std::atomic<int> questions{0};
    std::string lastQuestion, lastTitle;

private:
    static BOOL CALLBACK Each(HWND h, LPARAM lp) {
        auto *self = reinterpret_cast<DialogDriver *>(lp);
        DWORD pid = 0;
        GetWindowThreadProcessId(h, &pid);
        char cls[32] = {};
        GetClassNameA(h, cls, sizeof cls);
        if (pid == GetCurrentProcessId() && IsWindowVisible(h) && std::string(cls) == "#32770")
            self->found_ = h;
        return TRUE;
    }
    void Run() {
        HWND seen = nullptr;
        while (!stop_) {
            found_ = nullptr;
            EnumWindows(Each, reinterpret_cast<LPARAM>(this));
            HWND h = found_;
            if (!h || h == seen) {
                Sleep(50);
                continue;
            }
            seen = h;
            Sleep(300);
            if (GetDlgItem(h, IDNO)) {
                char text[512] = {};
                GetDlgItemTextA(h, 0xFFFF, text, sizeof text);
                lastQuestion = text;
                GetWindowTextA(h, text, sizeof text);
                lastTitle = text;
                int n = ++questions;
                SaveScreenshot(shots_ + "-question" + std::to_string(n) + ".bmp");
                PostMessageA(h, WM_COMMAND, static_cast<WPARAM>(answer_), 0);
            } else {
                int n = ++fileDialogs;
                if (n == 1) {
                    for (int id : {0x47c, 0x480})
                        SetDlgItemTextA(h, id, name_.c_str());
                    PostMessageA(h, WM_COMMAND, IDOK, 0);
                } else {
                    SaveScreenshot(shots_ + "-dialog" + std::to_string(n) + ".bmp");
                    PostMessageA(h, WM_COMMAND, IDCANCEL, 0);
                }
            }
        }
    }
    std::string name_;
    int answer_;
    std::string shots_;
    std::atomic<bool> stop_{false};
    HWND found_ = nullptr;
    std::thread thread_;
};

TEST_F(ViewWindows, SaveAsOntoAnExistingFileAsksOnceAndNoShowsTheDialogAgain) {
    QvConfig *nested = Open("nested.qvw");
    ASSERT_TRUE(nested);
    HWND h = WindowOf(nested->GetView());
    std::string target = *dir + "mixer.qvw";
    std::vector<uint8_t> before = ReadBytes(target);
    ASSERT_FALSE(before.empty());
    {
        DialogDriver driver(target, IDNO, "view-saveas");
        Command(h, 113);
        PumpMessagesFor(300);
        EXPECT_EQ(driver.fileDialogs.load(), 2);
        EXPECT_EQ(driver.questions.load(), 1);
        EXPECT_EQ(driver.lastTitle, "Save View");
        EXPECT_EQ(driver.lastQuestion, target + " already exists. Overwrite existing file?");
    }
    EXPECT_EQ(ReadBytes(target), before);
    EXPECT_EQ(nested->GetFileName(), *dir + "nested.qvw");
}

TEST_F(ViewWindows, InsideViewShowsItsInternalNodesWherePlaced) {
    QvConfig *channels = Open("channels.qvw");
    ASSERT_TRUE(channels);
    QvVirtualSetParentObject *set = FindSet(*channels->GetView());
    ASSERT_TRUE(set && set->GetChildView());
    QvView &inside = *set->GetChildView();
    QvSize cell = QvInternalNodeObject::GetMaxBitmapSize();
    // One audio input and one audio output per channel: a source at (0, 2H) with channel 1 and
    // a sink in the right column of a virtual set, x = 3W.
    std::vector<std::pair<QvPoint, bool>> nodes;
    for (const auto &o : inside.Objects())
        if (o->Query(QueryIsInternalNode))
            nodes.push_back({{o->GetBounds().left, o->GetBounds().top}, o->Query(QueryIsSinkNode)});
    ASSERT_EQ(nodes.size(), 2u);
    for (auto &[at, sink] : nodes)
        EXPECT_EQ(at, sink ? (QvPoint{3 * cell.cx, 2 * cell.cy}) : (QvPoint{0, 2 * cell.cy})) << sink;

    set->OpenChildWindow();
    PumpMessagesFor(200);
    HWND child = WindowOf(&inside);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(GetParent(child), WindowOf(channels->GetView()));
    char title[64] = {};
    GetWindowTextA(child, title, sizeof title);
    EXPECT_EQ(title, NestedCaption(set->GetLabel()));
    SaveScreenshot("view-inside-nodes.bmp");
}

TEST_F(ViewWindows, PrepareThenUndoRestoresTheWindowAndClosingAsksToSave) {
    QvConfig *channels = Open("channels.qvw");
    ASSERT_TRUE(channels);
    HWND top = WindowOf(channels->GetView());
    QvVirtualSetParentObject *set = FindSet(*channels->GetView());
    set->OpenChildWindow();
    PumpMessagesFor(200);
    QvView &inside = *set->GetChildView();
    HWND first = WindowOf(&inside);
    ASSERT_NE(first, nullptr);
    RECT original;
    GetWindowRect(first, &original);
    QvPoint size = inside.GetWindowSize();
    int32_t sizeState = inside.GetSizeMode(), positionState = inside.GetPositionMode();

    Command(top, 602);  // Edit mode
    ASSERT_EQ(QvView::GetMode(), MODE_EDIT);
    ControlKey(first, 'Q');
    HWND prepared = WindowOf(&inside);
    ASSERT_NE(prepared, nullptr);
    EXPECT_EQ(inside.GetSizeMode(), QvView::SizeFixed);
    RECT fitted;
    GetWindowRect(prepared, &fitted);
    EXPECT_NE(fitted.right - fitted.left, original.right - original.left);
    EXPECT_TRUE(channels->IsModified());
    SaveScreenshot("view-prepared.bmp");

    ControlKey(prepared, 'Z');
    HWND restored = WindowOf(&inside);
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(inside.GetWindowSize(), size);
    EXPECT_EQ(inside.GetSizeMode(), sizeState);
    EXPECT_EQ(inside.GetPositionMode(), positionState);
    RECT back;
    GetWindowRect(restored, &back);
    EXPECT_EQ(back.right - back.left, original.right - original.left);
    EXPECT_EQ(back.bottom - back.top, original.bottom - original.top);
    SaveScreenshot("view-prepare-undone.bmp");

    // Changed (the undone step still counted): closing asks, and Cancel keeps the window.
    Command(restored, 154);
    {
        DialogDriver cancel("", IDCANCEL, "view-close");
        SendMessageA(top, WM_CLOSE, 0, 0);
        PumpMessagesFor(300);
        EXPECT_EQ(cancel.questions.load(), 1);
        EXPECT_EQ(cancel.lastTitle, "Save View");
        EXPECT_EQ(cancel.lastQuestion, channels->GetFileName() + " has changed. Save changes before closing?");
    }
    EXPECT_TRUE(IsWindow(top));
}

}  // namespace
