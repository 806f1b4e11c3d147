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

// The enabler per command id and privilege level: the table of the frame.
TEST(CommandTable, EnablesEachCommandByItsBitAndState) {
    CommandState none;
    CommandState all;
    all.canLogOn = all.loggedOn = all.loggedOnForPassword = true;
    for (bool &r : all.recentFile)
        r = true;
    struct Row {
        int id;
        uint32_t bits;  // the bits that enable it (with the state given)
    } rows[] = {
        {100, PrivilegeDesigner}, {105, PrivilegeDesigner}, {501, PrivilegeDesigner}, {502, PrivilegeDesigner},
        {101, PrivilegeTerminal}, {102, PrivilegeCloseView}, {103, PrivilegeCloseView}, {104, PrivilegeCloseView},
        {106, PrivilegeCloseView}, {130, PrivilegeCloseView}, {134, PrivilegeCloseView}, {205, PrivilegeSuperUser},
        {404, PrivilegeSupervisor}, {405, PrivilegeSupervisor}, {503, PrivilegeSupervisor},
        {505, PrivilegeDiagnostics}, {700, PrivilegeHelp}, {704, PrivilegeHelp}, {24310, PrivilegeCloseApplication},
        {504, PrivilegeControlMode}, {801, PrivilegeControlMode}, {810, PrivilegeControlMode},
        {24361, PrivilegeControlMode}, {56, PrivilegeControlMode}, {1200, PrivilegeControlMode},
    };
    for (const Row &r : rows) {
        for (int bit = 0; bit < 32; ++bit) {
            uint32_t mask = 1u << bit;
            EXPECT_EQ(IsCommandEnabled(r.id, mask, all), (r.bits & mask) != 0) << r.id << " bit " << bit;
        }
    }
    // The state tests: recent entries, log-on, log-off, password.
    EXPECT_FALSE(IsCommandEnabled(131, 0xFFFFFFFF, none));
    CommandState second;
    second.recentFile[1] = true;
    EXPECT_TRUE(IsCommandEnabled(131, PrivilegeCloseView, second));
    EXPECT_FALSE(IsCommandEnabled(130, PrivilegeCloseView, second));
    EXPECT_FALSE(IsCommandEnabled(131, PrivilegeDesigner, second));
    for (int id : {401, 402, 403}) {
        EXPECT_FALSE(IsCommandEnabled(id, 0xFFFFFFFF, none)) << id;
        EXPECT_TRUE(IsCommandEnabled(id, 0, all)) << id;
    }
    // The test console is always enabled; a maximised child's maximise entry is left alone.
    EXPECT_TRUE(IsCommandEnabled(809, 0, none));
    EXPECT_TRUE(IsCommandEnabled(0xF032, 0, none));
    EXPECT_FALSE(IsCommandEnabled(0xF060, 0, none));
}

TEST(CommandTable, HandlersReportOrStaySilentWithoutTheirBits) {
    struct Row {
        int id;
        uint32_t bits;
        Refusal refusal;
    } rows[] = {
        {100, PrivilegeDesigner, Refusal::Report},   {105, PrivilegeDesigner, Refusal::Report},
        {102, PrivilegeCloseView, Refusal::Report},  {103, PrivilegeCloseView, Refusal::Report},
        {104, PrivilegeCloseView, Refusal::Report},  {106, PrivilegeCloseView, Refusal::Report},
        {132, PrivilegeCloseView, Refusal::Report},  {700, PrivilegeHelp, Refusal::Silent},
        {703, PrivilegeHelp, Refusal::Silent},       {704, PrivilegeHelp, Refusal::Silent},
        {24310, PrivilegeCloseApplication, Refusal::Report},
        {101, PrivilegeTerminal, Refusal::Report},   {505, PrivilegeDiagnostics, Refusal::Report},
    };
    for (const Row &r : rows) {
        EXPECT_EQ(CheckCommandPrivilege(r.id, ~r.bits), r.refusal) << r.id;
        EXPECT_EQ(CheckCommandPrivilege(r.id, r.bits), Refusal::None) << r.id;
    }
    // Start-up and repaint ask nothing.
    for (int id : {504, 900, 901, 902, 903})
        EXPECT_EQ(CheckCommandPrivilege(id, 0), Refusal::None) << id;
}

TEST(CommandTable, TheStartUpChainBelongsToItsEdition) {
    for (int id : {900, 901, 902}) {
        EXPECT_TRUE(IsCommandOfEdition(id, 0)) << id;
        EXPECT_FALSE(IsCommandOfEdition(id, 1)) << id;
    }
    EXPECT_FALSE(IsCommandOfEdition(903, 0));
    EXPECT_TRUE(IsCommandOfEdition(903, 1));
    for (int id : {100, 105, 130, 401, 504, 704, 809, 24310}) {
        EXPECT_TRUE(IsCommandOfEdition(id, 0)) << id;
        EXPECT_TRUE(IsCommandOfEdition(id, 1)) << id;
    }
}

TEST(CommandTable, RecentFileItemText) {
    EXPECT_EQ(RecentFileItemText(130, "c:\\views\\a.qvw"), "&1 c:\\views\\a.qvw");
    EXPECT_EQ(RecentFileItemText(134, ""), "&5 ");
}

}  // namespace
