// The view windows in the real frame, as a person uses them: the zoom of every window, the
// save prompt on closing a changed view, Save As onto an existing file, a block's inside view
// with its internal nodes, and Prepare undone. Screenshots go under the build folder.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <climits>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "devlib/devview.h"
#include "document/cfgmgr.h"
#include "document/config.h"
#include "document/objalg.h"
#include "document/objctrl.h"
#include "document/objinode.h"
#include "document/objprety.h"
#include "document/objwire.h"
#include "document/qvwfile.h"
#include "document/objvprnt.h"
#include "engine/cfgcomp.h"
#include "engine/cfgdpu.h"
#include "engine/dpulink.h"
#include "foundation/settings.h"
#include "foundation/statusbar_testhooks.h"
#include "qv/edition.h"
#include "qv/edition_testhooks.h"
#include "shell/base/shellsettings.h"
#include "tests/qv/scratch.h"
#include "shell/frame/frame_win.h"
#include "shell/view/viewgeom.h"
#include "shell/view/viewwin.h"
#include "shell/view/viewwindow_win.h"
#include "foundation/palwin.h"
#include "foundation/palwin_win.h"
#include "foundation/statusbar_win.h"
#include "shell/editor/paintmode.h"
#include "tests/support/serverprocess_win.h"
#include "tests/support/wait_win.h"
#include "ui/app_win.h"
#include "tests/support/boxwatch_win.h"
#include "tests/support/screenshot_win.h"
#include "tests/shell/viewwindowfixture_win.h"
#include "ui/menurec.h"

