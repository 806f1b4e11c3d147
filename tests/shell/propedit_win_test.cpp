// The property editor on the control page: three controls at once show the mixed marker and
// grey boxes, and changing only the colour changes only their colours.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "document/objalg.h"
#include "document/objctrl.h"
#include "document/objparnt.h"
#include "document/objprety.h"
#include "document/objvprnt.h"
#include "qv/bytestream.h"
#include "samples/sampleviews.h"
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

// Every number a page takes is kept as its record can store it: what the object holds after
// OK is what a save and a reload give back, a size too large or below 1 held to 1..32767, a pin
// count to 0..4096, channels to 1..255, and a hexadecimal id beyond 32 bits left as it was.
TEST_F(PropertyDialog, EveryNumberFieldKeepsWhatItsRecordCanStore) {
    using Make = std::function<std::unique_ptr<QvObject>()>;
    using Read = std::function<int64_t(QvObject &)>;
    const Make graphic = [] { return std::unique_ptr<QvObject>(std::make_unique<QvInertObject>()); };
    const Make control = [] {
        auto c = std::make_unique<QvControlObject>();
        c->setId = c->channel = c->algId = c->controlNumber = 7;
        return std::unique_ptr<QvObject>(std::move(c));
    };
    const Make block = [] { return std::unique_ptr<QvObject>(std::make_unique<QvHierarchialParentObject>()); };
    const Make algorithm = [] {
        auto a = std::make_unique<QvAlgorithmObject>();
        a->SetAlgId(7);
        return std::unique_ptr<QvObject>(std::move(a));
    };
    const Make program = [] { return std::unique_ptr<QvObject>(std::make_unique<QvProgramObject>()); };
    const Make set = [] { return std::unique_ptr<QvObject>(std::make_unique<QvVirtualSetParentObject>()); };
    const Read width = [](QvObject &o) { return int64_t{dynamic_cast<QvPrettyObject &>(o).GetFixedSize().cx}; };
    const Read height = [](QvObject &o) { return int64_t{dynamic_cast<QvPrettyObject &>(o).GetFixedSize().cy}; };
    auto pins = [](int side) -> Read {
        return [side](QvObject &o) { return int64_t{dynamic_cast<QvParentWithNodesObject &>(o).GetNodeCount(side)}; };
    };
    auto perChannel = [](int side) -> Read {
        return [side](QvObject &o) { return int64_t{dynamic_cast<QvVirtualSetParentObject &>(o).GetPerChannel(side)}; };
    };
    const Read channels = [](QvObject &o) { return int64_t{dynamic_cast<QvVirtualSetParentObject &>(o).GetChannels()}; };
    const Read setId = [](QvObject &o) { return int64_t{dynamic_cast<QvControlObject &>(o).setId}; };
    const Read ctrl = [](QvObject &o) { return int64_t{dynamic_cast<QvControlObject &>(o).controlNumber}; };
    const Read chan = [](QvObject &o) { return int64_t{dynamic_cast<QvControlObject &>(o).channel}; };
    const Read ctrlAlg = [](QvObject &o) { return int64_t{dynamic_cast<QvControlObject &>(o).algId}; };
    const Read algId = [](QvObject &o) { return int64_t{dynamic_cast<QvAlgorithmObject &>(o).GetAlgId()}; };
    const struct {
        const char *page, *caption;
        Make make;
        int id;
        const char *typed;
        Read read;
        int64_t want;
    } cases[] = {
        {"GRAPHIC_PROPEDITDLG", "Graphic Object Properties", graphic, 114, "40000", width, 32767},
        {"GRAPHIC_PROPEDITDLG", "Graphic Object Properties", graphic, 114, "-5", width, 1},
        {"GRAPHIC_PROPEDITDLG", "Graphic Object Properties", graphic, 114, "0", width, 1},
        {"GRAPHIC_PROPEDITDLG", "Graphic Object Properties", graphic, 114, "32767", width, 32767},
        {"GRAPHIC_PROPEDITDLG", "Graphic Object Properties", graphic, 115, "70000", height, 32767},
        {"GRAPHIC_PROPEDITDLG", "Graphic Object Properties", graphic, 115, "0x40", height, 64},
        {"CONTROL_PROPEDITDLG", "Control Object Properties", control, 114, "-25536", width, 1},
        {"CONTROL_PROPEDITDLG", "Control Object Properties", control, 102, "FFFFFFFF", setId, 0xFFFFFFFF},
        {"CONTROL_PROPEDITDLG", "Control Object Properties", control, 105, "100000000", ctrl, 7},
        {"BLOCK_PROPEDITDLG", "Block Object Properties", block, 110, "40000", pins(QvParentWithNodesObject::Left), 4096},
        {"BLOCK_PROPEDITDLG", "Block Object Properties", block, 113, "-1", pins(QvParentWithNodesObject::Bottom), 0},
        {"BLOCK_PROPEDITDLG", "Block Object Properties", block, 115, "99999", height, 32767},
        {"ALGORITHM_PROPEDITDLG", "Algorithm Object Properties", algorithm, 112, "5000", pins(QvParentWithNodesObject::Right), 4096},
        {"ALGORITHM_PROPEDITDLG", "Algorithm Object Properties", algorithm, 104, "1FFFFFFFF", algId, 7},
        {"VIRTUAL_PARENT_PROPEDITDLG", "Virtual Set Object Properties", set, 120, "300", channels, 255},
        {"VIRTUAL_PARENT_PROPEDITDLG", "Virtual Set Object Properties", set, 120, "-3", channels, 1},
        {"VIRTUAL_PARENT_PROPEDITDLG", "Virtual Set Object Properties", set, 116, "40000", perChannel(0), 4096},
        {"VIRTUAL_PARENT_PROPEDITDLG", "Virtual Set Object Properties", set, 114, "40000", width, 32767},
        {"VIRTUAL_PARENT_PROPEDITDLG", "Virtual Set Object Properties", set, 115, "-1", height, 1},
        {"VIRTUAL_PARENT_PROPEDITDLG", "Virtual Set Object Properties", set, 117, "-1", perChannel(1), 0},
        {"VIRTUAL_PARENT_PROPEDITDLG", "Virtual Set Object Properties", set, 118, "70000", perChannel(2), 4096},
        {"VIRTUAL_PARENT_PROPEDITDLG", "Virtual Set Object Properties", set, 119, "4097", perChannel(3), 4096},
        {"CONTROL_PROPEDITDLG", "Control Object Properties", control, 103, "100000000", chan, 7},
        {"CONTROL_PROPEDITDLG", "Control Object Properties", control, 104, "FFFFFFFF", ctrlAlg, 0xFFFFFFFF},
        {"CONTROL_PROPEDITDLG", "Control Object Properties", control, 115, "40000", height, 32767},
        {"BLOCK_PROPEDITDLG", "Block Object Properties", block, 111, "99999", pins(QvParentWithNodesObject::Top), 4096},
        {"BLOCK_PROPEDITDLG", "Block Object Properties", block, 112, "-7", pins(QvParentWithNodesObject::Right), 0},
        {"BLOCK_PROPEDITDLG", "Block Object Properties", block, 114, "-1", width, 1},
        {"ALGORITHM_PROPEDITDLG", "Algorithm Object Properties", algorithm, 110, "-1", pins(QvParentWithNodesObject::Left), 0},
        {"ALGORITHM_PROPEDITDLG", "Algorithm Object Properties", algorithm, 111, "4097", pins(QvParentWithNodesObject::Top), 4096},
        {"ALGORITHM_PROPEDITDLG", "Algorithm Object Properties", algorithm, 113, "40000", pins(QvParentWithNodesObject::Bottom), 4096},
        {"ALGORITHM_PROPEDITDLG", "Algorithm Object Properties", algorithm, 114, "40000", width, 32767},
        {"ALGORITHM_PROPEDITDLG", "Algorithm Object Properties", algorithm, 115, "0", height, 1},
        {"PROGRAM_PROPEDITDLG", "Program Launcher Object Properties", program, 114, "40000", width, 32767},
        {"PROGRAM_PROPEDITDLG", "Program Launcher Object Properties", program, 115, "-40000", height, 1},
    };
    StartSampleClasses();
    for (const auto &c : cases) {
        const std::string what = std::string(c.caption) + " field " + std::to_string(c.id) + " \"" + c.typed + "\"";
        std::unique_ptr<QvObject> object = c.make();
        DialogDriver d(c.caption, [&](HWND dlg) {
            if (c.id == 114 || c.id == 115)
                SendMessageA(GetDlgItem(dlg, 139), BM_SETCHECK, BST_CHECKED, 0);  // Fix Size
            Type(dlg, c.id, c.typed);
            Press(dlg, IDOK);
        });
        ASSERT_TRUE(RunPropertyEditor(nullptr, c.page, {object.get()})) << what;
        EXPECT_EQ(c.read(*object), c.want) << what;
        ByteWriter out;
        SaveInfo save(out);
        QvCollectable::SaveObject(object.get(), &save);
        ByteReader in(out.data());
        RestoreInfo restore(in);
        std::unique_ptr<QvCollectable> back = QvCollectable::RestoreObject(&restore);
        auto *reloaded = dynamic_cast<QvObject *>(back.get());
        ASSERT_NE(reloaded, nullptr) << what;
        EXPECT_EQ(c.read(*reloaded), c.want) << what << ", saved and reloaded";
    }
    StopSampleClasses();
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
