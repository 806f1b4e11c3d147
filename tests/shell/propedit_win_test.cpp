// The property editor on the control page: three controls at once show the mixed marker and
// grey boxes, and changing only the colour changes only their colours.
#include <gtest/gtest.h>

#include "document/objctrl.h"
#include "document/objprog.h"
#include "foundation/blocklook.h"
#include "foundation/palette.h"
#include "shell/editor/propedit.h"
#include "tests/shell/dialogdriver_win.h"

#undef GetCommandLine  // the platform's macro, not the launcher's field

namespace {

using namespace dialog_driver;

class PropertyDialog : public ::testing::Test {
protected:
    void SetUp() override { InitBlockInfo(); }
    void TearDown() override { ReleaseBlockInfo(); }
};

TEST_F(PropertyDialog, ThreeControlsShowTheMarkerAndOnlyTheColourChanges) {
    QvControlObject c[3];
    for (int i = 0; i < 3; ++i) {
        c[i].SetLabel("label " + std::to_string(i));
        c[i].pressText = "press " + std::to_string(i);
        c[i].options = QvControlObject::OptButton;
        c[i].controlNumber = 5u + i;
        c[i].SetColor(PaletteEntryColor(i));
    }
    std::string text, hex, press;
    int textBox = -1, buttonBox = -1;
    int layerSelection = 0;
    DialogDriver d("Control Object Properties", [&](HWND dlg) {
        text = Text(dlg, 100);
        hex = Text(dlg, 105);
        press = Text(dlg, 106);
        textBox = static_cast<int>(SendMessageA(GetDlgItem(dlg, 130), BM_GETCHECK, 0, 0));
        buttonBox = static_cast<int>(SendMessageA(GetDlgItem(dlg, 135), BM_GETCHECK, 0, 0));
        layerSelection = static_cast<int>(SendMessageA(GetDlgItem(dlg, 150), CB_GETCURSEL, 0, 0));
        Snap(dlg, "shell-propedit-three-controls.bmp");
        SendMessageA(GetDlgItem(dlg, 151), CB_SETCURSEL, 40, 0);
        Press(dlg, IDOK);
    });
    EXPECT_TRUE(RunPropertyEditor(nullptr, "CONTROL_PROPEDITDLG", {&c[0], &c[1], &c[2]}));
    EXPECT_EQ(text, "~");
    EXPECT_EQ(hex, "~");
    EXPECT_EQ(press, "~");
    EXPECT_EQ(textBox, BST_INDETERMINATE);
    EXPECT_EQ(buttonBox, BST_INDETERMINATE);
    EXPECT_EQ(layerSelection, -1);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(c[i].GetColor(), PaletteEntryColor(40)) << i;
        EXPECT_EQ(c[i].GetLabel(), "label " + std::to_string(i));
        EXPECT_EQ(c[i].pressText, "press " + std::to_string(i));
        EXPECT_EQ(c[i].controlNumber, 5u + i);
        EXPECT_EQ(c[i].options, QvControlObject::OptButton);
    }
}

TEST_F(PropertyDialog, AGreyBoxCyclesWithSeveralObjectsAndCancelChangesNothing) {
    QvControlObject a, b;
    a.SetColor(PaletteEntryColor(3));
    std::vector<int> states;
    DialogDriver d("Control Object Properties", [&states](HWND dlg) {
        for (int i = 0; i < 3; ++i) {
            SendMessageA(GetDlgItem(dlg, 134), BM_CLICK, 0, 0);
            states.push_back(static_cast<int>(SendMessageA(GetDlgItem(dlg, 134), BM_GETCHECK, 0, 0)));
        }
        SendMessageA(GetDlgItem(dlg, 151), CB_SETCURSEL, 9, 0);
        Press(dlg, IDCANCEL);
    });
    EXPECT_FALSE(RunPropertyEditor(nullptr, "CONTROL_PROPEDITDLG", {&a, &b}));
    EXPECT_EQ(states, (std::vector<int>{BST_UNCHECKED, BST_CHECKED, BST_INDETERMINATE}));
    EXPECT_EQ(a.GetColor(), PaletteEntryColor(3));
}

TEST_F(PropertyDialog, TheWindowPickerListsNothingAndLeavesTheProgramField) {
    QvProgramObject p;
    p.SetCommandLine("C:\\tools\\a.exe /x");
    std::string field;
    int lines = -1;
    DialogDriver d("Program Launcher Object Properties", [&](HWND dlg) {
        Press(dlg, 161);
        if (HWND picker = WaitFor("Select a Program by Window Title")) {
            lines = static_cast<int>(SendMessageA(GetDlgItem(picker, 121), LB_GETCOUNT, 0, 0));
            Press(picker, IDOK);
            WaitGone(picker);
        }
        field = Text(dlg, 121);
        Snap(dlg, "shell-propedit-program.bmp");
        Press(dlg, IDOK);
    });
    EXPECT_TRUE(RunPropertyEditor(nullptr, "PROGRAM_PROPEDITDLG", {&p}));
    EXPECT_EQ(lines, 0);
    EXPECT_EQ(field, "C:\\tools\\a.exe /x");
    EXPECT_EQ(p.GetCommandLine(), "C:\\tools\\a.exe /x");
}

}  // namespace
