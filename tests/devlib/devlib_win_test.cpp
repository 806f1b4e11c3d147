// The Device menu of the sample library as a Win32 menu, read back with the menu calls; a
// device chosen from it placed by a click and taken away by undo; the Again list; and the box
// that reports a damaged device file.
#include <gtest/gtest.h>

// Before <windows.h>, whose CreateWindow macro would rename the configuration shell's member.
#include "devlib/devmenu_testhooks.h"
#include "tests/devlib/devfixture.h"

#include "document/objalg.h"
#include "samples/sampleviews.h"
#include "tests/devlib/samplemenu.h"
#include "tests/support/boxwatch_win.h"
#include "tests/support/livemenu_win.h"
#include "ui/menu_win.h"

namespace {

// The command id of the first item of that text, searched depth first; 0 when none.
UINT FindMenuId(HMENU menu, const std::string &text) {
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        if (HMENU sub = GetSubMenu(menu, i)) {
            if (UINT id = FindMenuId(sub, text))
                return id;
            continue;
        }
        char buffer[256] = {};
        GetMenuStringA(menu, static_cast<UINT>(i), buffer, sizeof buffer, MF_BYPOSITION);
        if (text == buffer)
            return GetMenuItemID(menu, i);
    }
    return 0;
}

class SampleDeviceMenu : public DevlibTest {
protected:
    void SetUp() override {
        DevlibTest::SetUp();
        StartSampleObjectClasses();
        std::filesystem::copy(std::filesystem::path(QV_SOURCE_DIR) / "samples" / "devices", root.root(),
                              std::filesystem::copy_options::recursive);
        WriteBytes(Path("standard", "mixer", "broken.dvc"), std::vector<uint8_t>(40, 0x5A));
        SetDevlibUi(nullptr);  // the real boxes
        SetMenuRowsForTest(2);
        config = NewConfiguration();
        ASSERT_TRUE(config);
        view = config->GetView();
    }
    void TearDown() override {
        if (menu)
            DestroyMenu(menu);
        DeleteDeviceLibraryObjects();
        StopSampleObjectClasses();
        DevlibTest::TearDown();
    }

    QvConfig *config = nullptr;
    QvView *view = nullptr;
    HMENU menu = nullptr;
};

TEST_F(SampleDeviceMenu, MenuReadBackPlacingUndoAgainAndTheDamagedFile) {
    {
        BoxAnswerer answerer(IDOK);
        ui::WinMenu popup = ui::WinMenu::NewPopup();
        BuildDeviceMenu(popup);
        menu = popup.Release();
        ASSERT_TRUE(answerer.WaitFor(1, 5000));
        std::vector<SeenBox> boxes = answerer.Seen();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].title, "Damaged Device File");
        EXPECT_NE(boxes[0].text.find("could not be read and is left out of the Device menu"), std::string::npos);
        EXPECT_NE(boxes[0].text.find("broken.dvc"), std::string::npos) << boxes[0].text;
    }
    ui::WinMenu wrapper(menu);
    RunDeviceMenuEnablers(wrapper);
    std::string text = ReadMenuText(menu, true);
    EXPECT_EQ(UpToLibraries(text), kSampleDeviceMenu);
    EXPECT_EQ(LibraryLines(text), kSampleLibraryItems);

    UINT trim = FindMenuId(menu, "&Trim");
    ASSERT_EQ(trim, 1106u);
    size_t before = view->Objects().size();
    AddDevice(*view, static_cast<int>(trim));
    ASSERT_TRUE(paste.pending);
    EXPECT_EQ(paste.operation, "add device");
    ObjectList placed = paste.Click(120, 90);
    ASSERT_EQ(placed.size(), 2u);
    auto *alg = dynamic_cast<QvAlgorithmObject *>(placed[0]);
    ASSERT_TRUE(alg);
    EXPECT_EQ(alg->GetAlgorithmString(), "TRIM");
    EXPECT_EQ(placed[0]->GetBounds().left, 120);
    EXPECT_EQ(view->Objects().size(), before + 2);
    config->Undo();
    EXPECT_EQ(view->Objects().size(), before);

    // The Again item shows the device the next time the menu opens, and repeats it.
    RunDeviceMenuEnablers(wrapper);
    char again[128] = {};
    GetMenuStringA(menu, kAgainFirstId, again, sizeof again, MF_BYCOMMAND);
    EXPECT_STREQ(again, "&1 Level Trim Deluxe\tIns");
    EXPECT_FALSE(GetMenuState(menu, kAgainFirstId, MF_BYCOMMAND) & MF_GRAYED);
    AddRecentDevice(*view, kAgainFirstId);
    ASSERT_TRUE(paste.pending);
    EXPECT_EQ(paste.Click(0, 200).size(), 2u);
    EXPECT_EQ(view->Objects().size(), before + 2);

    // The rows per column come from the screen, never fewer than one.
    SetMenuRowsForTest(0);
    EXPECT_GE(MenuRowsPerColumn(), 1);
}

}  // namespace
