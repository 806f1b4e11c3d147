// The property editor on the control page: three controls at once show the mixed marker and
// grey boxes, and changing only the colour changes only their colours.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <utility>
#include <vector>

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
#include "resources/propedit_ids.h"
#include "shell/editor/propedit.h"
#include "tests/shell/dialogdriver_win.h"

#undef GetCommandLine  // the platform's macro, not the launcher's field

namespace {

using namespace dialog_driver;

// Opens the property editor's real dialogs and checks what the edited objects hold once OK or
// Cancel has closed them. A test makes its objects, sets up a DialogDriver with the caption to
// look for and a callback, and then calls RunPropertyEditor. The driver has to exist before that
// call, because the callback presses the button that ends the dialog. What the callback reads goes
// into locals captured by reference, and the expectations on them follow the call. The table test
// also saves and restores each object, and the class sweep takes its pages from the registered
// classes themselves.
class PropertyDialog : public ::testing::Test {
protected:
    // Block info is set up before the test body makes an object and released after the body's
    // local objects are gone, so objects belong in the body and not in fields of the fixture.
    void SetUp() override { InitBlockInfo(); }
    void TearDown() override { ReleaseBlockInfo(); }
};

// The labels, press texts, numbers and colours differ while the options are equal. The check boxes
// are expected grey all the same, so grey here means several objects, not necessarily objects that
// disagree.
TEST_F(PropertyDialog, ThreeControlsShowTheMarkerAndOnlyTheColourChanges) {
    QvControlObject c[3];
    for (int i = 0; i < 3; ++i) {
        c[i].SetLabel("label " + std::to_string(i));
        c[i].pressText = "press " + std::to_string(i);
        c[i].options = QvControlObject::OptButton;
        c[i].controlNumber = 5u + i;
        // The colours start as palette entries 0, 1 and 2, so entry 40, chosen later, is a real
        // change for all three controls.
        c[i].SetColor(PaletteEntryColor(i));
    }
    std::string text, hex, press;
    // The starting values cannot pass for an answer: -1 is no check state, and the 0 for the layer
    // list differs from the -1 that CB_GETCURSEL gives when no row is selected.
    int textBox = -1, buttonBox = -1;
    int layerSelection = 0;
    DialogDriver d("Control Object Properties", [&](HWND dlg) {
        text = Text(dlg, IDC_PROP_TEXT);
        hex = Text(dlg, IDC_PROP_CONTROL_NUMBER);
        press = Text(dlg, IDC_PROP_PRESS);
        textBox = static_cast<int>(SendMessageA(GetDlgItem(dlg, IDC_PROP_TEXT_CHECK), BM_GETCHECK, 0, 0));
        buttonBox = static_cast<int>(SendMessageA(GetDlgItem(dlg, IDC_PROP_BUTTON), BM_GETCHECK, 0, 0));
        layerSelection = static_cast<int>(SendMessageA(GetDlgItem(dlg, IDC_PROP_LAYER_LIST), CB_GETCURSEL, 0, 0));
        Snap(dlg, "shell-propedit-three-controls.bmp");
        // CB_SETCURSEL sends no CBN_SELCHANGE to the dialog, so the new colour has to be found by
        // reading the list's selection, not by waiting for a notification. Row 40 of the list
        // stands for palette entry 40.
        SendMessageA(GetDlgItem(dlg, IDC_PROP_COLOR_LIST), CB_SETCURSEL, 40, 0);
        Press(dlg, IDOK);
    });
    EXPECT_TRUE(RunPropertyEditor(nullptr, "CONTROL_PROPEDITDLG", {&c[0], &c[1], &c[2]}));
    EXPECT_EQ(text, "~");
    EXPECT_EQ(hex, "~");
    EXPECT_EQ(press, "~");
    EXPECT_EQ(textBox, BST_INDETERMINATE);
    EXPECT_EQ(buttonBox, BST_INDETERMINATE);
    EXPECT_EQ(layerSelection, -1);
    // Each mixed field was left at its marker, so each object must keep its own value: the second
    // control still has its label ending in 1 and number 6. A marker written back as text would
    // make the labels "~".
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(c[i].GetColor(), PaletteEntryColor(40)) << i;
        EXPECT_EQ(c[i].GetLabel(), "label " + std::to_string(i));
        EXPECT_EQ(c[i].pressText, "press " + std::to_string(i));
        EXPECT_EQ(c[i].controlNumber, 5u + i);
        EXPECT_EQ(c[i].options, QvControlObject::OptButton);
    }
}

