// Menu bars built by privilege, bar and edition, against the golden texts; the descriptor's
// rules for separators and empty popups; the enabling table of the frame's commands.
#include "shell/frame/menu.h"

#include <gtest/gtest.h>

#include "shell/frame/cmdtable.h"
#include "shell/users/user.h"
#include "tests/shell/menugolden.h"

namespace {

uint32_t g_mask = 0;
bool HasMask(uint32_t bits) { return (g_mask & bits) != 0; }

const uint32_t kLevelMasks[] = {0, 1, 0x3FFFFFFF, 0x7FFFFFFF, 0xFFFFFFFF};

MenuHandle OneItemPopup(MenuSink &sink, int id, const char *text) {
    MenuHandle m = sink.CreatePopup();
    sink.AppendItem(m, text, id);
    return m;
}
MenuHandle FakeDevices(MenuSink &s, const MenuContext &, int) { return OneItemPopup(s, 210, "Again"); }
MenuHandle FakeClasses(MenuSink &s, const MenuContext &, int) { return OneItemPopup(s, 250, "Class"); }

struct Case {
    const char *name;
    int edition, viewFlag, level;
    bool develop = false, switches = false, prohibit = false, library = false, context = false;
};

std::string Build(const Case &c, MenuTreeSink &sink) {
    g_mask = kLevelMasks[c.level];
    MenuContext ctx;
    ctx.hasPrivilege = HasMask;
    ctx.developMode = c.develop;
    ctx.activateEnabled = ctx.breakLockEnabled = ctx.focusEnabled = c.switches;
    ctx.prohibitCompileEnabled = c.prohibit;
    SetDeviceMenuBuilder(c.library ? FakeDevices : nullptr);
    SetObjectMenuBuilder(c.library ? FakeClasses : nullptr);
    MenuHandle root = c.context ? BuildViewPopupMenu(sink, ctx) : BuildMenuBar(sink, ctx, c.edition, c.viewFlag);
    SetDeviceMenuBuilder(nullptr);
    SetObjectMenuBuilder(nullptr);
    return RenderMenuTree(sink.Entries(root));
}

TEST(MenuBars, MatchTheGoldenTexts) {
    std::vector<Case> cases;
    static const char *const kBars[] = {"console view level %d", "console terminal level %d"};
    static char names[10][40];
    for (int bar = 0; bar < 2; ++bar)
        for (int level = 0; level < 5; ++level) {
            char *n = names[bar * 5 + level];
            snprintf(n, 40, kBars[bar], level);
            cases.push_back({n, 0, bar == 0 ? 1 : 0, level});
        }
    cases.push_back({"cinema view", 1, 1, 0});
    cases.push_back({"cinema terminal", 1, 0, 0});
    cases.push_back({"console view level 2 develop", 0, 1, 2, true});
    cases.push_back({"console terminal level 2 develop", 0, 0, 2, true});
    cases.push_back({"console view level 1 develop", 0, 1, 1, true});
    cases.push_back({"console view level 3 switches", 0, 1, 3, false, true});
    cases.push_back({"console terminal level 3 switches", 0, 0, 3, false, true});
    cases.push_back({"console view level 4 prohibit compile", 0, 1, 4, false, false, true});
    cases.push_back({"console view level 4 device library", 0, 1, 4, false, false, false, true});
    cases.push_back({"console view level 2 device library", 0, 1, 2, false, false, false, true});
    cases.push_back({"context level 3", 0, 1, 3, false, false, false, false, true});
    cases.push_back({"context level 1", 0, 1, 1, false, false, false, false, true});
    cases.push_back({"context level 0", 0, 1, 0, false, false, false, false, true});
    ASSERT_EQ(cases.size(), kGoldenMenus.size()) << "every golden text has its case";
    for (const Case &c : cases) {
        const char *golden = GoldenMenuText(c.name);
        ASSERT_NE(golden, nullptr) << c.name;
        MenuTreeSink sink;
        EXPECT_EQ(Build(c, sink), golden) << c.name;
        // Popups filtered away were destroyed; only the root is left to its owner.
        EXPECT_EQ(sink.LiveMenus(), 1) << c.name;
    }
}

TEST(MenuBars, TheCinemaBarsIgnoreThePrivileges) {
    for (int level = 0; level < 5; ++level)
        for (int view = 0; view < 2; ++view) {
            MenuTreeSink sink;
            EXPECT_EQ(Build({"", 1, view, level}, sink), GoldenMenuText(view ? "cinema view" : "cinema terminal"));
        }
}

TEST(MenuBars, ShowTheOperatorsTheBitsOfTheirMask) {
    // An operator mask of every operator bit: the terminal settings and help become visible.
    g_mask = 0x7F;
    MenuContext ctx;
    ctx.hasPrivilege = HasMask;
    MenuTreeSink sink;
    std::string bar = RenderMenuTree(sink.Entries(BuildMenuBar(sink, ctx, 0, 0)));
    EXPECT_NE(bar.find("Te&rminal >"), std::string::npos);
    EXPECT_NE(bar.find("  S&witch... [104]\n  -----\n  E&xit [24310]\n"), std::string::npos);
    EXPECT_NE(bar.find("  Using &Help [703]\n  -----\n  &About... [704]\n"), std::string::npos);
    EXPECT_EQ(bar.find("&Mode"), std::string::npos);
    EXPECT_EQ(bar.find("&New [105]"), std::string::npos);
}

// Rows that exercise the separator and empty-popup rules on their own.
class RowsDescriptor : public MenuDescriptor {
public:
    RowsDescriptor(MenuSink &sink, const MenuContext &ctx, std::vector<MenuRow> rows)
        : MenuDescriptor(sink, ctx), rows_(std::move(rows)) {}

protected:
    void Describe() override { DescribeRows(rows_.data(), rows_.size()); }

private:
    std::vector<MenuRow> rows_;
};

MenuRow R(MenuRowKind k, const char *text = nullptr, int id = 0, uint32_t priv = kAnyUser) {
    return {k, text, id, priv, MenuBar::Both, MenuCondition::Always, nullptr};
}

TEST(MenuDescriptor, SeparatorsOnlyBetweenShownItemsAndEmptyPopupsVanish) {
    using K = MenuRowKind;
    g_mask = 1;
    MenuContext ctx;
    ctx.hasPrivilege = HasMask;
    MenuTreeSink sink;
    RowsDescriptor d(sink, ctx,
                     {R(K::Popup, "A"), R(K::Separator), R(K::Item, "a1", 1), R(K::Separator), R(K::Separator),
                      R(K::Item, "hidden", 2, 4), R(K::Separator), R(K::Item, "a2", 3), R(K::Separator),
                      R(K::Popup, "Empty"), R(K::Item, "hidden", 4, 4), R(K::EndPopup), R(K::Separator),
                      R(K::EndPopup), R(K::Popup, "B"), R(K::Item, "hidden", 5, 2), R(K::EndPopup),
                      R(K::Popup, "C"), R(K::Item, "c1", 6), R(K::Item, nullptr, 7), R(K::EndPopup)});
    MenuHandle root = d.Build(1);
    EXPECT_EQ(RenderMenuTree(sink.Entries(root)), "A >\n  a1 [1]\n  -----\n  a2 [3]\nC >\n  c1 [6]\n");
    EXPECT_EQ(sink.LiveMenus(), 1);
}

TEST(MenuDescriptor, NestsFiveDeepAndTheEndsMustMatch) {
    using K = MenuRowKind;
    MenuContext ctx;
    ctx.hasPrivilege = HasMask;
    std::vector<MenuRow> deep;
    for (int i = 0; i < 5; ++i)
        deep.push_back(R(K::Popup, "p"));
    deep.push_back(R(K::Item, "x", 1));
    for (int i = 0; i < 5; ++i)
        deep.push_back(R(K::EndPopup));
    MenuTreeSink sink;
    RowsDescriptor ok(sink, ctx, deep);
    EXPECT_EQ(RenderMenuTree(sink.Entries(ok.Build(1))),
              "p >\n  p >\n    p >\n      p >\n        p >\n          x [1]\n");
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            MenuTreeSink s;
            RowsDescriptor open(s, ctx, {R(K::Popup, "p"), R(K::Item, "x", 1)});
            open.Build(1);
        },
        "PostCondition failed: StackPtr == 0");
}

