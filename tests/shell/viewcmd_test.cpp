// The view window's command table and the group collector every selection goes through.
#include <gtest/gtest.h>

#include "shell/frame/cmdtable.h"
#include "shell/editor/editorshell.h"
#include "shell/users/user.h"
#include "tests/document/viewfixture.h"

namespace {

TEST(ViewCommandTable, EnablesByBitAndState) {
    struct Row {
        int id;
        uint32_t bits;  // 0: no bit needed
        ViewCheck test;
    } rows[] = {
        {110, PrivilegeDesigner, ViewCheck::None},          {113, PrivilegeDesigner, ViewCheck::None},
        {24321, PrivilegeDesigner, ViewCheck::CanUndo},     {24322, 0, ViewCheck::CanCut},
        {24325, 0, ViewCheck::CanDelete},                   {151, 0, ViewCheck::CanSelectAll},
        {152, 0, ViewCheck::CanEditProperties},             {153, PrivilegeDesigner, ViewCheck::CanEditWindowProperties},
        {155, PrivilegeDesigner, ViewCheck::CanEditWindowProperties},
        {201, PrivilegeDesigner, ViewCheck::CanDefineDevice}, {204, PrivilegeSuperUser, ViewCheck::CanAutoDefine},
        {208, PrivilegeSuperUser, ViewCheck::CanDumpDeviceMenu}, {117, PrivilegeCloseView, ViewCheck::None},
        {122, PrivilegeCloseView, ViewCheck::None},         {119, PrivilegeCloseView, ViewCheck::IsActive},
        {120, 0, ViewCheck::HasCompileResults},             {600, PrivilegeControlMode, ViewCheck::None},
        {603, PrivilegeDesigner, ViewCheck::None},          {650, 0, ViewCheck::CanAlignPack},
        {657, 0, ViewCheck::CanAlignPack},                  {450, 0, ViewCheck::CanGroup},
        {750, 0, ViewCheck::HasNextWindow},                 {0xF010, 0, ViewCheck::IsMovable},
        {0xF000, 0, ViewCheck::IsSizeable},                 {210, PrivilegeDesigner, ViewCheck::DeviceItem},
        {1500, PrivilegeDesigner, ViewCheck::DeviceItem},
    };
    for (const Row &r : rows) {
        ViewCommandState on, off;
        on.Set(r.test, true);
        for (int bit = 0; bit < 32; ++bit) {
            uint32_t mask = 1u << bit;
            bool bits = r.bits == 0 || (mask & r.bits) != 0;
            EXPECT_EQ(IsViewCommandEnabled(r.id, mask, on), bits) << r.id << " bit " << bit;
            if (r.test != ViewCheck::None)
                EXPECT_FALSE(IsViewCommandEnabled(r.id, 0xFFFFFFFF, off)) << r.id;
        }
    }
    // The frame's commands and the zoom rows are not the view window's table.
    for (int id : {100, 106, 625, 801, 24361})
        EXPECT_EQ(FindViewCommand(id), nullptr) << id;
}

TEST(ViewCommandTable, ModeItemsAreTickedForTheCurrentMode) {
    ViewCommandState s;
    for (auto [mode, id] : {std::pair{0, 600}, {1, 601}, {2, 602}, {4, 603}}) {
        s.mode = mode;
        for (int other = 600; other <= 603; ++other)
            EXPECT_EQ(IsViewCommandChecked(other, s), other == id) << mode << " " << other;
    }
    s.mode = 3;  // Paste mode ticks none
    for (int id = 600; id <= 603; ++id)
        EXPECT_FALSE(IsViewCommandChecked(id, s));
}

TEST(ViewCommandTable, HandlersAskAgainForModesUndoAndTheInsertKey) {
    struct Row {
        int id;
        uint32_t bits;
        Refusal refusal;
    } rows[] = {
        {600, PrivilegeControlMode, Refusal::Report}, {601, PrivilegeDesigner, Refusal::Report},
        {603, PrivilegeDesigner, Refusal::Report},    {24321, PrivilegeDesigner, Refusal::Silent},
        {210, PrivilegeDesigner, Refusal::Report},    {229, PrivilegeDesigner, Refusal::Report},
    };
    for (const Row &r : rows) {
        EXPECT_EQ(CheckViewCommandPrivilege(r.id, ~r.bits), r.refusal) << r.id;
        EXPECT_EQ(CheckViewCommandPrivilege(r.id, r.bits), Refusal::None) << r.id;
    }
    for (int id : {112, 24322, 152, 154, 230, 1100})
        EXPECT_EQ(CheckViewCommandPrivilege(id, 0), Refusal::None) << id;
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
