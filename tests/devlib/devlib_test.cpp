// The library tree scanned into the Device menu and the Libraries submenu.
#include <gtest/gtest.h>

#include <sstream>

#include "devlib/devmenu_testhooks.h"
#include "tests/devlib/devfixture.h"

namespace {

// Each test writes device files into the scratch root, has the library tree scanned, and compares
// what comes out: the recorded menu text, the manager's dump, the skipped files or the progress
// texts. Most of them go through the shared manager that BuildDeviceMenu and PrepareDeviceMenu
// fill and GetDeviceManager returns, while the id range test uses managers of its own. Files must
// be on disk before the build. The scanned tree, the ini keys and the log are shared state, so the
// fixture's Forget and TearDown clear them between scans and tests.
class DeviceTree : public DevlibTest {
protected:
    // Two libraries sharing a category, a device in both, one whose long names differ, names
    // that sort by number and by case, and entries the scan must ignore.
    void MakeTree() {
        // Mixer 2 exists in both libraries under the same long name, which gives it a third menu
        // level. The two delay.dvc files share a disk name but not a long name, so they must stay
        // separate entries.
        MakeDevice("standard", "mixer", "mixer2.dvc", {"Standard", "Mixer", "Mixer 2"});
        MakeDevice("standard", "mixer", "mixer10.dvc", {"Standard", "Mixer", "Mixer 10"});
        MakeDevice("standard", "mixer", "delay.dvc", {"Standard", "Mixer", "Delay"});
        MakeDevice("standard", "mixer", "bypass.dvc", {"Standard", "Mixer", "bypass"});
        MakeDevice("userdfnd", "mixer", "mixer2.dvc", {"User Defined", "Mixer", "Mixer 2"});
        MakeDevice("userdfnd", "mixer", "delay.dvc", {"User Defined", "Mixer", "De-lay"});
        MakeDevice("standard", "delaylin", "delay100.dvc", {"Standard", "Delay Line", "Delay 100"});
        // The expected texts below have no Old, Lost, Trash or Gone: a category or a library
        // folder whose name starts with a dot is passed over, and so is notes.txt, which is no
        // .dvc file.
        MakeDevice("standard", ".old", "lost.dvc", {"Standard", "Old", "Lost"});
        MakeDevice(".trash", "mixer", "gone.dvc", {"Trash", "Mixer", "Gone"});
        WriteBytes(Path("standard", "mixer", "notes.txt"), {'h', 'i'});
    }
};

TEST_F(DeviceTree, MenuMergesLibrariesSortsByKeyAndHandsOutOneIdPerFile) {
    MakeTree();
    // Libraries come in listing order; only the middle part of the menu is checked here.
    std::string text = DeviceMenuText();
    // The first separator ends the Again list and the second starts the Libraries part. Adding 6
    // steps over the five dashes and the line break.
    std::string devices = text.substr(text.find("-----\n") + 6);
    devices = devices.substr(0, devices.find("-----\n"));
    // Ids run from 1100 in menu order, counting leaves and not submenus. Mixer 2 precedes Mixer 10
    // because the keys compare 00002 with 00010, De-lay precedes Delay because '-' sorts below
    // 'l', and bypass is last because small letters sort after capitals. A device held by one
    // library is a plain item without a library level.
    EXPECT_EQ(devices,
              "&Delay Line >\n"
              "  &Delay 100 [1100]\n"
              "&Mixer >\n"
              "  &De-lay [1101]\n"
              "  D&elay [1102]\n"
              "  &Mixer 2 >\n"
              "    &Standard [1103]\n"
              "    &User Defined [1104]\n"
              "  M&ixer 10 [1105]\n"
              "  &bypass [1106]\n");

    QvdeviceManager &manager = *GetDeviceManager();
    QvdevicePath p;
    ASSERT_TRUE(manager.Dispatch(1104, p));
    EXPECT_EQ(p.library, "User Defined");
    EXPECT_EQ(p.category, "Mixer");
    EXPECT_EQ(p.device, "Mixer 2");
    ASSERT_TRUE(manager.Dispatch(1101, p));
    EXPECT_EQ(p.library, "User Defined");
    EXPECT_EQ(p.device, "De-lay");
    // Seven leaves took 1100 to 1106, so 1107 is the first id past the end and 1099 the last one
    // before the start. Both must be refused.
    EXPECT_FALSE(manager.Dispatch(1107, p));
    EXPECT_FALSE(manager.Dispatch(1099, p));
    // A second build hands out the same ids.
    EXPECT_EQ(DeviceMenuText(), text);

    // Unlike the menu, the dump lists the library under every device, even when there is just one.
    std::ostringstream dump;
    manager.Dump(dump, "");
    EXPECT_EQ(dump.str(),
              "Device menu dump\n"
              "    Delay Line\n"
              "        Delay 100\n"
              "            Standard\n"
              "    Mixer\n"
              "        De-lay\n"
              "            User Defined\n"
              "        Delay\n"
              "            Standard\n"
              "        Mixer 2\n"
              "            Standard\n"
              "            User Defined\n"
              "        Mixer 10\n"
              "            Standard\n"
              "        bypass\n"
              "            Standard\n");
}

TEST_F(DeviceTree, ProgressCountsEveryFileAndAnEmptyLibraryShowsNone) {
    // The root has no libraries yet, so the pane gets the opening text and the empty text that
    // clears it, with no percentage between.
    PrepareDeviceMenu();
    EXPECT_EQ(Pane1(), (std::vector<std::string>{"Building Device Menu...", ""}));
    EXPECT_EQ(DeviceMenuText(), "Again >\n"
                                "  &1 \\tIns [210]\n  &2  [211]\n  &3  [212]\n  &4  [213]\n  &5  [214]\n"
                                "  &6  [215]\n  &7  [216]\n  &8  [217]\n  &9  [218]\n"
                                "-----\n-----\nLibraries >\n");
    // Drops the empty tree built above, so that the files made next are found by a new scan.
    Forget();
    MakeDevice("standard", "mixer", "mixer2.dvc", {"Standard", "Mixer", "Mixer 2"});
    WriteBytes(Path("standard", "mixer", "broken.dvc"), {0, 1, 2});
    MakeDevice("standard", "mixer", "mixer4.dvc", {"Standard", "Mixer", "Mixer 4"});
    // Called for its side effect: it empties the log, so that the texts counted below come from
    // the next scan alone.
    Pane1();
    PrepareDeviceMenu();
    std::vector<std::string> texts = Pane1();
    // One opening text, one percentage for each of the three files and one clearing text make
    // five. The unreadable broken.dvc counts as well, otherwise the progress would stop short of
    // 100%.
    ASSERT_EQ(texts.size(), 5u);
    EXPECT_EQ(texts.front(), "Building Device Menu...");
    EXPECT_EQ(texts[3], "Building Device Menu 100%");
    EXPECT_EQ(texts.back(), "");
}

TEST_F(DeviceTree, ADamagedDeviceFileIsSkippedAndReportedAndTheScanGoesOn) {
    MakeDevice("standard", "mixer", "mixer2.dvc", {"Standard", "Mixer", "Mixer 2"});
    std::string truncated = MakeDevice("standard", "mixer", "mixer4.dvc", {"Standard", "Mixer", "Mixer 4"});
    std::vector<uint8_t> bytes = ReadBytes(truncated);
    // The resized file still begins like a real device file, while garbage.dvc has nothing of the
    // format, so the reader meets both kinds of damage.
    bytes.resize(300);
    WriteBytes(truncated, bytes);
    WriteBytes(Path("standard", "mixer", "garbage.dvc"), std::vector<uint8_t>(700, 0xEE));
    // A good device in the same category and another in a second category show that damage ends
    // neither the category nor the scan.
    MakeDevice("standard", "mixer", "mixer8.dvc", {"Standard", "Mixer", "Mixer 8"});
    MakeDevice("standard", "router", "matrix.dvc", {"Standard", "Router", "Matrix"});

    ui::MenuRecorder menu;
    BuildDeviceMenu(menu);
    std::ostringstream dump;
    GetDeviceManager()->Dump(dump, "");
    EXPECT_EQ(dump.str(), "Device menu dump\n"
                          "    Mixer\n"
                          "        Mixer 2\n"
                          "            Standard\n"
                          "        Mixer 8\n"
                          "            Standard\n"
                          "    Router\n"
                          "        Matrix\n"
                          "            Standard\n");
    std::vector<std::string> skipped = GetDeviceManager()->Skipped();
    // The scan reports files in listing order, which is not fixed, so the list is sorted before it
    // is compared.
    std::sort(skipped.begin(), skipped.end());
    QvdevicePath p("standard", "mixer", "garbage.dvc");
    EXPECT_EQ(skipped, (std::vector<std::string>{DeviceFileOf(p), DeviceFileOf({"standard", "mixer", "mixer4.dvc"})}));
    // Both damaged files share one box. The rfind from position 0 tests that the line begins with
    // the given text.
    ASSERT_EQ(ui.lines.size(), 1u);
    EXPECT_EQ(ui.lines[0].rfind("Box Damaged Device File | These device files could not be read", 0), 0u) << ui.lines[0];
    EXPECT_NE(ui.lines[0].find(DeviceFileOf(p)), std::string::npos);
}

TEST_F(DeviceTree, ColumnsAreFilledEvenlyAndNeverFewerThanOne) {
    struct {
        // Enough columns are taken to hold n, then the items are spread over them, rounded up: 50
        // items at 42 rows need 2 columns of 25, and 5 items at 2 rows need 3 columns of 2. Zero
        // rows or zero items still give 1, so a caller can divide by the result.
        unsigned rows, n, perColumn;
    } cases[] = {{42, 50, 25}, {42, 42, 42}, {42, 43, 22}, {1, 3, 1}, {0, 3, 1}, {42, 0, 1}, {2, 5, 2}};
    for (auto &c : cases)
        EXPECT_EQ(ItemsPerColumn(c.rows, c.n), c.perColumn) << c.rows << " rows, " << c.n << " items";
    EXPECT_EQ(ComputeMenuRows(768, 15), 38);
    // A height of 10 has no room for a whole row of 15, and the result is raised to one. A
    // negative row height must not cause a division by zero or a negative count.
    EXPECT_EQ(ComputeMenuRows(10, 15), 1);
    EXPECT_EQ(ComputeMenuRows(0, 0), 1);
    EXPECT_EQ(ComputeMenuRows(600, -5), 600);

    for (int i = 1; i <= 5; ++i)
        MakeDevice("standard", "meter", "meter" + std::to_string(i) + ".dvc",
                   {"Standard", "Meter", "Meter " + std::to_string(i)});
    // Five items at two rows make three columns, so the third and the fifth item carry the break.
    // Meter 5 gets its digit as mnemonic because M, e, t and r went to the four items before it.
    SetMenuRowsForTest(2);
    std::string text = DeviceMenuText();
    EXPECT_NE(text.find("  &Meter 1 [1100]\n  M&eter 2 [1101]\n  Me&ter 3 [1102] break\n"
                        "  Mete&r 4 [1103]\n  Meter &5 [1104] break\n"),
              std::string::npos)
        << text;
}

TEST_F(DeviceTree, IdsStayInsideTheirRangeAndTheMenuSaysWhatItLeftOut) {
    for (int i = 1; i <= 3; ++i)
        MakeDevice("standard", "mixer", "mixer" + std::to_string(i) + ".dvc",
                   {"Standard", "Mixer", "Mixer " + std::to_string(i)});
    MakeDevice("userdfnd", "mixer", "mixer3.dvc", {"User Defined", "Mixer", "Mixer 3"});
    MakeDevice("deluxe", "gate", "gate.dvc", {"Deluxe", "Gate", "Gate"});
    QvdeviceManager manager;
    ui::MenuRecorder menu;
    // The end is exclusive: the range holds 1100, 1101 and 1102. Gate, Mixer 1 and Mixer 2 use
    // them up, so Mixer 3, held by two libraries, is left out and counted as two devices in the
    // grayed line.
    DevMenuIds ids{1100, 1103};
    manager.AppendMenu(menu, ids);
    EXPECT_EQ(menu.Text(), "&Gate >\n"
                           "  &Gate [1100]\n"
                           "&Mixer >\n"
                           "  &Mixer 1 [1101]\n"
                           "  M&ixer 2 [1102]\n"
                           "(2 more devices than the menu can hold) [0] grayed\n");
    QvdevicePath p;
    // The id at the end of the range belongs to no device, and next stops there instead of running
    // into ids that other commands may use.
    EXPECT_FALSE(manager.Dispatch(1103, p));
    EXPECT_EQ(ids.next, 1103);

    QvdeviceLibraryManager libraries;
    ui::MenuRecorder libraryMenu;
    // Two ids for the three libraries deluxe, standard and userdfnd leave one over.
    DevMenuIds libraryIds{230, 232};
    libraries.AppendMenuItems(libraryMenu, libraryIds);
    EXPECT_EQ(libraries.endId, 232);
    EXPECT_NE(libraryMenu.Text().find("(1 more libraries than the menu can hold) [0] grayed\n"), std::string::npos);
}

TEST_F(DeviceTree, AHiddenLibraryIsNotScannedButStaysInTheLibrariesSubmenu) {
    MakeDevice("standard", "mixer", "mixer2.dvc", {"Standard", "Mixer", "Mixer 2"});
    MakeDevice("userdfnd", "mixer", "mixer2.dvc", {"User Defined", "Mixer", "Mixer 2"});
    MakeDevice("userdfnd", "router", "matrix.dvc", {"User Defined", "Router", "Matrix"});
    SetIni("HideLibraryuserdfnd", "True");
    // Nothing is written to this key here; it is listed so that TearDown deletes it should the
    // code under test write it.
    iniKeys.push_back("HideLibrarystandard");

    ui::MenuRecorder menu;
    BuildDeviceMenu(menu);
    // The check marks are set by the enabler and not by the build, so it has to run for each
    // library id before the flags are read.
    for (int id = kLibraryFirstId; id < GetLibraryManager()->endId; ++id)
        EnableLibraryItem(menu, id, true);
    std::string text = menu.Text();
    // With userdfnd hidden, Mixer 2 has one library left and is a plain item again.
    EXPECT_NE(text.find("&Mixer >\n  &Mixer 2 [1100]\n-----\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("Router"), std::string::npos);
    EXPECT_NE(text.find("  &Standard [2") , std::string::npos);
    EXPECT_NE(text.find("] checked\n"), std::string::npos);
    ui::MenuEntry *user = nullptr;
    // Ids follow listing order, so the library is looked up by its text and not by a fixed number.
    for (int id = kLibraryFirstId; id < GetLibraryManager()->endId; ++id)
        if (menu.Find(id)->text == "&User Defined")
            user = menu.Find(id);
    ASSERT_TRUE(user);
    EXPECT_FALSE(user->flags & ui::kMenuChecked);

    // Showing it again rescans the tree with it.
    QvView view;
    ToggleLibrary(view, user->id);
    // The default is true, so a missing key would fail here: the toggle must have stored a false
    // value.
    EXPECT_FALSE(ReadIniBool("HideLibraryuserdfnd", true));
    text = DeviceMenuText();
    // Router exists in userdfnd alone, so its return proves that the library was scanned again.
    EXPECT_NE(text.find("&Router"), std::string::npos);
    EXPECT_NE(text.find("&Mixer 2 >\n    &Standard"), std::string::npos);
}

}  // namespace
