// The property editor's rules against a plain page: the mixed marker for several objects, the
// check box cycle, number scanning, list matching, and OK changing only what was changed.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "document/objctrl.h"
#include "document/objprety.h"
#include "foundation/blocklook.h"
#include "foundation/palette.h"
#include "resources/propedit_ids.h"
#include "shell/editor/propedit.h"

namespace {

// Controls by id: edits hold text, buttons a state, lists their items and selection.
class FakePage : public PageControls {
public:
    // Indexing the map creates a default Control for each id. Ids left out stay absent, which is
    // how a test builds a page that lacks a control.
    explicit FakePage(std::vector<int> ids) {
        for (int id : ids)
            controls[id];
    }
    bool Has(int id) const override { return controls.count(id) != 0; }
    // Access goes through at(), so touching an id the page lacks throws and fails the test. Code
    // using the page must ask Has first.
    std::string Text(int id) const override { return controls.at(id).text; }
    void SetText(int id, const std::string &t) override { controls.at(id).text = t; }
    int Check(int id) const override { return controls.at(id).check; }
    void SetCheck(int id, int s) override { controls.at(id).check = s; }
    void AddItem(int id, const std::string &t, uint32_t d) override { controls.at(id).items.push_back({t, d}); }
    int ItemCount(int id) const override { return static_cast<int>(controls.at(id).items.size()); }
    std::string ItemText(int id, int i) const override { return controls.at(id).items.at(i).first; }
    uint32_t ItemData(int id, int i) const override { return controls.at(id).items.at(i).second; }
    int Selection(int id) const override { return controls.at(id).selection; }
    void Select(int id, int i) override { controls.at(id).selection = i; }