// Every command's one rule, as its item's enabler and its handler both read it: the bits that
// let it run, the state it needs besides, and how a user without the bits is refused.
TEST(CommandTable, OneRuleEnablesTheItemAndGuardsTheHandler) {
    using T = CommandTest;
    constexpr uint32_t D = PrivilegeDesigner, S = PrivilegeSuperUser, V = PrivilegeCloseView,
                       C = PrivilegeControlMode;
    struct Row {
        int id;
        uint32_t bits;  // 0: none needed
        T test;
        bool silent;
    } rows[] = {
        // The frame's.
        {100, D, T::None, false}, {101, PrivilegeTerminal, T::None, false}, {102, V, T::None, false},
        {104, V, T::None, false}, {105, D, T::None, false}, {106, V, T::None, false},
        {130, V, T::RecentFile, false}, {134, V, T::RecentFile, false}, {205, S, T::None, false},
        {401, 0, T::CanLogOn, true}, {402, 0, T::LoggedOn, true}, {403, 0, T::LoggedOnForPassword, true},
        {404, PrivilegeSupervisor, T::None, true}, {405, PrivilegeSupervisor, T::None, true},
        {501, D, T::None, false}, {502, D, T::None, false}, {503, PrivilegeSupervisor, T::None, false},
        {504, C, T::None, false}, {505, PrivilegeDiagnostics, T::None, false}, {700, PrivilegeHelp, T::None, true},
        {704, PrivilegeHelp, T::None, true}, {809, 0, T::AlwaysEnabled, false}, {900, 0, T::Starting, false},
        {902, 0, T::Starting, false}, {24310, PrivilegeCloseApplication, T::None, false},
        // The view windows'.
        {110, D, T::None, false}, {112, D, T::None, false}, {113, D, T::None, false},
        {24321, D, T::CanUndo, true}, {24322, C, T::CanCut, false}, {24323, C, T::CanCopy, false},
        {24324, C, T::CanPaste, false}, {151, C, T::CanSelectAll, false}, {24325, D, T::CanDelete, false},
        {150, D, T::CanDuplicate, false}, {152, D, T::CanEditProperties, false},
        {153, D, T::CanEditWindowProperties, false}, {155, D, T::CanEditWindowProperties, false},
        {201, D, T::CanDefineDevice, false}, {203, D, T::CanRefreshDeviceMenu, false},
        {204, S, T::CanAutoDefine, false}, {208, S, T::CanDumpDeviceMenu, false}, {117, V, T::None, false},
        {118, V, T::None, false}, {119, V, T::IsActive, false}, {120, D, T::HasCompileResults, false},
        {121, V, T::None, false}, {122, V, T::None, false}, {600, C, T::None, false}, {601, D, T::None, false},
        {603, D, T::None, false}, {625, D, T::ZoomRow, false}, {634, D, T::ZoomRow, false},
        {650, D, T::CanAlignPack, false}, {657, D, T::CanAlignPack, false}, {450, D, T::CanGroup, false},
        {451, D, T::CanUngroup, false}, {750, 0, T::HasNextWindow, false}, {0xF010, 0, T::IsMovable, false},
        {0xF000, 0, T::IsSizeable, false}, {210, D, T::DeviceItem, false}, {240, D, T::DeviceItem, false},
        {269, D, T::DeviceItem, false}, {1100, D, T::DeviceItem, false}, {1999, D, T::DeviceItem, false},
        {801, 0, T::CinemaItem, false}, {808, 0, T::CinemaItem, false}, {810, 0, T::CinemaItem, false},
        // Every other id: bit 1.
        {24361, C, T::None, false}, {56, C, T::None, false}, {635, C, T::None, false}, {0xFF00, C, T::None, false},
    };
    for (const Row &r : rows) {
        int edition = r.id == 903 ? 1 : 0;
        CommandState on, off;
        on.Set(r.test, true);
        for (bool &entry : on.recentFile)
            entry = true;
        for (int bit = -1; bit < 32; ++bit) {
            uint32_t mask = bit < 0 ? 0 : 1u << bit;
            bool bits = r.bits == 0 || (mask & r.bits) != 0;
            Verdict refused = r.silent ? Verdict::RefuseSilently : Verdict::Refuse;
            EXPECT_EQ(JudgeCommand(r.id, mask, on, edition), bits ? Verdict::Run : refused) << r.id << " bit " << bit;
            EXPECT_EQ(IsCommandEnabled(r.id, mask, on, edition), bits) << r.id << " bit " << bit;
            bool needsState = r.test != T::None && r.test != T::AlwaysEnabled;
            if (bits && needsState) {
                EXPECT_EQ(JudgeCommand(r.id, mask, off, edition), Verdict::Ignore) << r.id << " bit " << bit;
            }
        }
    }
    // Each recent file by its own entry.
    CommandState second;
    second.recentFile[1] = true;
    EXPECT_TRUE(IsCommandEnabled(131, PrivilegeCloseView, second));
    EXPECT_FALSE(IsCommandEnabled(130, PrivilegeCloseView, second));
    // A maximised child's maximise entry is left alone; its other entries follow bit 1.
    EXPECT_EQ(FindCommand(0xF032).test, T::Unchanged);
    EXPECT_FALSE(IsCommandEnabled(0xF060, 0, CommandState{}));
}

