// The object base: showing, registration, marks and their propagation, cloning, defaults.
#include <gtest/gtest.h>

#include "tests/document/testobjects.h"

namespace {

// Stand-ins for views: only their addresses are used.
int g_viewTags[3];
// i has to be 0, 1 or 2. The result points to an int, so calling a method of the view through it
// is undefined behaviour.
QvView *FakeView(int i) { return reinterpret_cast<QvView *>(&g_viewTags[i]); }

class ObjectBase : public ::testing::Test {
protected:
    void SetUp() override { SetObjectHost(&host); }
    // The host is held by address outside the fixture, so it is removed before the member host is
    // destroyed.
    void TearDown() override { SetObjectHost(nullptr); }

    // All objects of a test share one table; the view decides which block gets their marks,
    // through host.owners.
    void Register(QvObject &object, QvView *view) {
        RegisterInfo info;
        info.table = &table;
        info.view = view;
        object.Register(info);
    }

    FakeHost host;
    QvRegTable table;
};

TEST_F(ObjectBase, ANewObjectIsBlank) {
    TestLabel label;
    EXPECT_EQ(label.GetView(), nullptr);
    EXPECT_EQ(label.GetTable(), nullptr);
    EXPECT_EQ(label.GetLayer(), 0);
    EXPECT_EQ(label.GetState(), 0);
}

// The counter follows the repaints: 0 for Show while unregistered, 1 after two Shows, 2 after
// Unregister, and still 2 after Hide on a label already hidden.
TEST_F(ObjectBase, OnlyARegisteredObjectIsShown) {
    TestLabel label;
    label.Show();
    EXPECT_FALSE(label.IsShown());
    EXPECT_EQ(label.invalidations, 0);

    Register(label, FakeView(0));
    EXPECT_TRUE(label.IsRegistered());
    EXPECT_EQ(label.GetTable(), &table);
    EXPECT_EQ(label.GetView(), FakeView(0));
    label.Show();
    label.Show();
    EXPECT_TRUE(label.IsShown());
    EXPECT_EQ(label.invalidations, 1);

    label.Unregister();  // hides first, so its area is invalidated
    EXPECT_FALSE(label.IsShown());
    EXPECT_FALSE(label.IsRegistered());
    EXPECT_EQ(label.invalidations, 2);
    EXPECT_EQ(label.GetView(), nullptr);
    EXPECT_EQ(label.GetTable(), nullptr);
    label.Hide();
    EXPECT_EQ(label.invalidations, 2);
}

// A label in the child view of a block that itself lies in a child view of an outer block.
TEST_F(ObjectBase, SetMarksGoUpToEveryEnclosingBlockClearedOnesDoNot) {
    using Setter = void (QvObject::*)(bool);
    using Getter = bool (QvObject::*)() const;
    // Pointers to members let one body check the three marks, which follow the same rules; the
    // name in SCOPED_TRACE tells which one failed.
    const struct {
        const char *name;
        Setter set;
        Getter has;
    } marks[] = {
        {"error", &QvObject::SetErrorMark, &QvObject::HasErrorMark},
        {"yellow", &QvObject::SetYellowMark, &QvObject::HasYellowMark},
        {"orphan", &QvObject::SetOrphanMark, &QvObject::HasOrphanMark},
    };
    for (const auto &m : marks) {
        SCOPED_TRACE(m.name);
        // New in each round, so marks and repaint counts start from zero.
        TestParent outer, inner;
        TestLabel label;
        Register(outer, FakeView(0));
        Register(inner, FakeView(1));
        Register(label, FakeView(2));
        // Leads from label in view 2 to inner, and from inner in view 1 to outer; view 0 has no
        // owner, which ends the climb.
        host.owners = {{FakeView(1), &outer}, {FakeView(2), &inner}};

        (label.*m.set)(true);
        EXPECT_TRUE((label.*m.has)());
        EXPECT_TRUE((inner.*m.has)());
        EXPECT_TRUE((outer.*m.has)());
        EXPECT_EQ(outer.invalidations, 1);

        (label.*m.set)(false);
        EXPECT_FALSE((label.*m.has)());
        // Clearing works on the label alone: one cleared object doesn't tell a block whether
        // others inside it are still marked.
        EXPECT_TRUE((inner.*m.has)());
        EXPECT_TRUE((outer.*m.has)());
        EXPECT_EQ(label.invalidations, 2);
        (label.*m.set)(false);  // already clear: nothing
        EXPECT_EQ(label.invalidations, 2);
        EXPECT_FALSE(label.IsSelected());
    }
}

TEST_F(ObjectBase, SelectionStaysWithTheObject) {
    TestParent outer;
    TestLabel label;
    Register(label, FakeView(1));
    host.owners = {{FakeView(1), &outer}};
    label.SetSelected(true);
    EXPECT_TRUE(label.IsSelected());
    EXPECT_FALSE(outer.IsSelected());
    // With the registered bit masked out, selected has to be the only bit left.
    EXPECT_EQ(label.GetState() & ~QvObject::StateRegistered, QvObject::StateSelected);
}

TEST_F(ObjectBase, CloneKeepsClassAndFieldsAndNoState) {
    TestLabel label;
    label.text = "gain";
    TestWire wire;
    wire.start = 3;
    wire.end = 4;
    wire.colour = 0x020000FF;
    TestOwner node(IdNode, 12);
    TestControl control;
    QvObject *objects[] = {&label, &wire, &node, &control};
    // Each object gets its own layer, 1 to 4, so a copy left at the default 0 is noticed.
    int16_t layer = 1;
    for (QvObject *o : objects) {
        SCOPED_TRACE(o->GetShortHand());
        o->SetLayer(layer++);
        // Gives the object a table, a view and, with the calls below, several state bits, none of
        // which may appear in the copy.
        Register(*o, FakeView(0));
        o->Show();
        o->SetSelected(true);
        o->SetErrorMark(true);
        std::unique_ptr<QvObject> copy = o->Clone();
        const QvObject &made = *copy;
        // typeid on a reference to a polymorphic object gives its real class, so a copy made as
        // another class would fail here.
        EXPECT_EQ(typeid(made), typeid(*o));
        EXPECT_EQ(copy->GetLayer(), o->GetLayer());
        EXPECT_EQ(copy->GetState(), 0);
        EXPECT_EQ(copy->GetView(), nullptr);
        EXPECT_EQ(copy->GetTable(), nullptr);
        o->Unregister();
    }
    auto copy = wire.Clone();
    auto &w = static_cast<TestWire &>(*copy);
    EXPECT_EQ(w.start, 3u);
    EXPECT_EQ(w.end, 4u);
    EXPECT_EQ(w.colour, 0x020000FFu);
    // The clone is a temporary that lives until the end of the full expression, so its text can be
    // compared in place.
    EXPECT_EQ(static_cast<TestLabel &>(*label.Clone()).text, "gain");
}

TEST_F(ObjectBase, BaseAnswers) {
    TestLabel label;
    for (int32_t code = -1; code <= 60; ++code) {
        // Of the codes from -1 to 60 the base says yes to these four, and QueryValue answers none
        // of them.
        bool expected = code == 2 || code == 3 || code == 9 || code == 10;
        EXPECT_EQ(label.Query(code), expected) << code;
        int32_t value = 0;
        EXPECT_FALSE(label.QueryValue(code, &value)) << code;
    }
    EXPECT_EQ(label.GetColor(), 0x02000000u);
    std::string name;
    label.GetPropertyDialogName(name);
    EXPECT_EQ(name, "NULL_PROPEDITDLG");
    EXPECT_EQ(label.GetId(IdNode), 0u);
    EXPECT_FALSE(label.Contains(0, 0));
    // The base has no area, so even a rectangle around the origin misses.
    EXPECT_FALSE(label.Intersects(-100, -100, 100, 100));

    std::vector<QvObject *> visited;
    // The lambda captures nothing and reaches the list through the void pointer, so the type in
    // its cast has to be exactly that of &visited.
    label.ForEach({[](QvObject *o, void *arg) { static_cast<std::vector<QvObject *> *>(arg)->push_back(o); },
                   &visited});
    EXPECT_EQ(visited, std::vector<QvObject *>{&label});
}

// Returns what it was given for every field it does not hold, as the editor does for "~".
class FakeEditor : public PropertyEditor {
public:
    void SetInt(int, int32_t) override {}
    int32_t GetInt(int, int32_t def) override { return def; }
    void SetHex(int, uint32_t) override {}
    uint32_t GetHex(int, uint32_t def) override { return def; }
    void SetText(int, const std::string &) override {}
    void GetText(int, std::string &) override {}
    void SetCheckBox(int, int) override {}
    int GetCheckBox(int, int def) override { return def; }
    void SetLayer(int16_t l) override { shown = l; }
    // A negative choice stands for none made and hands back def, here the label's present layer.
    int16_t GetLayer(int16_t def) override { return chosen < 0 ? def : chosen; }
    void SetColor(QvColor) override {}
    QvColor GetColor(QvColor def) override { return def; }
    void SetFont(int) override {}
    int GetFont(int def) override { return def; }
    void SetBlockLook(int) override {}
    int GetBlockLook(int def) override { return def; }

    int16_t shown = -1;
    int16_t chosen = -1;
};

TEST_F(ObjectBase, DialogTransferShowsAndReadsTheLayer) {
    TestLabel label;
    label.SetLayer(4);
    FakeEditor editor;
    label.TransferToDialog(editor);
    EXPECT_EQ(editor.shown, 4);
    label.TransferFromDialog(editor);  // mixed or no choice: unchanged
    EXPECT_EQ(label.GetLayer(), 4);
    editor.chosen = 6;
    label.TransferFromDialog(editor);
    EXPECT_EQ(label.GetLayer(), 6);
}

}  // namespace