    struct Control {
        std::string text;
        int check = 0;
        std::vector<std::pair<std::string, uint32_t>> items;
        // -1 means that no row is selected; ItemText with that index would throw.
        int selection = -1;
    };
    std::map<int, Control> controls;
};

// The controls of the control page.
std::vector<int> ControlPage() {
    return {IDC_PROP_LAYER_LIST, IDC_PROP_TEXT, IDC_PROP_TEXT_CHECK, IDC_PROP_FONT_LIST,
            IDC_PROP_LEFT, IDC_PROP_CENTER, IDC_PROP_RIGHT,
            IDC_PROP_PAINTED_COLOR, IDC_PROP_CONTRAST_COLOR, IDC_PROP_BACKGROUND_COLOR, IDC_PROP_CONTRAST_BACKGROUND,
            IDC_PROP_BLOCK_CHECK, IDC_PROP_BLOCK_LOOK_LIST, IDC_PROP_BITMAP_CHECK, IDC_PROP_BITMAP,
            IDC_PROP_STYLE_CHECK, IDC_PROP_STYLE_LIST, IDC_PROP_COLOR_LIST,
            IDC_PROP_FIX_SIZE, IDC_PROP_WIDTH, IDC_PROP_HEIGHT,
            IDC_PROP_SET_ID, IDC_PROP_CHANNEL, IDC_PROP_ALG_ID, IDC_PROP_CONTROL_NUMBER,
            IDC_PROP_GESTURE, IDC_PROP_BUTTON, IDC_PROP_TYPEABLE, IDC_PROP_LOCAL_TEXT, IDC_PROP_SHOW_PRESSED,
            IDC_PROP_FAST_UPDATE, IDC_PROP_OPEN_ACTION, IDC_PROP_STRING_MATCH,
            IDC_PROP_PRESS, IDC_PROP_RELEASE, IDC_PROP_REPEAT};
}

TEST(PropertyFields, NumbersAreScannedAsTheFormatsDo) {
    // The prefix sets the base, as in C: "0x1A" is 16 + 10 = 26 and "010" is 8. Leading blanks are
    // skipped and scanning stops at the first foreign character, so " 12abc" gives 12. Text
    // without digits, the "~" marker and a number too large for 32 bits are refused.
    const struct {
        const char *text;
        bool ok;
        int32_t value;
    } ints[] = {{"42", true, 42}, {"0x1A", true, 26}, {"010", true, 8}, {"-7", true, -7}, {" 12abc", true, 12},
                {"abc", false, 0}, {"~", false, 0}, {"", false, 0}, {"99999999999", false, 0}};
    for (const auto &c : ints) {
        int32_t v = -1;
        EXPECT_EQ(ScanInt(c.text, &v), c.ok) << c.text;
        if (c.ok)
            EXPECT_EQ(v, c.value) << c.text;
    }
    uint32_t h = 0;
    EXPECT_TRUE(ScanHex("1a", &h));
    EXPECT_EQ(h, 0x1Au);
    EXPECT_TRUE(ScanHex("0xFF", &h));
    EXPECT_EQ(h, 0xFFu);
    EXPECT_FALSE(ScanHex("~", &h));
    EXPECT_FALSE(ScanHex("-1", &h));
    // Nine hexadecimal digits need more than 32 bits, so the text is refused rather than cut
    // short.
    EXPECT_FALSE(ScanHex("123456789", &h));
    // Formatting gives upper case digits without a prefix or leading zeros.
    EXPECT_EQ(FormatHex(0x40800507), "40800507");
    EXPECT_EQ(FormatHex(0xab), "AB");
}

TEST(PropertyFields, AWholeNameIsMatchedBeforeAPrefix) {
    std::vector<std::string> fonts = {"System", "Arial Narrow", "Arial", "Courier"};
    // The last argument is the index looked at first. From 1, "Arial Narrow" is met before "Arial"
    // and begins with the text, yet the whole name at 2 wins. Case is ignored, and a prefix counts
    // only when no whole name matches.
    EXPECT_EQ(FindListItem(fonts, "Arial", 1), 2);
    EXPECT_EQ(FindListItem(fonts, "arial", 1), 2);
    EXPECT_EQ(FindListItem(fonts, "Arial N", 1), 1);
    EXPECT_EQ(FindListItem(fonts, "Cour", 1), 3);
    EXPECT_EQ(FindListItem(fonts, "Times", 1), -1);
    // The search starts after the first item and wraps round to it.
    std::vector<std::string> looks = {"Flat", "Flat Raised", "Raised"};
    EXPECT_EQ(FindListItem(looks, "Fl", 1), 1);
    EXPECT_EQ(FindListItem(looks, "Fl", 0), 0);
    // Row 1, "Flat Raised", matches as a prefix at once, but the whole name is found at 0 after
    // wrapping round.
    EXPECT_EQ(FindListItem(looks, "Flat", 1), 0);
    EXPECT_EQ(FindListItem({}, "x", 0), -1);
}

TEST(PropertyFields, CheckBoxesToggleForOneAndCycleForSeveral) {
    // The second argument says whether several objects are edited. Only then is 2, the grey state,
    // part of the cycle: 2, 0, 1 and back to 2.
    EXPECT_EQ(NextCheckState(0, false), 1);
    EXPECT_EQ(NextCheckState(1, false), 0);
    EXPECT_EQ(NextCheckState(2, true), 0);
    EXPECT_EQ(NextCheckState(0, true), 1);
    EXPECT_EQ(NextCheckState(1, true), 2);
}

class Editor : public ::testing::Test {
protected:
    // The block info exists before a test creates its controls, and it is released only after the
    // test body's objects are gone.
    void SetUp() override { InitBlockInfo(); }
    void TearDown() override { ReleaseBlockInfo(); }
};

TEST_F(Editor, ThreeControlsShowTheMarkerAndOnlyTheColourChanges) {
    QvControlObject c[3];
    // Label, press text, algId and colour differ in each control, while OptShowPressed is set on
    // the middle one alone. Any field that Ok wrote to all three by mistake would therefore show
    // up in the checks at the end.
    for (int i = 0; i < 3; ++i) {
        c[i].SetLabel("label " + std::to_string(i));
        c[i].pressText = "press " + std::to_string(i);
        c[i].algId = 0x10u + i;
        c[i].options = static_cast<uint16_t>(i == 1 ? QvControlObject::OptButton | QvControlObject::OptShowPressed : QvControlObject::OptButton);
        c[i].SetColor(PaletteEntryColor(i));
    }
    FakePage page(ControlPage());
    // The editor works on the page and on the caller's objects through pointers, so both are
    // declared before it and outlive it. Setup fills the page from the objects; Ok carries the
    // changes back.
    PropertyEditorCore editor(page, {&c[0], &c[1], &c[2]});
    editor.Setup();
    for (int id : {IDC_PROP_TEXT, IDC_PROP_BITMAP, IDC_PROP_SET_ID, IDC_PROP_ALG_ID, IDC_PROP_PRESS, IDC_PROP_WIDTH,
                   IDC_PROP_HEIGHT})
        EXPECT_EQ(page.Text(id), "~") << id;
    // Several objects give grey even where they agree: all three have OptButton set, and its box
    // still starts at 2.
    for (int id : {IDC_PROP_TEXT_CHECK, IDC_PROP_BLOCK_CHECK, IDC_PROP_GESTURE, IDC_PROP_BUTTON, IDC_PROP_FIX_SIZE,
                   IDC_PROP_STRING_MATCH})
        EXPECT_EQ(page.Check(id), 2) << id;
    EXPECT_EQ(page.Selection(IDC_PROP_COLOR_LIST), -1);
    EXPECT_EQ(page.ItemCount(IDC_PROP_COLOR_LIST), kPaletteSize);
    EXPECT_EQ(page.ItemCount(IDC_PROP_LAYER_LIST), 8);

    // Three clicks lead from 2 through 0 and 1 back to 2. The box ends as Setup left it, so Ok
    // must treat it as unchanged and keep each object's options.
    editor.ClickCheckBox(IDC_PROP_BUTTON);
    EXPECT_EQ(page.Check(IDC_PROP_BUTTON), 0);
    editor.ClickCheckBox(IDC_PROP_BUTTON);
    EXPECT_EQ(page.Check(IDC_PROP_BUTTON), 1);
    editor.ClickCheckBox(IDC_PROP_BUTTON);
    EXPECT_EQ(page.Check(IDC_PROP_BUTTON), 2);

    // The colour list started with no selection, so choosing a row is the only change Ok finds,
    // and it goes to every object.
    page.Select(IDC_PROP_COLOR_LIST, 40);
    editor.Ok();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(c[i].GetColor(), PaletteEntryColor(40)) << i;
        EXPECT_EQ(c[i].GetLabel(), "label " + std::to_string(i));
        EXPECT_EQ(c[i].pressText, "press " + std::to_string(i));
        EXPECT_EQ(c[i].algId, 0x10u + i);
        EXPECT_EQ(c[i].options, i == 1 ? QvControlObject::OptButton | QvControlObject::OptShowPressed : QvControlObject::OptButton) << i;
    }
}