namespace {

// The frame at 100 percent with fresh status panes, no stand-in unless a test starts one.
class ViewWindows : public ViewWindowFixture {
protected:
    static void SetUpTestSuite() {
        ResetEditionForTest(EditionFull);
        ResetStatusComplementForTest();  // decided again for this edition
        Write(kZoomPercent, 100);
        StartFrame("qvviewwin", false);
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
        PumpPending();
    }
};

QvVirtualSetParentObject *FindSet(QvView &view) {
    for (const auto &o : view.Objects())
        if (auto *set = dynamic_cast<QvVirtualSetParentObject *>(o.get()))
            return set;
    return nullptr;
}

// The Window menu's entries of the open views, as the MDI client lists them.
std::vector<std::string> WindowMenuEntries() {
    std::vector<std::string> entries;
    HMENU bar = GetMenu(GetFrameWindow()->Handle());
    for (int i = 0, n = bar ? GetMenuItemCount(bar) : 0; i < n; ++i) {
        char t[64] = "";
        GetMenuStringA(bar, static_cast<UINT>(i), t, sizeof t, MF_BYPOSITION);
        if (lstrcmpA(t, "&Window") != 0)
            continue;
        HMENU popup = GetSubMenu(bar, i);
        for (int k = 0, m = GetMenuItemCount(popup); k < m; ++k) {
            char item[300] = "";
            GetMenuStringA(popup, static_cast<UINT>(k), item, sizeof item, MF_BYPOSITION);
            if (GetMenuItemID(popup, k) >= 0xFF00)  // the client's window list
                entries.push_back(item);
        }
    }
    return entries;
}

// The newest view's entry has its name from the moment its window exists, as the file was named.
TEST_F(ViewWindows, TheWindowMenuNamesEachViewAsItsFileWasNamed) {
    QvConfig *mixer = Open("mixer.qvw");
    ASSERT_TRUE(mixer);
    std::vector<std::string> entries = WindowMenuEntries();
    ASSERT_FALSE(entries.empty());
    EXPECT_NE(entries.back().find(mixer->GetFileName()), std::string::npos) << entries.back();
    QvConfig *channels = Open("channels.qvw");
    ASSERT_TRUE(channels);
    entries = WindowMenuEntries();
    bool listed = false;
    for (const std::string &e : entries)
        listed = listed || e.find(channels->GetFileName()) != std::string::npos;
    EXPECT_TRUE(listed);
}

// The caption follows the view's title; the title set again as it stands leaves it so.
TEST_F(ViewWindows, ANewTitleShowsInTheCaption) {
    QvConfig *mixer = Open("mixer.qvw");
    ASSERT_TRUE(mixer);
    HWND window = WindowOf(mixer->GetView());
    ASSERT_NE(window, nullptr);
    auto caption = [window] {
        char text[128] = "";
        GetWindowTextA(window, text, sizeof text);
        return std::string(text);
    };
    EXPECT_EQ(caption(), mixer->GetView()->GetTitle());
    for (const char *title : {"Renamed view", "Renamed view", "mixer"}) {
        mixer->GetView()->SetTitle(title);
        EXPECT_EQ(caption(), title);
    }
}

TEST_F(ViewWindows, FiftyPercentRescalesEveryWindowAndIsRemembered) {
    QvConfig *mixer = Open("mixer.qvw");
    QvConfig *channels = Open("channels.qvw");
    ASSERT_TRUE(mixer && channels);
    HWND a = WindowOf(mixer->GetView()), b = WindowOf(channels->GetView());
    ASSERT_TRUE(a && b);
    // The mixer keeps its size of 640 x 520 view units.
    RECT before = ClientOf(a);
    EXPECT_EQ(before.right, 640);
    EXPECT_EQ(before.bottom, 520);
    RECT otherBefore = ClientOf(b);
    // A block's inside view open in a nested window rescales with the others.
    QvVirtualSetParentObject *set = FindSet(*channels->GetView());
    ASSERT_TRUE(set);
    set->OpenChildWindow();
    PumpPending();  // the new window's paint and what its creation posted
    HWND nested = WindowOf(set->GetChildView());
    ASSERT_NE(nested, nullptr);
    QvPoint stored = set->GetChildView()->GetWindowSize();
    RECT nestedBefore;
    GetWindowRect(nested, &nestedBefore);

    Choose(b, 634);
    EXPECT_EQ(ReadIniInt("ZoomPercent", 0), 50);
    RECT after = ClientOf(a), otherAfter = ClientOf(b);
    EXPECT_EQ(after.right, 320);
    EXPECT_EQ(after.bottom, 260);
    EXPECT_NEAR(otherAfter.right, otherBefore.right / 2, 20);
    RECT nestedAfter;
    GetWindowRect(nested, &nestedAfter);
    EXPECT_LT(nestedAfter.right - nestedAfter.left, nestedBefore.right - nestedBefore.left);
    // The view keeps its size in view units, but for the pixel the halving truncates.
    EXPECT_NEAR(set->GetChildView()->GetWindowSize().x, stored.x, 2);
    EXPECT_NEAR(set->GetChildView()->GetWindowSize().y, stored.y, 2);
    SaveScreenshot("view-zoom-50.bmp");

    Choose(a, 629);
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
        for (;;) {
            HWND h = nullptr;
            WaitUntil(
                [&] {
                    found_ = nullptr;
                    EnumWindows(Each, reinterpret_cast<LPARAM>(this));
                    h = found_;
                    return stop_ || (h && h != seen);
                },
                INT_MAX);
            if (stop_)
                return;
            seen = h;
            WaitPainted(h);  // the dialog fills its controls after it shows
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
        Choose(h, 113);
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
    // One audio input and one audio output per channel, matched to the set's pins and kept
    // where the file placed them: the source left of the strip, the sink right of it.
    std::vector<std::pair<QvPoint, bool>> nodes;
    for (const auto &o : inside.Objects())
        if (o->Query(QueryIsInternalNode))
            nodes.push_back({{o->GetBounds().left, o->GetBounds().top}, o->Query(QueryIsSinkNode)});
    ASSERT_EQ(nodes.size(), 2u);
    for (auto &[at, sink] : nodes)
        EXPECT_EQ(at, sink ? (QvPoint{232, 40}) : (QvPoint{24, 40})) << sink;

    set->OpenChildWindow();
    PumpPending();  // the new window's paint and what its creation posted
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
    PumpPending();  // the new window's paint and what its creation posted
    QvView &inside = *set->GetChildView();
    HWND first = WindowOf(&inside);
    ASSERT_NE(first, nullptr);
    RECT original;
    GetWindowRect(first, &original);
    QvPoint size = inside.GetWindowSize();
    int32_t sizeState = inside.GetSizeMode(), positionState = inside.GetPositionMode();

    Choose(top, 602);  // Edit mode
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
    Choose(restored, 154);
    {
        DialogDriver cancel("", IDCANCEL, "view-close");
        SendMessageA(top, WM_CLOSE, 0, 0);
        EXPECT_EQ(cancel.questions.load(), 1);
        EXPECT_EQ(cancel.lastTitle, "Save View");
        EXPECT_EQ(cancel.lastQuestion, channels->GetFileName() + " has changed. Save changes before closing?");
    }
    EXPECT_TRUE(IsWindow(top));
}

// ---- Editing in the windows: duplicate and undo, typing into a label, typing a live value ----

QvObject *FindLabel(QvView &view, const std::string &text) {
    for (const auto &o : view.Objects())
        if (auto *p = dynamic_cast<QvInertObject *>(o.get()))
            if (p->GetLabel() == text)
                return p;
    return nullptr;
}

void ClickAt(HWND h, int x, int y) {
    PostMessageA(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    PostMessageA(h, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    PumpPending();
}

void TypeInto(HWND h, const std::string &keys) {
    for (char k : keys)
        SendMessageA(h, WM_CHAR, static_cast<unsigned char>(k), 0);
    PumpPending();
}

// The text of a menu item of the frame's bar after the window prepared the popup holding it.
std::string MenuItemText(HWND window, int id) {
    HMENU bar = GetMenu(GetFrameWindow()->Handle());
    for (int i = 0; bar && i < GetMenuItemCount(bar); ++i) {
        HMENU popup = GetSubMenu(bar, i);
        if (!popup || GetMenuState(popup, id, MF_BYCOMMAND) == static_cast<UINT>(-1))
            continue;
        SendMessageA(window, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), i);
        char text[128] = {};
        GetMenuStringA(popup, id, text, sizeof text, MF_BYCOMMAND);
        return text;
    }
    return "";
}

TEST_F(ViewWindows, DuplicateThenAClickInsertsACopyAndUndoRemovesIt) {
    QvConfig *mixer = Open("mixer.qvw");
    ASSERT_TRUE(mixer);
    QvView &view = *mixer->GetView();
    HWND h = WindowOf(&view);
    Choose(h, 602);  // Edit mode
    QvObject *input = FindLabel(view, "Left");
    ASSERT_NE(input, nullptr);
    ClickAt(h, input->GetBounds().left + 4, input->GetBounds().top + 4);
    ASSERT_EQ(view.GetSelection(), ObjectList{input});
    size_t before = view.Objects().size();

    ControlKey(h, 'D');
    EXPECT_EQ(QvView::GetMode(), MODE_PASTE);
    ClickAt(h, 300, 420);
    EXPECT_EQ(QvView::GetMode(), MODE_EDIT);
    ASSERT_EQ(view.Objects().size(), before + 1);
    QvObject *copy = view.Objects().back().get();
    EXPECT_EQ(dynamic_cast<QvInertObject *>(copy)->GetLabel(), "Left");
    EXPECT_EQ(copy->GetBounds().left, QvView::SnapPoint(300, 420).x);
    EXPECT_EQ(copy->GetBounds().top, QvView::SnapPoint(300, 420).y);
    EXPECT_EQ(MenuItemText(h, 24321), "&Undo duplicate \tCtrl+Z");
    SaveScreenshot("edit-duplicated.bmp");

    ControlKey(h, 'Z');
    EXPECT_EQ(view.Objects().size(), before);
    EXPECT_EQ(FindLabel(view, "Left"), input);
}

TEST_F(ViewWindows, TypingIntoALabelAndEnterShowsTheUndoItem) {
    QvConfig *mixer = Open("mixer.qvw");
    ASSERT_TRUE(mixer);
    QvView &view = *mixer->GetView();
    HWND h = WindowOf(&view);
    Choose(h, 602);
    QvObject *label = FindLabel(view, "Right");
    ASSERT_NE(label, nullptr);
    ClickAt(h, label->GetBounds().left + 4, label->GetBounds().top + 4);
    TypeInto(h, "Speakers");
    EXPECT_EQ(dynamic_cast<QvInertObject *>(label)->GetLabel(), "Speakers");
    EXPECT_TRUE(view.IsTyping());
    TypeInto(h, "\r");
    EXPECT_FALSE(view.IsTyping());
    EXPECT_EQ(MenuItemText(h, 24321), "&Undo typing \tCtrl+Z");
    SaveScreenshot("edit-typed-label.bmp");
    Choose(h, 24321);
    EXPECT_EQ(dynamic_cast<QvInertObject *>(label)->GetLabel(), "Right");
}

TEST_F(ViewWindows, ControlModeTypingReachesTheStandIn) {
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    std::string log = std::string(temp) + "qvedit_calls.log";
    DeleteFileA(log.c_str());
    auto server = std::make_unique<ServerProcess>("qvdpu.exe", "-log=" + log);
    ASSERT_NE(server->WaitRegistered(), nullptr);
    OpenDpuLinksFrom("/loc1");
    SetConfigEngine(&GetDpuConfigEngine());
    QvConfig *mixer = Open("mixer.qvw");
    ASSERT_TRUE(mixer && mixer->Engine().linkA);
    {
        // Presses OK on the compile's box once it offers it.
        std::thread person([] {
            HWND box = nullptr;
            if (WaitUntil(
                    [&] {
                        box = FindWindowA(nullptr, "Compiling Configuration");
                        return box && IsWindowVisible(GetDlgItem(box, IDOK));
                    },
                    30000))
                PostMessageA(box, WM_COMMAND, IDOK, 0);
        });
        CompileConfig(*mixer);
        person.join();
    }
    ASSERT_TRUE(mixer->IsCompiled());

    QvView &view = *mixer->GetView();
    HWND h = WindowOf(&view);
    Choose(h, 600);  // Control mode
    QvControlObject *box = nullptr;
    for (const auto &o : view.Objects())
        if (auto *c = dynamic_cast<QvControlObject *>(o.get()))
            if (c->Query(QueryCanTypeValue) && c->GetParameterId() == 0x301)
                box = c;
    ASSERT_NE(box, nullptr);
    view.ClearSelection();
    view.Select(box);
    TypeInto(h, "-12\r");
    EXPECT_FALSE(mixer->CanUndo());
    SaveScreenshot("edit-typed-value.bmp");

    CloseConfiguration(mixer);
    PumpPending();  // the frame deletes the closed window when its posted message comes
    CloseDpuLinks();
    SetConfigEngine(nullptr);
    server.reset();
    std::ifstream in(log);
    std::stringstream calls;
    calls << in.rdbuf();
    EXPECT_NE(calls.str().find("prm_setstring id=0x00000301 text=\"-12\""), std::string::npos) << calls.str();
}

int FirstDeviceItem(const std::vector<ui::MenuEntry> &entries) {
    for (const ui::MenuEntry &item : entries) {
        if (item.kind == ui::MenuEntry::Item && item.id >= 1100 && item.id <= 1999)
            return item.id;
        if (int id = FirstDeviceItem(item.children))
            return id;
    }
    return 0;
}

TEST_F(ViewWindows, ADeviceChosenFromTheDeviceMenuIsPlacedByTheClick) {
    QvConfig *mixer = Open("mixer.qvw");
    ASSERT_TRUE(mixer);
    QvView &view = *mixer->GetView();
    HWND h = WindowOf(&view);
    Choose(h, 602);
    ui::MenuRecorder menu;
    BuildDeviceMenu(menu);
    int id = FirstDeviceItem(menu.entries);
    ASSERT_NE(id, 0) << menu.Text();
    size_t before = view.Objects().size();
    Choose(h, id);
    ASSERT_EQ(QvView::GetMode(), MODE_PASTE);
    ClickAt(h, 480, 300);
    EXPECT_GT(view.Objects().size(), before);
    EXPECT_EQ(MenuItemText(h, 24321), "&Undo add device \tCtrl+Z");
    SaveScreenshot("edit-device-placed.bmp");
    Choose(h, 24321);
    EXPECT_EQ(view.Objects().size(), before);
}

// Two blocks, an output on the first and an input on the second, no wire yet.
std::unique_ptr<QvView> BuildTwoBlocks() {
    auto view = std::make_unique<QvView>();
    uint32_t ids = 0;
    struct {
        uint32_t alg;
        const char *text;
        int32_t x;
        int side;
    } blocks[] = {{1, "INPUT 1", 60, QvParentWithNodesObject::Right}, {2, "LEVEL 1", 260, QvParentWithNodesObject::Left}};
    for (auto &b : blocks) {
        auto alg = std::make_unique<QvAlgorithmObject>();
        alg->SetPosition(b.x, 80);
        alg->SetSize(60, 60);
        alg->SetAlgId(b.alg);
        alg->SetAlgorithmString(b.text);
        alg->SetNodeCount(b.side, 1);
        alg->RectifyNodes();
        alg->GetNodes(b.side)[0]->SetNodeId(++ids);
        view->AppendObject(std::move(alg));
    }
    return view;
}

QvObject *PinOf(QvView &view, uint32_t algId) {
    for (const auto &o : view.Objects())
        if (auto *a = dynamic_cast<QvAlgorithmObject *>(o.get()); a && a->GetAlgId() == algId)
            for (int side = 0; side < 4; ++side)
                if (!a->GetNodes(side).empty())
                    return a->GetNodes(side)[0].get();
    return nullptr;
}

LPARAM At(QvPoint p) { return MAKELPARAM(p.x, p.y); }

// The pointer put where the message says, so that auto-scrolling finds it inside the window.
void Mouse(HWND h, UINT msg, WPARAM keys, QvPoint p) {
    POINT screen{p.x, p.y};
    ClientToScreen(h, &screen);
    SetCursorPos(screen.x, screen.y);
    SendMessageA(h, msg, keys, At(p));
}

QvPoint CentreOf(QvObject *o) {
    QvRect r = o->GetBounds();
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

std::vector<std::pair<uint32_t, uint32_t>> WiresOf(QvView &view) {
    std::vector<std::pair<uint32_t, uint32_t>> out;
    for (const auto &o : view.Objects())
        if (auto *w = dynamic_cast<QvWireObject *>(o.get()))
            out.push_back({w->GetStartId(), w->GetEndId()});
    return out;
}

// Presses OK on the compile box once it offers it.
class CompileBoxCloser {
public:
    CompileBoxCloser()
        : thread_([this] {
              HWND box = nullptr;
              WaitUntil(
                  [&] {
                      box = FindWindowA(nullptr, "Compiling Configuration");
                      return stop_ || (box && IsWindowVisible(GetDlgItem(box, IDOK)));
                  },
                  60000);
              if (!stop_ && box)
                  PostMessageA(box, WM_COMMAND, IDOK, 0);
          }) {}
    ~CompileBoxCloser() {
        stop_ = true;
        thread_.join();
    }

private:
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

TEST_F(ViewWindows, AWireDraggedFromAnOutputToAnInputIsSavedAndTheCompileFollowsIt) {
    const std::string name = "wiring.qvw";
    ASSERT_TRUE(SaveViewFile(*dir + name, BuildTwoBlocks().get()));
    QvConfig *c = Open(name.c_str());
    ASSERT_TRUE(c);
    HWND h = WindowOf(c->GetView());
    ASSERT_TRUE(h);
    Choose(h, 601);  // Wire mode
    ASSERT_EQ(QvView::GetMode(), MODE_WIRE);
    QvPoint from = CentreOf(PinOf(*c->GetView(), 1)), to = CentreOf(PinOf(*c->GetView(), 2));
    Mouse(h, WM_MOUSEMOVE, 0, from);
    Mouse(h, WM_LBUTTONDOWN, MK_LBUTTON, from);
    Mouse(h, WM_MOUSEMOVE, MK_LBUTTON, {(from.x + to.x) / 2, from.y + 10});
    Mouse(h, WM_MOUSEMOVE, MK_LBUTTON, to);
    SaveScreenshot("wire-drag.bmp");
    Mouse(h, WM_LBUTTONUP, 0, to);
    PumpPending();
    ASSERT_NE(GetStatusBar(), nullptr);
    EXPECT_EQ(GetStatusBar()->Panes().Pane(kProgressPane).text, "One wire connected");
    EXPECT_EQ(WiresOf(*c->GetView()), (std::vector<std::pair<uint32_t, uint32_t>>{{1, 2}}));
    SaveScreenshot("wire-connected.bmp");
    Choose(h, 112);  // Save
    EXPECT_FALSE(c->IsModified());
    CloseConfiguration(c);
    PumpPending();  // the frame deletes the closed window when its posted message comes

    // Read back, then compiled on the stand-in: the second block's input comes from the first.
    std::string log = *dir + "wiring.log";
    DeleteFileA(log.c_str());
    {
        ServerProcess server("qvdpu.exe", "-busy=compile:60 -busy=start:20 -log=\"" + log + "\"");
        ASSERT_NE(server.WaitRegistered(), nullptr);
        OpenDpuLinksFrom("/loc1");
        SetConfigEngine(&GetDpuConfigEngine());
        c = Open(name.c_str());
        ASSERT_TRUE(c);
        EXPECT_EQ(WiresOf(*c->GetView()), (std::vector<std::pair<uint32_t, uint32_t>>{{1, 2}}));
        ASSERT_NE(c->Engine().linkA, nullptr);
        {
            CompileBoxCloser ok;
            CompileConfig(*c);
        }
        EXPECT_TRUE(c->IsCompiled());
        CloseConfiguration(c);
        PumpPending();
        SetConfigEngine(nullptr);
        CloseDpuLinks();
    }
    std::string calls(reinterpret_cast<const char *>(ReadBytes(log).data()), ReadBytes(log).size());
    EXPECT_NE(calls.find("cc_createAlg kind=0 id=0x00000200 text=\"LEVEL 1\" conns=1 0x00000100:0"),
              std::string::npos)
        << calls;
}

TEST_F(ViewWindows, APaintModeDoubleClickOnTheBackgroundRepaintsItAndUndoRestoresIt) {
    QvConfig *mixer = Open("mixer.qvw");
    ASSERT_TRUE(mixer);
    HWND h = WindowOf(mixer->GetView());
    ASSERT_TRUE(h);
    Choose(h, 603);  // Paint mode, palette open
    ASSERT_EQ(QvView::GetMode(), MODE_PAINT);
    EXPECT_NE(GetPaletteWindow(), nullptr);
    const QvColor before = mixer->GetView()->GetBackgroundColor();
    const QvColor paint = before == 0x0200FFFF ? 0x02FF00FF : 0x0200FFFF;
    SetPaintColor(paint);
    // A spot with nothing on it: the far corner of the view.
    RECT client = ClientOf(h);
    QvPoint empty{client.right - 3, client.bottom - 3};
    ASSERT_EQ(mixer->GetView()->FindObjectAt(empty.x, empty.y), nullptr);
    Mouse(h, WM_LBUTTONDOWN, MK_LBUTTON, empty);
    Mouse(h, WM_LBUTTONUP, 0, empty);
    Mouse(h, WM_LBUTTONDBLCLK, MK_LBUTTON, empty);
    Mouse(h, WM_LBUTTONUP, 0, empty);
    PumpPending();
    EXPECT_EQ(mixer->GetView()->GetBackgroundColor(), paint);
    SaveScreenshot("paint-background.bmp");
    Choose(h, 24321);  // Ctrl+Z
    EXPECT_EQ(mixer->GetView()->GetBackgroundColor(), before);
    Choose(h, 600);
    EXPECT_EQ(GetPaletteWindow(), nullptr);
    SetPaintColor(kQvBlack);
}

// Paint mode opens the palette over the screen where it hides none of a view whose objects sit
// at its top left, as the usual place would; back to Control mode it closes.
TEST_F(ViewWindows, PaintModeOpensThePaletteClearOfTheViewsObjects) {
    QvConfig *mixer = Open("mixer.qvw");
    ASSERT_TRUE(mixer);
    HWND h = WindowOf(mixer->GetView());
    ASSERT_TRUE(h);
    Front(h);
    // The view's shown objects on the screen, at 100 percent and scrolled to the top left.
    POINT origin{0, 0};
    ClientToScreen(h, &origin);
    std::vector<std::pair<std::string, RECT>> objects;
    for (const auto &o : mixer->GetView()->Objects()) {
        if (!o->IsShown() || o->Query(QueryIsWire) || o->Query(QueryIsNode))
            continue;
        const QvRect b = o->GetBounds();
        auto *pretty = dynamic_cast<QvPrettyObject *>(o.get());
        objects.push_back({pretty ? pretty->GetLabel() : std::string("?"),
                           RECT{b.left + origin.x, b.top + origin.y, b.right + origin.x, b.bottom + origin.y}});
    }
    ASSERT_GE(objects.size(), 5u);
    // The usual place would hide some of them, the Input block among them.
    WriteIniString("PalettePosition", "");
    const WindowAttr usual = PaletteWindowPlacement();
    const RECT usualRect{usual.x, usual.y, usual.x + usual.w, usual.y + usual.h};
    int hiddenThere = 0;
    for (const auto &[name, r] : objects) {
        RECT both;
        hiddenThere += IntersectRect(&both, &r, &usualRect) ? 1 : 0;
    }
    ASSERT_GT(hiddenThere, 0);

    TimerWatch raise;
    Choose(h, 603);  // Paint mode
    ASSERT_EQ(QvView::GetMode(), MODE_PAINT);
    ASSERT_NE(GetPaletteWindow(), nullptr);
    RECT palette;
    GetWindowRect(GetPaletteWindow()->Handle(), &palette);
    EXPECT_EQ(palette.right - palette.left, usual.w);
    EXPECT_EQ(palette.bottom - palette.top, usual.h);
    for (const auto &[name, r] : objects) {
        RECT both;
        EXPECT_FALSE(IntersectRect(&both, &r, &palette)) << "the palette hides \"" << name << "\"";
    }
    // Its one timer raises it above its owner, under which Wine may have put it meanwhile.
    EXPECT_TRUE(raise.PumpUntilCame(GetPaletteWindow()->Handle()));
    PumpPending();  // its paint where it rose
    SaveScreenshot("palette-clear.bmp");
    Choose(h, 600);
    EXPECT_EQ(GetPaletteWindow(), nullptr);
    WriteIniString("PalettePosition", "");
}

}  // namespace