// A user who may run nothing: level 0, or an operator whose mask lacks bit 1. The keys of the
// editing commands must not reach a live value past the greyed items.
TEST(CommandTable, WithoutBitOneTheValueCommandsAreRefusedAloud) {
    CommandState all;
    for (int t = 0; t < static_cast<int>(CommandTest::Count); ++t)
        all.Set(static_cast<CommandTest>(t), true);
    for (uint32_t mask : {0u, GetLevelMask(LevelNoAccess), 0x72u})
        for (int id : {151, 24322, 24323, 24324, 600, 504})
            EXPECT_EQ(JudgeCommand(id, mask, all, 0), Verdict::Refuse) << id << " mask " << mask;
}

TEST(CommandTable, EachCommandBelongsToItsEditions) {
    CommandState all;
    all.Set(CommandTest::Starting, true);
    for (int id : {900, 901, 902}) {
        EXPECT_TRUE(IsCommandOfEdition(id, 0)) << id;
        EXPECT_FALSE(IsCommandOfEdition(id, 1)) << id;
        EXPECT_EQ(JudgeCommand(id, 0xFFFFFFFF, all, 1), Verdict::Ignore) << id;
    }
    EXPECT_FALSE(IsCommandOfEdition(903, 0));
    EXPECT_TRUE(IsCommandOfEdition(903, 1));
    EXPECT_EQ(JudgeCommand(903, 0, all, 1), Verdict::Run);
    for (int id : {100, 105, 112, 130, 401, 504, 704, 801, 809, 24310, 24322}) {
        EXPECT_TRUE(IsCommandOfEdition(id, 0)) << id;
        EXPECT_TRUE(IsCommandOfEdition(id, 1)) << id;
    }
}

TEST(CommandTable, ModeItemsAreTickedForTheCurrentMode) {
    CommandState s;
    for (auto [mode, id] : {std::pair{0, 600}, {1, 601}, {2, 602}, {4, 603}}) {
        s.mode = mode;
        for (int other = 600; other <= 603; ++other)
            EXPECT_EQ(IsCommandChecked(other, s), other == id) << mode << " " << other;
    }
    s.mode = 3;  // Paste mode ticks none
    for (int id = 600; id <= 603; ++id)
        EXPECT_FALSE(IsCommandChecked(id, s));
}

TEST(CommandTable, RecentFileItemText) {
    EXPECT_EQ(RecentFileItemText(130, "c:\\views\\a.qvw"), "&1 c:\\views\\a.qvw");
    EXPECT_EQ(RecentFileItemText(134, ""), "&5 ");
}

}  // namespace