TEST_F(Editor, OneObjectShowsItsValuesAndReadsThemBack) {
    QvControlObject c;
    c.SetLabel("Level");
    c.algId = 0x2B;
    c.SetColor(PaletteEntryColor(7));
    FakePage page(ControlPage());
    PropertyEditorCore editor(page, {&c});
    editor.Setup();
    EXPECT_EQ(page.Text(IDC_PROP_TEXT), "Level");
    EXPECT_EQ(page.Text(IDC_PROP_ALG_ID), "2B");
    EXPECT_EQ(page.Selection(IDC_PROP_COLOR_LIST), 7);
    EXPECT_EQ(page.ItemText(IDC_PROP_LAYER_LIST, page.Selection(IDC_PROP_LAYER_LIST)), "1");
    EXPECT_NE(page.Text(IDC_PROP_WIDTH), "~");
    editor.ClickCheckBox(IDC_PROP_GESTURE);
    // The expected state is worked out from the object's own options, so the check holds whichever
    // way the flag starts.
    EXPECT_EQ(page.Check(IDC_PROP_GESTURE), (c.options & QvControlObject::OptGesture) ? 0 : 1);
    // Two more clicks return the box to its state after the first one.
    editor.ClickCheckBox(IDC_PROP_GESTURE);
    editor.ClickCheckBox(IDC_PROP_GESTURE);
    EXPECT_NE(page.Check(IDC_PROP_GESTURE), 2);  // one object: never grey

    page.SetText(IDC_PROP_TEXT, "Gain");
    page.SetText(IDC_PROP_ALG_ID, "0x30");  // read as hexadecimal digits "0x30"
    // Row 3 must come back from Ok as layer 3.
    page.Select(IDC_PROP_LAYER_LIST, 3);
    editor.Ok();
    EXPECT_EQ(c.GetLabel(), "Gain");
    EXPECT_EQ(c.algId, 0x30u);
    EXPECT_EQ(c.GetLayer(), 3);
}

