// The view window's command table and the group collector every selection goes through.
#include <gtest/gtest.h>

#include "shell/commands/command.h"
#include "shell/editor/editorshell.h"
#include "shell/users/user.h"
#include "tests/document/viewfixture.h"

namespace {

// The view window carries its commands; the frame's and the dropped zoom items are not its.
TEST(ViewCommandTable, TheViewWindowCarriesItsCommandsOnly) {
    for (int id : {110, 113, 117, 122, 150, 155, 201, 208, 210, 269, 450, 600, 625, 634, 650, 657, 801, 808, 810,
                   1100, 1999, 24321, 24325})
        EXPECT_EQ(FindCommand(id).carrier, Carrier::View) << id;
    for (int id : {51, 56, 100, 106, 205, 504, 635, 644, 809, 900, 24310, 24361})
        EXPECT_NE(FindCommand(id).carrier, Carrier::View) << id;
}

// An object grouped by a control id or a group id, registered under it.
class Member : public BoxObject {
public:
    Member(uint32_t control, uint32_t group) : BoxObject("m", {0, 0, 10, 10}), control(control), group(group) {}
    void Register(const RegisterInfo &info) override {
        QvObject::Register(info);
        if (control)
            info.table->AddMember(IdControl, control, this);
        if (group)
            info.table->AddMember(IdGroup, group, this);
    }
    bool Query(int32_t code) override {
        return (code == QueryHasControlId && control) || (code == QueryIsGrouped && group);
    }
    void AccessId(IdInfo &info) override { info.oldId = info.which == IdInfo::ControlId ? control : group; }
    uint32_t control, group;
};

class Groups : public ViewTest {};

TEST_F(Groups, TheModeDecidesWhatTiesObjectsTogether) {
    QvRegTable table;
    QvView a, b;
    auto add = [](QvView &v, uint32_t control, uint32_t group) {
        auto m = std::make_unique<Member>(control, group);
        Member *raw = m.get();
        v.AppendObject(std::move(m));
        return raw;
    };
    Member *a1 = add(a, 5, 9), *a2 = add(a, 5, 0), *a3 = add(a, 0, 9), *alone = add(a, 0, 0);
    Member *b1 = add(b, 0, 9);  // in another view of the same configuration
    RegisterInfo info;
    info.table = &table;
    a.Register(&info);
    b.Register(&info);
    auto collect = [&](QvObject *o) {
        ObjectList list;
        CollectGroupMembers(a, o, list);
        return list;
    };
    QvView::SetGlobalMode(MODE_EDIT);
    EXPECT_EQ(collect(a1), (ObjectList{a1, a3, b1}));
    EXPECT_EQ(collect(a2), (ObjectList{a2}));
    QvView::SetGlobalMode(MODE_GESTURE);
    EXPECT_EQ(collect(a1), (ObjectList{a1, a2}));
    EXPECT_EQ(collect(alone), (ObjectList{alone}));
    for (int32_t mode : {MODE_WIRE, MODE_PASTE, MODE_PAINT}) {
        QvView::SetGlobalMode(mode);
        EXPECT_EQ(collect(a1), (ObjectList{a1})) << mode;
    }
    a.Unregister();
    b.Unregister();
}

}  // namespace
