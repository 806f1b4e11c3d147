// The view window's commands chosen from the real frame's menu against the stand-in server: a
// compile's results shown again, the cinema items by the connection, a device tool and printer
// setup handed by the frame to the window in front, Save All through each window's own Save.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "document/cfgmgr.h"
#include "document/config.h"
#include "document/objprety.h"
#include "engine/cfgdpu.h"
#include "qv/edition.h"
#include "qv/edition_testhooks.h"
#include "resources/dialog_ids.h"
#include "shell/commands/command.h"
#include "shell/frame/frame_win.h"
#include "shell/view/viewwindow_win.h"
#include "tests/shell/viewwindowfixture_win.h"
#include "tests/support/boxwatch_win.h"
#include "tests/support/wait_win.h"

namespace {

// A visible dialog of this process with the caption, or null.
HWND FindDialog(const char *caption) {
    struct Ctx {
        const char *caption;
        HWND found;
    } ctx{caption, nullptr};
    EnumWindows(
        [](HWND w, LPARAM lp) -> BOOL {
            auto *c = reinterpret_cast<Ctx *>(lp);
            DWORD pid = 0;
            GetWindowThreadProcessId(w, &pid);
            char text[128] = "";
            GetWindowTextA(w, text, sizeof text);
            if (pid == GetCurrentProcessId() && IsWindowVisible(w) && std::string(text) == c->caption) {
                c->found = w;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&ctx));
    return ctx.found;
}

// Someone at the screen who waits for the box, reads its first line once OK is offered and
// presses `button`.
class Person {
public:
    explicit Person(const char *caption, int button = IDOK)
        : thread_([this, caption, button] {
              HWND box = nullptr;
              if (!WaitUntil([&] { return (box = FindDialog(caption)) != nullptr; }, 30000))
                  return;
              if (button == IDOK)
                  WaitUntil([&] { return IsWindowVisible(GetDlgItem(box, IDOK)) != FALSE; }, 30000);
              char text[256] = "";
              GetDlgItemTextA(box, IDC_STATBOX_LINE0, text, sizeof text);
              firstLine = text;
              seen = true;
              PostMessageA(box, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
                           reinterpret_cast<LPARAM>(GetDlgItem(box, button)));
          }) {}
    ~Person() { thread_.join(); }
    std::atomic<bool> seen{false};
    std::string firstLine;

private:
    std::thread thread_;
};

// The frame with a stand-in started before it, views compiling through it.
class ViewRoutesInTheFrame : public ViewWindowFixture {
protected:
    static void SetUpTestSuite() {
        ResetEditionForTest(EditionFull);
        StartFrame("qvviewroutes", true);
    }

    // Which of the ids the frame's menu leaves enabled in a popup of them while `h` is in front.
    static std::vector<int> EnabledItems(HWND h, std::vector<int> ids) {
        HMENU popup = CreatePopupMenu();
        for (int id : ids)
            AppendMenuA(popup, MF_STRING, static_cast<UINT_PTR>(id), "item");
        Front(h);
        SendMessageA(GetFrameWindow()->Handle(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), 0);
        std::vector<int> on;
        for (int id : ids)
            if (!(GetMenuState(popup, static_cast<UINT>(id), MF_BYCOMMAND) & MF_GRAYED))
                on.push_back(id);
        DestroyMenu(popup);
        return on;
    }
};

TEST_F(ViewRoutesInTheFrame, CompileResultsShowTheLastCompileAgainAndDeactivateFollowsActivity) {
    QvConfig *mixer = Open("mixer.qvw");
    ASSERT_TRUE(mixer);
    HWND h = WindowOf(mixer->GetView());
    ASSERT_TRUE(h);
    EXPECT_EQ(EnabledItems(h, {CM_DEACTIVATE, CM_COMPILE_RESULTS}), std::vector<int>{});
    {
        Person person("Compiling Configuration");
        Choose(h, CM_COMPILE);
        PumpUntil([&] { return person.seen.load(); });
    }
    ASSERT_TRUE(mixer->IsCompiled());
    EXPECT_EQ(EnabledItems(h, {CM_DEACTIVATE, CM_COMPILE_RESULTS}), std::vector<int>{CM_COMPILE_RESULTS});
    {
        Person person("Compile Results");
        Choose(h, CM_COMPILE_RESULTS);
        EXPECT_TRUE(PumpUntil([&] { return person.seen.load(); }));
        EXPECT_EQ(person.firstLine, "Compile successful");
    }
    // Active, then deactivated from the menu: the item follows.
    mixer->Engine().stateA = EngineActivated;
    EXPECT_EQ(EnabledItems(h, {CM_DEACTIVATE}), std::vector<int>{CM_DEACTIVATE});
    Choose(h, CM_DEACTIVATE);
    EXPECT_FALSE(IsActive(*mixer));
    EXPECT_EQ(EnabledItems(h, {CM_DEACTIVATE}), std::vector<int>{});
}

TEST_F(ViewRoutesInTheFrame, TheCinemaItemsOfAViewWindowFollowItsConnection) {
    QvConfig *mixer = Open("mixer.qvw");
    ASSERT_TRUE(mixer);
    HWND h = WindowOf(mixer->GetView());
    ASSERT_TRUE(h);
    EXPECT_EQ(EnabledItems(h, {801, 802, 807}), std::vector<int>{801});
    mixer->cinemaWords.connected = 1;
    EXPECT_EQ(EnabledItems(h, {801, 802}), std::vector<int>{802});
    mixer->cinemaWords.connected = 0;
}

TEST_F(ViewRoutesInTheFrame, AutoNumberFromTheMenuNumbersTheSelectedText) {
    QvConfig *mixer = Open("mixer.qvw");
    ASSERT_TRUE(mixer);
    QvView &view = *mixer->GetView();
    HWND h = WindowOf(&view);
    ASSERT_TRUE(h);
    auto label = std::make_unique<QvInertObject>();
    label->SetLabel("Fader %A++");
    label->SetPosition(600, 440);
    label->SetSize(40, 16);
    QvInertObject *raw = label.get();
    view.InsertObjects({raw});
    label.release();
    QvView::SetGlobalMode(MODE_EDIT);
    view.Select(raw);
    EXPECT_EQ(EnabledItems(h, {CM_AUTO_DEFINE_DEVICES, CM_AUTO_UP_REV_METERS, CM_AUTO_NUMBER_DEVICES}),
              (std::vector<int>{CM_AUTO_DEFINE_DEVICES, CM_AUTO_UP_REV_METERS, CM_AUTO_NUMBER_DEVICES}));
    Choose(h, CM_AUTO_NUMBER_DEVICES);
    EXPECT_EQ(raw->GetLabel(), "Fader 0");
}

// Without a printer the platform says so in a box of its own; either way its dialog ran.
TEST_F(ViewRoutesInTheFrame, PrintAndPrinterSetupOpenThePlatformsDialogOverTheWindow) {
    QvConfig *mixer = Open("mixer.qvw");
    ASSERT_TRUE(mixer);
    HWND h = WindowOf(mixer->GetView());
    ASSERT_TRUE(h);
    BoxAnswerer answerer(IDCANCEL);
    Choose(h, CM_PRINT);
    EXPECT_TRUE(answerer.WaitFor(1, 5000));
    Choose(h, CM_PRINTER_SETUP);
    EXPECT_TRUE(answerer.WaitFor(2, 5000));
}

TEST_F(ViewRoutesInTheFrame, AutoDefineAllOfTheFrameAsksForTheSourceDirectory) {
    BoxAnswerer answerer(IDCANCEL);
    SendMessageA(GetFrameWindow()->Handle(), WM_COMMAND, CM_AUTO_DEFINE_ALL, 0);
    ASSERT_TRUE(answerer.WaitFor(2, 5000));
    std::vector<SeenBox> seen = answerer.Seen();
    EXPECT_EQ(seen[0].title, "Select Source Directory");
    EXPECT_EQ(seen[1].title, "Auto Define All Error");
}

TEST_F(ViewRoutesInTheFrame, SaveAllAsksTheNameOfAnUntitledView) {
    QvConfig *mixer = Open("mixer.qvw");
    ASSERT_TRUE(mixer);
    QvConfig *untitled = NewConfiguration();
    ASSERT_TRUE(untitled);
    PumpPending();  // the new window's paint and what its creation posted
    BoxAnswerer answerer(IDCANCEL);
    SendMessageA(GetFrameWindow()->Handle(), WM_COMMAND, CM_SAVE_ALL, 0);
    EXPECT_TRUE(answerer.WaitFor(1, 5000));
    EXPECT_TRUE(untitled->IsUntitled());
    ASSERT_FALSE(answerer.Seen().empty());
    EXPECT_EQ(answerer.Seen()[0].title, "Save View");
}

}  // namespace