// A field asked for on a page without its control keeps the object's value and is told; on the
// whole page nothing is.
TEST_F(Editor, AFieldWhoseControlThePageLacksIsTold) {
    // The listener keeps a reference to this local vector, so it has to be removed before the test
    // ends.
    std::vector<int> missing;
    ListenForMissingFields([&missing](int control) { missing.push_back(control); });
    std::vector<int> withoutPress = ControlPage();
    // The id must be in ControlPage(): erasing the end iterator would be undefined.
    withoutPress.erase(std::find(withoutPress.begin(), withoutPress.end(), IDC_PROP_PRESS));
    // The complete page goes first and must add nothing to the list, so both entries expected at
    // the end come from the second round.
    for (const auto &ids : {ControlPage(), withoutPress}) {
        QvControlObject c;
        c.options = QvControlObject::OptButton;  // shows and reads its texts
        c.pressText = "p";
        FakePage page(ids);
        PropertyEditorCore editor(page, {&c});
        editor.Setup();
        // The release field is on both pages. Its change must arrive even when the press control
        // is missing, which shows that one absent field does not stop the rest.
        page.SetText(IDC_PROP_RELEASE, "r");
        editor.Ok();
        EXPECT_EQ(c.releaseText, "r");
        EXPECT_EQ(c.pressText, "p");
    }
    ListenForMissingFields(nullptr);
    EXPECT_EQ(missing, (std::vector<int>{IDC_PROP_PRESS, IDC_PROP_PRESS}));  // shown, then read back
}

// Reads of the page counted: each read of a dialog's control is a call to the window server.
class CountingPage : public FakePage {
public:
    using FakePage::FakePage;
    // Each override counts first and then calls the FakePage version by its qualified name, since
    // a plain call would recurse. The counter is mutable because these methods are const. Has is
    // counted too, as it also costs a call.
    bool Has(int id) const override { return ++reads, FakePage::Has(id); }
    std::string Text(int id) const override { return ++reads, FakePage::Text(id); }
    int Check(int id) const override { return ++reads, FakePage::Check(id); }
    int ItemCount(int id) const override { return ++reads, FakePage::ItemCount(id); }
    std::string ItemText(int id, int i) const override { return ++reads, FakePage::ItemText(id, i); }
    uint32_t ItemData(int id, int i) const override { return ++reads, FakePage::ItemData(id, i); }
    int Selection(int id) const override { return ++reads, FakePage::Selection(id); }
    mutable int reads = 0;
};

// OK on a selection of many reads the page as often as on two, and every object still takes
// what was changed.
TEST_F(Editor, OkReadsThePageOnceWhateverTheObjects) {
    // -1 marks that no count has been taken yet; the first round, with two objects, sets the
    // figure that 3 and 40 must equal.
    int readsForTwo = -1;
    for (int count : {2, 3, 40}) {
        // The vector gets its full size at once, because the pointers collected below would dangle
        // if it grew later.
        std::vector<QvControlObject> controls(static_cast<size_t>(count));
        std::vector<QvObject *> objects;
        for (QvControlObject &c : controls) {
            c.SetColor(PaletteEntryColor(3));
            objects.push_back(&c);
        }
        CountingPage page(ControlPage());
        PropertyEditorCore editor(page, objects);
        editor.Setup();
        page.Select(IDC_PROP_COLOR_LIST, 40);
        // Reset after Setup and the selection, so that only the reads made by Ok are counted.
        page.reads = 0;
        editor.Ok();
        if (readsForTwo < 0)
            readsForTwo = page.reads;
        EXPECT_EQ(page.reads, readsForTwo) << count << " objects";
        for (const QvControlObject &c : controls)
            EXPECT_EQ(c.GetColor(), PaletteEntryColor(40)) << count << " objects";
    }
}

TEST(WindowPicker, TheTitleIsWhatFollowsTheFirstBlank) {
    // A line without a blank returns false and must leave the caller's string as it was.
    std::string t = "kept";
    EXPECT_FALSE(TitleFromWindowLine("nothing", &t));
    EXPECT_EQ(t, "kept");
    EXPECT_TRUE(TitleFromWindowLine("0042 Mixer - Main", &t));
    // Only the first blank separates; the later ones belong to the title.
    EXPECT_EQ(t, "Mixer - Main");
    EXPECT_STREQ(PropertyPageCaption("CONTROL_PROPEDITDLG"), "Control Object Properties");
    // A name without a caption gives an empty string, not a null pointer, which EXPECT_STREQ would
    // tell apart.
    EXPECT_STREQ(PropertyPageCaption("NULL_PROPEDITDLG"), "");
}

}  // namespace