// Both controls have default options, yet the box starts grey. Three clicks then give unchecked,
// checked and grey again, so a user can get back to the state that stands for no change.
TEST_F(PropertyDialog, AGreyBoxCyclesWithSeveralObjectsAndCancelChangesNothing) {
    QvControlObject a, b;
    a.SetColor(PaletteEntryColor(3));
    std::vector<int> states;
    DialogDriver d("Control Object Properties", [&states](HWND dlg) {
        for (int i = 0; i < 3; ++i) {
            // BM_CLICK acts like a user's click and lets the button step its own state, where
            // BM_SETCHECK would only store a given one. The state is read after every click to
            // record the order.
            SendMessageA(GetDlgItem(dlg, IDC_PROP_GESTURE), BM_CLICK, 0, 0);
            states.push_back(static_cast<int>(SendMessageA(GetDlgItem(dlg, IDC_PROP_GESTURE), BM_GETCHECK, 0, 0)));
        }
        // A colour other than entry 3 is selected before Cancel, so there is a pending change to
        // throw away. Without it the last check would pass even if Cancel stored the fields.
        SendMessageA(GetDlgItem(dlg, IDC_PROP_COLOR_LIST), CB_SETCURSEL, 9, 0);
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
    // The makers hand out a new object for every row, so a value typed in one row cannot carry
    // over into the next.
    const Make graphic = [] { return std::unique_ptr<QvObject>(std::make_unique<QvInertObject>()); };
    const Make control = [] {
        auto c = std::make_unique<QvControlObject>();
        // The ids start at 7 so that a refused entry can be told from a cut one. Hexadecimal
        // 100000000 needs 33 bits: cut to 32 it would give 0, while a refusal leaves 7.
        c->setId = c->channel = c->algId = c->controlNumber = 7;
        return std::unique_ptr<QvObject>(std::move(c));
    };
    const Make block = [] { return std::unique_ptr<QvObject>(std::make_unique<QvHierarchialParentObject>()); };
    const Make algorithm = [] {
        auto a = std::make_unique<QvAlgorithmObject>();
        // The same starting value serves the algorithm's id: 1FFFFFFFF cut to 32 bits would read
        // FFFFFFFF, so finding 7 shows that the whole entry was refused.
        a->SetAlgId(7);
        return std::unique_ptr<QvObject>(std::move(a));
    };
    const Make program = [] { return std::unique_ptr<QvObject>(std::make_unique<QvProgramObject>()); };
    const Make set = [] { return std::unique_ptr<QvObject>(std::make_unique<QvVirtualSetParentObject>()); };
    // The readers return int64_t so that one table can hold all the results. The cast to a
    // reference throws std::bad_cast if a row pairs a reader with the wrong kind of object.
    const Read width = [](QvObject &o) { return int64_t{dynamic_cast<QvPrettyObject &>(o).GetFixedSize().cx}; };
    const Read height = [](QvObject &o) { return int64_t{dynamic_cast<QvPrettyObject &>(o).GetFixedSize().cy}; };
    // Builds a reader for one side of the block. The side is captured by value because the
    // returned function outlives this call.
    auto pins = [](int side) -> Read {
        return [side](QvObject &o) { return int64_t{dynamic_cast<QvParentWithNodesObject &>(o).GetNodeCount(side)}; };
    };
    // The rows below use side 0 for audio inputs, 1 for control inputs, 2 for audio outputs and 3
    // for control outputs.
    auto perChannel = [](int side) -> Read {
        return [side](QvObject &o) { return int64_t{dynamic_cast<QvVirtualSetParentObject &>(o).GetPerChannel(side)}; };
    };
    const Read channels = [](QvObject &o) { return int64_t{dynamic_cast<QvVirtualSetParentObject &>(o).GetChannels()}; };
    // Widening to 64 bits keeps the sign visible: FFFFFFFF must come back as 4294967295, and an id
    // held as a signed 32-bit number would give -1 here.
    const Read setId = [](QvObject &o) { return int64_t{dynamic_cast<QvControlObject &>(o).setId}; };
    const Read ctrl = [](QvObject &o) { return int64_t{dynamic_cast<QvControlObject &>(o).controlNumber}; };
    const Read chan = [](QvObject &o) { return int64_t{dynamic_cast<QvControlObject &>(o).channel}; };
    const Read ctrlAlg = [](QvObject &o) { return int64_t{dynamic_cast<QvControlObject &>(o).algId}; };
    const Read algId = [](QvObject &o) { return int64_t{dynamic_cast<QvAlgorithmObject &>(o).GetAlgId()}; };
    // One row is one dialog run: the page and its caption, the object, the field, the typed text,
    // and how to read the result. Several entries show a cut to 16 bits: 40000 would turn into
    // -25536 and 70000 into 4464, so finding 32767 means the limit was applied to the full number.
    // The row with 0x40 shows that a size may also be typed in hexadecimal, giving 64.
    const struct {
        const char *page, *caption;
        Make make;
        int id;
        const char *typed;
        Read read;
        int64_t want;
    } cases[] = {
        {"GRAPHIC_PROPEDITDLG", "Graphic Object Properties", graphic, IDC_PROP_WIDTH, "40000", width, 32767},
        {"GRAPHIC_PROPEDITDLG", "Graphic Object Properties", graphic, IDC_PROP_WIDTH, "-5", width, 1},
        {"GRAPHIC_PROPEDITDLG", "Graphic Object Properties", graphic, IDC_PROP_WIDTH, "0", width, 1},
        {"GRAPHIC_PROPEDITDLG", "Graphic Object Properties", graphic, IDC_PROP_WIDTH, "32767", width, 32767},
        {"GRAPHIC_PROPEDITDLG", "Graphic Object Properties", graphic, IDC_PROP_HEIGHT, "70000", height, 32767},
        {"GRAPHIC_PROPEDITDLG", "Graphic Object Properties", graphic, IDC_PROP_HEIGHT, "0x40", height, 64},
        {"CONTROL_PROPEDITDLG", "Control Object Properties", control, IDC_PROP_WIDTH, "-25536", width, 1},
        {"CONTROL_PROPEDITDLG", "Control Object Properties", control, IDC_PROP_SET_ID, "FFFFFFFF", setId, 0xFFFFFFFF},
        {"CONTROL_PROPEDITDLG", "Control Object Properties", control, IDC_PROP_CONTROL_NUMBER, "100000000", ctrl, 7},
        {"BLOCK_PROPEDITDLG", "Block Object Properties", block, IDC_PROP_AUDIO_INPUTS, "40000", pins(QvParentWithNodesObject::Left), 4096},
        {"BLOCK_PROPEDITDLG", "Block Object Properties", block, IDC_PROP_CONTROL_OUTPUTS, "-1", pins(QvParentWithNodesObject::Bottom), 0},
        {"BLOCK_PROPEDITDLG", "Block Object Properties", block, IDC_PROP_HEIGHT, "99999", height, 32767},
        {"ALGORITHM_PROPEDITDLG", "Algorithm Object Properties", algorithm, IDC_PROP_AUDIO_OUTPUTS, "5000", pins(QvParentWithNodesObject::Right), 4096},
        {"ALGORITHM_PROPEDITDLG", "Algorithm Object Properties", algorithm, IDC_PROP_ALG_ID, "1FFFFFFFF", algId, 7},
        {"VIRTUAL_PARENT_PROPEDITDLG", "Virtual Set Object Properties", set, IDC_PROP_CHANNELS, "300", channels, 255},
        {"VIRTUAL_PARENT_PROPEDITDLG", "Virtual Set Object Properties", set, IDC_PROP_CHANNELS, "-3", channels, 1},
        {"VIRTUAL_PARENT_PROPEDITDLG", "Virtual Set Object Properties", set, IDC_PROP_CHANNEL_AUDIO_INPUTS, "40000", perChannel(0), 4096},
        {"VIRTUAL_PARENT_PROPEDITDLG", "Virtual Set Object Properties", set, IDC_PROP_WIDTH, "40000", width, 32767},
        {"VIRTUAL_PARENT_PROPEDITDLG", "Virtual Set Object Properties", set, IDC_PROP_HEIGHT, "-1", height, 1},
        {"VIRTUAL_PARENT_PROPEDITDLG", "Virtual Set Object Properties", set, IDC_PROP_CHANNEL_CONTROL_INPUTS, "-1", perChannel(1), 0},
        {"VIRTUAL_PARENT_PROPEDITDLG", "Virtual Set Object Properties", set, IDC_PROP_CHANNEL_AUDIO_OUTPUTS, "70000", perChannel(2), 4096},
        {"VIRTUAL_PARENT_PROPEDITDLG", "Virtual Set Object Properties", set, IDC_PROP_CHANNEL_CONTROL_OUTPUTS, "4097", perChannel(3), 4096},
        {"CONTROL_PROPEDITDLG", "Control Object Properties", control, IDC_PROP_CHANNEL, "100000000", chan, 7},
        {"CONTROL_PROPEDITDLG", "Control Object Properties", control, IDC_PROP_ALG_ID, "FFFFFFFF", ctrlAlg, 0xFFFFFFFF},
        {"CONTROL_PROPEDITDLG", "Control Object Properties", control, IDC_PROP_HEIGHT, "40000", height, 32767},
        {"BLOCK_PROPEDITDLG", "Block Object Properties", block, IDC_PROP_CONTROL_INPUTS, "99999", pins(QvParentWithNodesObject::Top), 4096},
        {"BLOCK_PROPEDITDLG", "Block Object Properties", block, IDC_PROP_AUDIO_OUTPUTS, "-7", pins(QvParentWithNodesObject::Right), 0},
        {"BLOCK_PROPEDITDLG", "Block Object Properties", block, IDC_PROP_WIDTH, "-1", width, 1},
        {"ALGORITHM_PROPEDITDLG", "Algorithm Object Properties", algorithm, IDC_PROP_AUDIO_INPUTS, "-1", pins(QvParentWithNodesObject::Left), 0},
        {"ALGORITHM_PROPEDITDLG", "Algorithm Object Properties", algorithm, IDC_PROP_CONTROL_INPUTS, "4097", pins(QvParentWithNodesObject::Top), 4096},
        {"ALGORITHM_PROPEDITDLG", "Algorithm Object Properties", algorithm, IDC_PROP_CONTROL_OUTPUTS, "40000", pins(QvParentWithNodesObject::Bottom), 4096},
        {"ALGORITHM_PROPEDITDLG", "Algorithm Object Properties", algorithm, IDC_PROP_WIDTH, "40000", width, 32767},
        {"ALGORITHM_PROPEDITDLG", "Algorithm Object Properties", algorithm, IDC_PROP_HEIGHT, "0", height, 1},
        {"PROGRAM_PROPEDITDLG", "Program Launcher Object Properties", program, IDC_PROP_WIDTH, "40000", width, 32767},
        {"PROGRAM_PROPEDITDLG", "Program Launcher Object Properties", program, IDC_PROP_HEIGHT, "-40000", height, 1},
    };
    StartSampleClasses();
    for (const auto &c : cases) {
        // Names the row in every failure message, since all rows share the same few expectations.
        const std::string what = std::string(c.caption) + " field " + std::to_string(c.id) + " \"" + c.typed + "\"";
        std::unique_ptr<QvObject> object = c.make();
        DialogDriver d(c.caption, [&](HWND dlg) {
            // The size readers return the fixed size, so Fix Size is ticked before a width or
            // height is typed. The other fields are typed with the box as the page shows it.
            if (c.id == IDC_PROP_WIDTH || c.id == IDC_PROP_HEIGHT)
                SendMessageA(GetDlgItem(dlg, IDC_PROP_FIX_SIZE), BM_SETCHECK, BST_CHECKED, 0);
            Type(dlg, c.id, c.typed);
            Press(dlg, IDOK);
        });
        // A dialog that did not end with OK leaves nothing to compare, so the test stops here
        // instead of reporting wrong values as well.
        ASSERT_TRUE(RunPropertyEditor(nullptr, c.page, {object.get()})) << what;
        // The live object is checked before it is saved, which tells a wrong value from the dialog
        // apart from one lost in the record.
        EXPECT_EQ(c.read(*object), c.want) << what;
        // The object goes through its own save format in memory: the writer gathers the bytes, and
        // the reader below starts again from the first of them.
        ByteWriter out;
        SaveInfo save(out);
        QvCollectable::SaveObject(object.get(), &save);
        ByteReader in(out.data());
        RestoreInfo restore(in);
        std::unique_ptr<QvCollectable> back = QvCollectable::RestoreObject(&restore);
        // The cast gives null both when nothing was restored and when the result is no QvObject,
        // and the next line stops before it is used. The unique_ptr keeps ownership.
        auto *reloaded = dynamic_cast<QvObject *>(back.get());
        ASSERT_NE(reloaded, nullptr) << what;
        EXPECT_EQ(c.read(*reloaded), c.want) << what << ", saved and reloaded";
    }
    StopSampleClasses();
}

// Every kind of object a designer can place has its page, and every field its objects show and
// read back has a control there: a field without one would silently keep the object's value.
// OK with Fix Size, Bitmap and a control's Button ticked reads every field there is.
TEST_F(PropertyDialog, EveryFieldOfEveryKindOfObjectHasItsControlOnItsPage) {
    StartSampleClasses();
    std::vector<std::pair<int16_t, std::string>> kinds;
    // The callback captures nothing, so the vector reaches it through the void pointer. The ids
    // and names are gathered first, and objects are created only after the enumeration has ended.
    QvCollectable::EnumClasses([](int16_t id, const char *name, void *arg) {
        static_cast<decltype(kinds) *>(arg)->emplace_back(id, name);
    }, &kinds);
    std::set<std::string> pages;
    for (const auto &[id, kind] : kinds) {
        // The unique_ptr owns the object for this round, and the pointer below is only a view of
        // it. A class in the list that is no QvObject fails the test.
        std::unique_ptr<QvCollectable> made = QvCollectable::CreateObject(id);
        auto *object = dynamic_cast<QvObject *>(made.get());
        ASSERT_NE(object, nullptr) << kind;
        if (auto *control = dynamic_cast<QvControlObject *>(object))
            control->options |= QvControlObject::OptButton;  // shows and reads its three texts
        std::string page;
        // The object names its own page and the caption follows from that name, so a new class is
        // covered without a change here.
        object->GetPropertyDialogName(page);
        const char *caption = PropertyPageCaption(page);
        // An empty caption stands for a page that is not known. The test must stop, because the
        // driver finds its dialog by that caption.
        ASSERT_NE(*caption, '\0') << kind << " has no page (" << page << ")";
        pages.insert(page);
        std::vector<int> missing;
        // The listener holds a reference to this round's vector, so it is removed right after the
        // dialog and before the vector goes out of scope. Nothing between the two calls may return
        // early.
        ListenForMissingFields([&missing](int control) { missing.push_back(control); });
        DialogDriver d(caption, [](HWND dlg) {
            // Where a page lacks one of these boxes, GetDlgItem gives a null handle and the
            // message has no effect, so the same loop serves all pages.
            for (int box : {IDC_PROP_FIX_SIZE, IDC_PROP_BITMAP_CHECK, IDC_PROP_BUTTON})
                SendMessageA(GetDlgItem(dlg, box), BM_SETCHECK, BST_CHECKED, 0);
            Press(dlg, IDOK);
        });
        const bool ok = RunPropertyEditor(nullptr, page, {object});
        ListenForMissingFields(nullptr);
        EXPECT_TRUE(ok) << kind;
        EXPECT_EQ(missing, std::vector<int>{}) << kind << " asks " << page << " for controls it lacks";
    }
    StopSampleClasses();
    // Kinds that share a page count once in the set. The exact comparison fails both when a page
    // is no longer reached by a class and when a new one appears.
    EXPECT_EQ(pages, (std::set<std::string>{"GRAPHIC_PROPEDITDLG", "CONTROL_PROPEDITDLG", "BLOCK_PROPEDITDLG",
                                            "ALGORITHM_PROPEDITDLG", "VIRTUAL_PARENT_PROPEDITDLG",
                                            "PROGRAM_PROPEDITDLG"}));
}

// Pressing OK in the picker with no row to choose must leave the command line as it was, first in
// the dialog's field and then in the object.
TEST_F(PropertyDialog, TheWindowPickerListsNothingAndLeavesTheProgramField) {
    QvProgramObject p;
    p.SetCommandLine("C:\\tools\\a.exe /x");
    std::string field;
    int lines = -1;
    DialogDriver d("Program Launcher Object Properties", [&](HWND dlg) {
        Press(dlg, IDC_PROP_PICK_WINDOW);
        // If the picker does not appear, the count stays -1 and the check for 0 fails after the
        // dialog has closed, instead of the callback working on a null window.
        if (HWND picker = WaitFor("Select a Program by Window Title")) {
            lines = static_cast<int>(SendMessageA(GetDlgItem(picker, IDC_WINDOW_LIST), LB_GETCOUNT, 0, 0));
            Press(picker, IDOK);
            // The field is read only once the picker has gone, so that anything the picker writes
            // on closing would be seen.
            WaitGone(picker);
        }
        field = Text(dlg, IDC_PROP_COMMAND);
        Snap(dlg, "shell-propedit-program.bmp");
        Press(dlg, IDOK);
    });
    EXPECT_TRUE(RunPropertyEditor(nullptr, "PROGRAM_PROPEDITDLG", {&p}));
    EXPECT_EQ(lines, 0);
    EXPECT_EQ(field, "C:\\tools\\a.exe /x");
    EXPECT_EQ(p.GetCommandLine(), "C:\\tools\\a.exe /x");
}

}  // namespace
