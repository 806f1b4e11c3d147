// The Define and Remove Device dialogs on their templates, filled in as a person would, over a
// copy of the sample library: the device defined appears in the Device menu once the
// category's cache was deleted and rebuilt, the one removed takes its emptied directories
// along. And an Auto Define run with the platform's cancel window.
#include <gtest/gtest.h>

// Before <windows.h>, whose CreateWindow macro would rename the configuration shell's member.
#include "document/cfgmgr_testhooks.h"
#include "resources/devlib_ids.h"
#include "tests/devlib/devfixture.h"

#include <atomic>
#include <functional>
#include <thread>

#include "devlib/autoall.h"
#include "devlib/autodef.h"
#include "devlib/devdialog_win.h"
#include "document/objprety.h"
#include "foundation/shellhooks.h"
#include "samples/sampleviews.h"
#include "tests/support/dialogdriver_win.h"
#include "tests/support/topwindows_win.h"

namespace {

// Sends what a control sends to its parent: the id and the code packed into wParam, the control's
// handle in lParam. SendMessage returns only after the dialog has dealt with it.
void Notify(HWND dialog, int id, int code) {
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}
// Setting the text does not move the focus, so a test that needs the kill-focus step has to send
// it with Notify.
void Type(HWND dialog, int id, const char *text) {
    SendMessageA(GetDlgItem(dialog, id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
}
// Chooses the entry of a drop-down list as a click would, with its notification.
void Choose(HWND dialog, int id, const char *text) {
    // -1 searches the list from its start. The match is by prefix and ignores case, so the text
    // must be long enough to single out its entry. Windows sends no notification for a selection
    // made by message, hence the Notify below.
    SendMessageA(GetDlgItem(dialog, id), CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text));
    Notify(dialog, id, CBN_SELCHANGE);
}
void Press(HWND dialog, int id) { Notify(dialog, id, BN_CLICKED); }
std::string Text(HWND dialog, int id) {
    // Longer texts are cut to 255 characters and the closing zero.
    char buf[256] = "";
    SendMessageA(GetDlgItem(dialog, id), WM_GETTEXT, sizeof buf, reinterpret_cast<LPARAM>(buf));
    return buf;
}
// Unlike Choose, this needs the whole entry to match, though still without regard to case.
bool Lists(HWND dialog, int id, const char *text) {
    return SendMessageA(GetDlgItem(dialog, id), CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                        reinterpret_cast<LPARAM>(text)) != CB_ERR;
}

// The dialogs' boxes as lines "title | text"; questions are answered Yes.
std::vector<std::string> g_boxes;
// The handler is a plain function, so it keeps its lines in a global list, which SetUp clears for
// each test.
int RecordBox(void *, const char *text, const char *title, unsigned flags) {
    g_boxes.push_back(std::string(title) + " | " + text);
    return (flags & MB_YESNO) ? IDYES : IDOK;
}

class DeviceDialogs : public DevlibTest {
protected:
    void SetUp() override {
        DevlibTest::SetUp();
        // The sample devices contain objects of these classes, so they are registered before any
        // device is read.
        StartSampleObjectClasses();
        // The tests define and remove devices, so they work on a copy and leave the sample library
        // as it is.
        std::filesystem::copy(std::filesystem::path(QV_SOURCE_DIR) / "samples" / "devices", root.root(),
                              std::filesystem::copy_options::recursive);
        SetMessageBoxHandler(RecordBox);
        g_boxes.clear();
        config = NewConfiguration();
        ASSERT_TRUE(config);
        view = config->GetView();
    }
    void TearDown() override {
        SetMessageBoxHandler(nullptr);
        SetDeviceDialogs(nullptr);
        // The configurations go before the sample classes, because their views may still hold
        // objects of them.
        ResetConfigManagerForTest();
        StopSampleObjectClasses();
        DevlibTest::TearDown();
    }
    // The number of records in a category's header cache; -1 without one.
    int CacheRecords(const char *lib, const char *cat) {
        // Tells a missing cache, -1, from one that exists but has no records, 0.
        if (!std::filesystem::exists(Path(lib, cat, "cache.dat")))
            return -1;
        QvdeviceHeaderCache cache(QvdevicePath(lib, cat, ""));
        return static_cast<int>(cache.size());
    }

    QvConfig *config = nullptr;
    QvView *view = nullptr;
};

TEST_F(DeviceDialogs, ASelectionDefinedIntoTheSampleLibraryJoinsTheDeviceMenu) {
    auto label = std::make_unique<QvInertObject>();
    label->SetFlags(QvPrettyObject::FlagText);
    label->SetLabel("Pair");
    label->SetPosition(10, 10);
    label->SetSize(40, 16);
    // The plain pointer is taken before the release below hands the label to the view; Select
    // needs it afterwards.
    QvObject *raw = label.get();
    view->InsertObjects({label.release()});
    QvView::SetGlobalMode(MODE_EDIT);
    view->Select(raw);
    PrepareDeviceMenu();
    // The sample category holds one device and preparing the menu has written its cache. The
    // counts below build on this 1.
    ASSERT_EQ(CacheRecords("standard", "mixer"), 1);
    SetIni("QueryMenuRefresh", "True");  // answered No: the rebuild waits for Refresh

    std::string canonical, firstBox;
    // Starts with the value that would fail, so a callback that never runs cannot pass the test.
    bool listedStandard = false;
    {
        // DefineDevice does not return until its dialog closes, so the driver has to be in place
        // before the call. The callback notes what it sees in local variables, which are checked
        // once the block has ended.
        DialogDriver driver("Define Device", [&](HWND d) {
            listedStandard = Lists(d, IDC_DEVICE_LIBRARY, "Standard");
            Type(d, IDC_DEVICE_LIBRARY, "standard");
            // Leaving the field replaces what was typed with the spelling of the listed library,
            // here "standard" with "Standard".
            Notify(d, IDC_DEVICE_LIBRARY, CBN_KILLFOCUS);
            canonical = Text(d, IDC_DEVICE_LIBRARY);
            Type(d, IDC_DEVICE_CATEGORY, "Mixer");
            // The failed OK shows its box and leaves the dialog open with its fields intact, so
            // only the device name has to be added for the second try.
            Press(d, IDOK);  // no device name yet
            firstBox = g_boxes.empty() ? "" : g_boxes.back();
            Type(d, IDC_DEVICE_NAME, "Stereo Pair");
            Press(d, IDOK);
        });
        DefineDevice(*view);
    }
    EXPECT_TRUE(listedStandard);
    EXPECT_EQ(canonical, "Standard");
    EXPECT_EQ(firstBox, "Define Device Failed | The device could not be defined because you did not specify a "
                        "device name.");
    // The second OK asks nothing: the library and the category exist and the device is new.
    EXPECT_EQ(g_boxes.size(), 1u);
    // "stereopair" has ten letters and loses its last two vowels on disk.
    ASSERT_TRUE(std::filesystem::exists(Path("standard", "mixer", "stereopr.dvc")));
    EXPECT_EQ(CacheRecords("standard", "mixer"), -1);  // deleted by the define
    EXPECT_TRUE(CanRefreshDeviceMenu(*view));

    RefreshDeviceMenu(*view);
    // The one sample device and the new one.
    EXPECT_EQ(CacheRecords("standard", "mixer"), 2);  // rebuilt by the scan
    std::string menu = DeviceMenuText();
    // The search starts at the Mixer heading, so an entry of an earlier category cannot match. If
    // the heading is missing, find gives npos and substr throws, which fails the test.
    std::string mixer = menu.substr(menu.find("&Mixer >\n"));
    EXPECT_NE(mixer.find("  &Stereo Pair ["), std::string::npos) << menu;
}

TEST_F(DeviceDialogs, RemovingTheOnlyDeviceOfALibraryTakesItsDirectoriesAlong) {
    QvView::SetGlobalMode(MODE_EDIT);
    // Both start with the value that would fail.
    bool stillListed = true, otherStays = false;
    {
        DialogDriver driver("Remove Device", [&](HWND d) {
            // The order matters: the library chosen decides which categories are listed, and the
            // category which devices.
            Choose(d, IDC_DEVICE_LIBRARY, "User Defined");
            Choose(d, IDC_DEVICE_CATEGORY, "Mixer");
            Choose(d, IDC_DEVICE_NAME, "Mixer 2x2");
            Press(d, IDC_DEVICE_REMOVE);
            // Remove does not close the dialog, so its lists can be checked right after it. Cancel
            // is needed to end it.
            stillListed = Lists(d, IDC_DEVICE_LIBRARY, "User Defined");
            otherStays = Lists(d, IDC_DEVICE_LIBRARY, "Standard");
            Press(d, IDCANCEL);
        });
        RemoveDevice(*view);
    }
    ASSERT_EQ(g_boxes.size(), 1u);
    // The question puts the category before the device name, hence "Mixer" twice.
    EXPECT_EQ(g_boxes[0], "Remove Device? | Are you sure you want to remove \"Mixer Mixer 2x2\" from the \"User "
                          "Defined\" library? This will permanently erase the device file from the disk.");
    EXPECT_FALSE(stillListed);
    EXPECT_TRUE(otherStays);
    EXPECT_FALSE(std::filesystem::exists(root.root() / "userdfnd"));
    // Standard has a device of the same name, and only the one of the chosen library may go.
    EXPECT_TRUE(std::filesystem::exists(Path("standard", "mixer", "mixer2x2.dvc")));
    // The menu is read without a refresh in between, so the removal itself must have brought it up
    // to date.
    std::string menu = DeviceMenuText();
    EXPECT_EQ(menu.find("User Defined"), std::string::npos) << menu;
    EXPECT_NE(menu.find("  &Mixer 2x2 ["), std::string::npos) << menu;
}

TEST_F(DeviceDialogs, AutoDefineRunsWithThePlatformCancelWindow) {
    ScratchFolder views{"autodef_win_views"};
    // The sheet goes through a file, so that the run works on a configuration opened from disk.
    std::unique_ptr<QvView> sheet = BuildDeviceSheetView();
    ASSERT_TRUE(SaveViewFile(views.Path("devsheet.qvw"), sheet.get()));
    QvConfig *opened = OpenConfiguration(views.Path("devsheet.qvw").c_str());
    ASSERT_TRUE(opened);
    // The output goes to the real program directory and is deleted with its whole tree below. The
    // test therefore stops before the run if any of the three folders is already there.
    const std::filesystem::path program = GetModuleDirectory();
    for (const char *release : {"v1", "v2", "v3"})
        ASSERT_FALSE(std::filesystem::exists(program / release));
    const bool ok = AutoDefineDevices(*opened->GetView());
    // One file is looked for in each of the three folders. The result is noted before they are
    // deleted and checked after, so a failure leaves nothing behind for the next run.
    const bool written = std::filesystem::exists(program / "v1" / "standard" / "mixer" / "steretrm.dvc") &&
                         std::filesystem::exists(program / "v2" / "standard" / "meter" / "levelmtr.dvc") &&
                         std::filesystem::exists(program / "v3" / "deluxe" / "mixer" / "eq3band.dvc");
    for (const char *release : {"v1", "v2", "v3"})
        std::filesystem::remove_all(program / release);
    EXPECT_TRUE(ok) << (ui.lines.empty() ? "" : ui.lines.back());
    EXPECT_TRUE(written);
    // #32770 is the window class of standard dialogs. The cancel window must be gone when the run
    // returns.
    EXPECT_EQ(TopWindowOf(GetCurrentProcessId(), "#32770", "Please Wait"), nullptr);
}

// The windows created on this thread that are not child windows, with the window each was
// given as owner.
std::vector<HWND> g_ownersGiven;
LRESULT CALLBACK NoteOwner(int code, WPARAM wp, LPARAM lp) {
    // The system calls this before the new window gets its first message, with the creation data
    // in lParam.
    if (code == HCBT_CREATEWND) {
        const CREATESTRUCTA *cs = reinterpret_cast<CBT_CREATEWNDA *>(lp)->lpcs;
        // For a child window hwndParent is the parent and not an owner, so those are skipped.
        if (!(cs->style & WS_CHILD))
            g_ownersGiven.push_back(cs->hwndParent);
    }
    // A result other than 0 would stop the window from being created, so the call is simply passed
    // on.
    return CallNextHookEx(nullptr, code, wp, lp);
}

TEST_F(DeviceDialogs, TheDialogsAndTheCancelWindowBelongToTheViewsWindow) {
    // A real window is needed here, because the system must accept it as the owner of the dialogs.
    HWND mine = CreateWindowExA(0, "STATIC", "view", WS_OVERLAPPED | WS_VISIBLE, 40, 40, 240, 120, nullptr, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
    auto *window = static_cast<FakeConfigWindow *>(config->GetWindow());
    ASSERT_NE(window, nullptr);
    window->handle = mine;
    auto label = std::make_unique<QvInertObject>();
    label->SetFlags(QvPrettyObject::FlagText);
    label->SetLabel("Pair");
    label->SetSize(40, 16);
    QvObject *raw = label.get();
    view->InsertObjects({label.release()});
    QvView::SetGlobalMode(MODE_EDIT);
    view->Select(raw);

    HWND defined = nullptr, removed = nullptr;
    {
        DialogDriver driver("Define Device", [&](HWND d) {
            // The owner can be asked for only while the dialog is open, so it is read before
            // Cancel.
            defined = GetWindow(d, GW_OWNER);
            Press(d, IDCANCEL);
        });
        DefineDevice(*view);
    }
    {
        DialogDriver driver("Remove Device", [&](HWND d) {
            removed = GetWindow(d, GW_OWNER);
            Press(d, IDCANCEL);
        });
        RemoveDevice(*view);
    }
    EXPECT_EQ(defined, mine);
    EXPECT_EQ(removed, mine);

    // The run's cancel window, watched as it is created.
    g_ownersGiven.clear();
    // The hook covers this thread alone, which is why no module is given, and it is in place just
    // for the run.
    HHOOK hook = SetWindowsHookExA(WH_CBT, NoteOwner, nullptr, GetCurrentThreadId());
    AutoDefineDevices(*view);
    UnhookWindowsHookEx(hook);
    ASSERT_FALSE(g_ownersGiven.empty());
    // The first window without a parent that the run creates is the cancel window. The ASSERT
    // above guards the index.
    EXPECT_EQ(g_ownersGiven[0], mine);
    // The handle is cleared first, so the configuration's window never refers to a destroyed one.
    window->handle = nullptr;
    DestroyWindow(mine);
}

TEST_F(DeviceDialogs, AutoDefineAllAsksForAFileOfTheSourceDirectory) {
    ScratchFolder sheets{"autoall_win_sheets"};
    std::unique_ptr<QvView> sheet = BuildDeviceSheetView();
    ASSERT_TRUE(SaveViewFile(sheets.Path("one.qvw"), sheet.get()));
    SetIni("LastViewDirectory", sheets.Dir().c_str());
    const std::string chosen = sheets.Path("one.qvw");
    {
        DialogDriver driver("Select Source Directory", [&chosen](HWND d) {
            // The file name field: a combo box in the explorer-style dialog, an edit field in the old one.
            for (int id : {1148, 1152})
                if (HWND field = GetDlgItem(d, id))
                    SendMessageA(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(chosen.c_str()));
            // Posted and not sent, so the callback can return before the dialog handles OK and
            // closes.
            PostMessageA(d, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(d, IDOK)));
        });
        AutoDefineAll();
    }
    const std::filesystem::path program = GetModuleDirectory();
    // Noted before the folders are removed below, as in the test of the single run.
    const bool written = std::filesystem::exists(program / "v3" / "deluxe" / "mixer" / "eq3band.dvc");
    for (const char *release : {"v1", "v2", "v3"})
        std::filesystem::remove_all(program / release);
    // Picking a file chooses its directory, and the count is 1 because the folder holds a single
    // sheet.
    EXPECT_EQ(ui.lines, std::vector<std::string>{"Box Auto Define All Ok | 1 files were successfully processed."});
    EXPECT_TRUE(written);
    EXPECT_EQ(FindConfiguration(chosen), nullptr);  // processed and closed
}

}  // namespace
