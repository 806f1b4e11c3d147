// Menu bars built by privilege, bar and edition, against the golden texts; the descriptor's
// rules for separators and empty popups; the enabling table of the frame's commands.
#include "shell/frame/menu.h"

#include <gtest/gtest.h>

#include <set>

#include "document/view.h"
#include "shell/commands/command.h"
#include "shell/users/user.h"
#include "tests/shell/menugolden.h"
#include "ui/menurec.h"

namespace {

uint32_t g_mask = 0;
bool HasMask(uint32_t bits) { return (g_mask & bits) != 0; }

const uint32_t kLevelMasks[] = {0, 1, 0x3FFFFFFF, 0x7FFFFFFF, 0xFFFFFFFF};

std::unique_ptr<ui::Menu> OneItemPopup(ui::Menu &parent, int id, const char *text) {
    std::unique_ptr<ui::Menu> m = parent.CreatePopup();
    m->AppendItem(id, text);
    return m;
}
std::unique_ptr<ui::Menu> FakeDevices(ui::Menu &p, const MenuContext &, MenuBar) { return OneItemPopup(p, 210, "Again"); }
std::unique_ptr<ui::Menu> FakeClasses(ui::Menu &p, const MenuContext &, MenuBar) { return OneItemPopup(p, 250, "Class"); }

struct Case {
    const char *name;
    Edition edition;
    MenuBar bar;
    int level;
    bool develop = false, switches = false, prohibit = false, library = false, context = false;
};

void BuildRoot(const Case &c, ui::MenuRecorder &root) {
    g_mask = kLevelMasks[c.level];
    MenuContext ctx;
    ctx.hasPrivilege = HasMask;
    ctx.developMode = c.develop;
    ctx.activateEnabled = ctx.breakLockEnabled = ctx.focusEnabled = c.switches;
    ctx.prohibitCompileEnabled = c.prohibit;
    SetDeviceMenuBuilder(c.library ? FakeDevices : nullptr);
    SetObjectMenuBuilder(c.library ? FakeClasses : nullptr);
    if (c.context)
        BuildViewPopupMenu(root, ctx);
    else
        BuildMenuBar(root, ctx, c.edition, c.bar);
    SetDeviceMenuBuilder(nullptr);
    SetObjectMenuBuilder(nullptr);
}

std::string Build(const Case &c, ui::MenuRecorder &root) {
    BuildRoot(c, root);
    return root.Text();
}

void CollectIds(const std::vector<ui::MenuEntry> &entries, std::set<int> &ids) {
    for (const ui::MenuEntry &n : entries) {
        if (n.kind == ui::MenuEntry::Item)
            ids.insert(n.id);
        CollectIds(n.children, ids);
    }
}

// The frame state a golden case names.
Case Of(const golden::Case &g) {
    Case c{g.name, g.cinema ? EditionCinema : EditionFull, g.bar == golden::Terminal ? MenuBar::Terminal : MenuBar::View,
           g.level};
    c.develop = (g.modes & golden::Develop) != 0;
    c.switches = (g.modes & golden::Switches) != 0;
    c.prohibit = (g.modes & golden::ProhibitCompile) != 0;
    c.library = (g.modes & golden::DeviceLibrary) != 0;
    c.context = g.bar == golden::Context;
    return c;
}

TEST(MenuBars, MatchTheGoldenTexts) {
    for (const golden::Case &g : golden::kCases) {
        const Case c = Of(g);
        ui::MenuRecorder root;
        EXPECT_EQ(Build(c, root), golden::MenuOf(g)) << c.name;
        // Popups filtered away were destroyed; only the root is left to its owner.
        EXPECT_EQ(root.LiveMenus(), 1) << c.name;
    }
}

TEST(MenuBars, TheCinemaBarsIgnoreThePrivileges) {
    for (int level = 0; level < 5; ++level)
        for (MenuBar bar : {MenuBar::View, MenuBar::Terminal}) {
            ui::MenuRecorder root;
            EXPECT_EQ(Build({"", EditionCinema, bar, level}, root),
                      GoldenMenuText(bar == MenuBar::View ? "cinema view" : "cinema terminal"));
        }
}

TEST(MenuBars, ShowTheOperatorsTheBitsOfTheirMask) {
    // An operator mask of every operator bit: the terminal settings and help become visible.
    g_mask = 0x7F;
    MenuContext ctx;
    ctx.hasPrivilege = HasMask;
    ui::MenuRecorder root;
    BuildMenuBar(root, ctx, EditionFull, MenuBar::Terminal);
    std::string bar = root.Text();
    EXPECT_NE(bar.find("Te&rminal >"), std::string::npos);
    EXPECT_NE(bar.find("  S&witch... [104]\n  -----\n  E&xit [24310]\n"), std::string::npos);
    EXPECT_NE(bar.find("  Using &Help [703]\n  -----\n  &About... [704]\n"), std::string::npos);
    EXPECT_EQ(bar.find("&Mode"), std::string::npos);
    EXPECT_EQ(bar.find("&New [105]"), std::string::npos);
}

// Every item of every bar and of the context menu, as the user who sees most sees them, has a
// command row of its own: none falls to the rule of unknown ids.
TEST(MenuBars, EveryItemHasACommandRow) {
    std::set<int> ids;
    for (Edition edition : {EditionFull, EditionCinema})
        for (MenuBar bar : {MenuBar::View, MenuBar::Terminal})
            for (bool context : {false, true}) {
                ui::MenuRecorder root;
                BuildRoot({"", edition, bar, 4, true, true, false, true, context}, root);
                CollectIds(root.entries, ids);
            }
    for (int id : {CM_SAVE, CM_CLEAR_BUFFER, CM_CONNECT_TO_PROCESSOR, CM_AGAIN_FIRST, CM_ABOUT})
        EXPECT_EQ(ids.count(id), 1u) << id;
    for (int id : ids)
        EXPECT_TRUE(HasCommandRow(id)) << id;
}

// Rows that exercise the separator and empty-popup rules on their own.
class RowsDescriptor : public MenuDescriptor {
public:
    RowsDescriptor(ui::Menu &root, const MenuContext &ctx, std::vector<MenuRow> rows)
        : MenuDescriptor(root, ctx), rows_(std::move(rows)) {}

protected:
    void Describe() override { DescribeRows(rows_.data(), rows_.size()); }

private:
    std::vector<MenuRow> rows_;
};

MenuRow R(MenuRowKind k, const char *text = nullptr, int id = 0, uint32_t priv = kAnyUser) {
    return {k, text, id, priv, true, MenuBar::Both, MenuCondition::Always, nullptr};
}

TEST(MenuDescriptor, SeparatorsOnlyBetweenShownItemsAndEmptyPopupsVanish) {
    using K = MenuRowKind;
    g_mask = 1;
    MenuContext ctx;
    ctx.hasPrivilege = HasMask;
    ui::MenuRecorder root;
    RowsDescriptor d(root, ctx,
                     {R(K::Popup, "A"), R(K::Separator), R(K::Item, "a1", 1), R(K::Separator), R(K::Separator),
                      R(K::Item, "hidden", 2, 4), R(K::Separator), R(K::Item, "a2", 3), R(K::Separator),
                      R(K::Popup, "Empty"), R(K::Item, "hidden", 4, 4), R(K::EndPopup), R(K::Separator),
                      R(K::EndPopup), R(K::Popup, "B"), R(K::Item, "hidden", 5, 2), R(K::EndPopup),
                      R(K::Popup, "C"), R(K::Item, "c1", 6), R(K::Item, nullptr, 7), R(K::EndPopup)});
    d.Build(MenuBar::View);
    EXPECT_EQ(root.Text(), "A >\n  a1 [1]\n  -----\n  a2 [3]\nC >\n  c1 [6]\n");
    EXPECT_EQ(root.LiveMenus(), 1);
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
    ui::MenuRecorder root;
    RowsDescriptor ok(root, ctx, deep);
    ok.Build(MenuBar::View);
    EXPECT_EQ(root.Text(),
              "p >\n  p >\n    p >\n      p >\n        p >\n          x [1]\n");
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            ui::MenuRecorder r;
            RowsDescriptor open(r, ctx, {R(K::Popup, "p"), R(K::Item, "x", 1)});
            open.Build(MenuBar::View);
        },
        "PostCondition failed: StackPtr == 0");
}

// A bar is built for the view or the terminal; None and Both name no bar to build.
TEST(MenuDescriptor, BuildsTheViewBarOrTheTerminalBarOnly) {
    MenuContext ctx;
    ctx.hasPrivilege = HasMask;
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (MenuBar bar : {MenuBar::None, MenuBar::Both})
        EXPECT_DEATH(
            {
                ui::MenuRecorder r;
                BuildMenuBar(r, ctx, EditionFull, bar);
            },
            "bar == View \\|\\| bar == Terminal");
}

// Every command's one rule, as its item's enabler and its handler both read it: the bits that
// let it run, whether it has a test of the moment besides, and how a user without the bits is
// refused.
TEST(CommandTable, OneRuleEnablesTheItemAndGuardsTheHandler) {
    constexpr uint32_t D = PrivilegeDesigner, S = PrivilegeSuperUser, V = PrivilegeCloseView,
                       C = PrivilegeControlMode;
    constexpr bool kTest = true, kNoTest = false;
    struct Row {
        int id;
        uint32_t bits;  // 0: none needed
        bool test;      // the row has an enabled test
        bool silent;
    } rows[] = {
        // The frame's.
        {100, D, kNoTest, false}, {101, PrivilegeTerminal, kNoTest, false}, {102, V, kNoTest, false},
        {104, V, kNoTest, false}, {105, D, kNoTest, false}, {106, V, kNoTest, false},
        {130, V, kTest, false}, {134, V, kTest, false}, {205, S, kNoTest, false},
        {401, 0, kTest, true}, {402, 0, kTest, true}, {403, 0, kTest, true},
        {404, PrivilegeSupervisor, kNoTest, true}, {405, PrivilegeSupervisor, kNoTest, true},
        {501, D, kNoTest, false}, {502, D, kNoTest, false}, {503, PrivilegeSupervisor, kNoTest, false},
        {504, C, kNoTest, false}, {505, PrivilegeDiagnostics, kNoTest, false}, {700, PrivilegeHelp, kNoTest, true},
        {704, PrivilegeHelp, kNoTest, true}, {809, 0, kNoTest, false}, {900, 0, kTest, false},
        {902, 0, kTest, false}, {24310, PrivilegeCloseApplication, kNoTest, false},
        // The view windows'.
        {110, D, kNoTest, false}, {112, D, kNoTest, false}, {113, D, kNoTest, false},
        {24321, D, kTest, true}, {24322, C, kTest, false}, {24323, C, kTest, false},
        {24324, C, kTest, false}, {151, C, kTest, false}, {24325, D, kTest, false},
        {150, D, kTest, false}, {152, D, kTest, false}, {153, D, kTest, false}, {155, D, kTest, false},
        {201, D, kTest, false}, {203, D, kTest, false}, {204, S, kTest, false}, {208, S, kTest, false},
        {117, V, kNoTest, false}, {118, V, kNoTest, false}, {119, V, kTest, false}, {120, D, kTest, false},
        {121, V, kNoTest, false}, {122, V, kNoTest, false}, {600, C, kNoTest, false}, {601, D, kNoTest, false},
        {603, D, kNoTest, false}, {625, D, kTest, false}, {634, D, kTest, false},
        {650, D, kTest, false}, {657, D, kTest, false}, {450, D, kTest, false},
        {451, D, kTest, false}, {750, 0, kTest, false}, {0xF010, 0, kTest, false},
        {0xF000, 0, kTest, false}, {210, D, kTest, false}, {240, D, kTest, false},
        {269, D, kTest, false}, {1100, D, kTest, false}, {1999, D, kTest, false},
        {801, 0, kTest, false}, {808, 0, kTest, false}, {810, 0, kTest, false},
        // Every other id: bit 1.
        {24361, C, kNoTest, false}, {56, C, kNoTest, false}, {635, C, kNoTest, false}, {0xFF00, C, kNoTest, false},
    };
    for (const Row &r : rows) {
        Edition edition = r.id == 903 ? EditionCinema : EditionFull;
        const Command &c = FindCommand(r.id);
        EXPECT_EQ(c.enabled != nullptr, r.test) << r.id;
        for (int bit = -1; bit < 32; ++bit) {
            uint32_t mask = bit < 0 ? 0 : 1u << bit;
            bool bits = r.bits == 0 || (mask & r.bits) != 0;
            Verdict refused = r.silent ? Verdict::RefuseSilently : Verdict::Refuse;
            EXPECT_EQ(JudgeRights(c, mask, edition), bits ? Verdict::Run : refused) << r.id << " bit " << bit;
        }
    }
    // A maximised child's maximise entry is left alone; its other entries follow bit 1.
    EXPECT_TRUE(FindCommand(0xF032).keepsItem);
    CommandContext nobody;
    EXPECT_FALSE(IsCommandEnabled(0xF060, nobody));
}

// While the console is busy (an operation pumps messages, a box is up) only what shows
// something runs, whoever asks; the same moment not busy runs what the rights allow.
TEST(CommandTable, WhileBusyOnlyWhatShowsRuns) {
    CommandContext c;
    c.userMask = 0xFFFFFFFFu;
    c.starting = true;
    c.recentFile[0] = true;
    const std::set<int> shows = {CM_HELP_CONTENTS, CM_ABOUT, CM_CASCADE_CHILDREN, CM_TILE_CHILDREN,
                                 CM_ARRANGE_ICONS, CM_REPAINT, CM_SHOW_TERMINAL, kFirstWindowListId,
                                 kFirstWindowListId + 3};
    const std::set<int> refused = {CM_COMPILE, CM_SAVE, CM_SAVE_ALL, CM_OPEN, CM_NEW, CM_EXIT, CM_DIAGNOSTICS,
                                   CM_AUTO_DEFINE_ALL, CM_PRINT, CM_CONNECT_TO_PROCESSOR, CM_UPGRADE_FLASH,
                                   CM_START_LOAD_VIEWS, CM_RECENT_FILE1, CM_LOG_OFF, CM_PREFERENCES, CM_PASTE};
    for (const Command *row = CommandRowsBegin(); row != CommandRowsEnd(); ++row)
        for (int id : {row->first, row->last}) {
            c.busy = true;
            Verdict busy = JudgeCommand(id, c);
            EXPECT_TRUE(busy == Verdict::Ignore || ShowsOnly(id)) << id;
            EXPECT_EQ(ShowsOnly(id), row->showsOnly) << id;
            c.busy = false;
            if (row->showsOnly && row->carrier == Carrier::Frame)
                EXPECT_EQ(busy, JudgeCommand(id, c)) << id;
        }
    c.busy = true;
    for (int id : shows)
        EXPECT_TRUE(ShowsOnly(id)) << id;
    for (int id : {CM_HELP_CONTENTS, CM_ABOUT, CM_CASCADE_CHILDREN, kFirstWindowListId})
        EXPECT_EQ(JudgeCommand(id, c), Verdict::Run) << id;
    for (int id : refused) {
        EXPECT_FALSE(ShowsOnly(id)) << id;
        EXPECT_EQ(JudgeCommand(id, c), Verdict::Ignore) << id;
    }
    // Refused without a word: no privilege box comes up inside the operation.
    c.userMask = 0;
    EXPECT_EQ(JudgeCommand(CM_SAVE_ALL, c), Verdict::Ignore);
}

// Focus is a view window's command with bit 4 there; the terminal's bar carries it too, where
// no view is and the frame's rule of every other id (bit 1) applies. The view's other commands
// stay greyed there.
TEST(CommandTable, FocusWithoutAViewFollowsBitOne) {
    QvView view;
    const struct {
        int id;
        bool withView;
        uint32_t mask;
        Verdict verdict;
    } cases[] = {
        {CM_FOCUS, true, PrivilegeCloseView, Verdict::Run},
        {CM_FOCUS, true, PrivilegeControlMode, Verdict::Refuse},
        {CM_FOCUS, false, PrivilegeControlMode, Verdict::Run},
        {CM_FOCUS, false, PrivilegeCloseView | PrivilegeTerminalSettings, Verdict::Refuse},
        {CM_COMPILE, false, 0xFFFFFFFFu, Verdict::Ignore},
        {CM_BREAK_LOCK, false, 0xFFFFFFFFu, Verdict::Ignore},
    };
    for (const auto &k : cases) {
        CommandContext c;
        c.userMask = k.mask;
        c.view = k.withView ? &view : nullptr;
        EXPECT_EQ(JudgeCommand(k.id, c), k.verdict) << k.id << " view " << k.withView << " mask " << k.mask;
        // Chosen where it is enabled without a view, it runs nothing.
        if (!k.withView)
            EXPECT_FALSE(RunCommand(k.id, c)) << k.id;
    }
}

// The frame's tests read the moment: each recent file by its own entry, the start-up chain
// only while it runs.
TEST(CommandTable, TheFramesTestsReadTheMoment) {
    CommandContext c;
    c.userMask = PrivilegeCloseView;
    c.recentFile[1] = true;
    EXPECT_TRUE(IsCommandEnabled(131, c));
    EXPECT_FALSE(IsCommandEnabled(130, c));
    EXPECT_EQ(JudgeCommand(900, c), Verdict::Ignore);
    c.starting = true;
    EXPECT_EQ(JudgeCommand(900, c), Verdict::Run);
}

// The system commands and the terminal's, which their windows or the platform carry out: each
// row judged against every single bit, busy or not. The rows written for commands without a bit
// of their own give exactly the rule of every other id (an id without a row), which is the
// rule in force for them.
TEST(CommandTable, TheSystemMenusAndTheTerminalsRowsJudgeAsTheirItemsAsk) {
    const int kNoRowId = 0x7E57;
    ASSERT_FALSE(HasCommandRow(kNoRowId));
    struct Row {
        int id;
        Carrier carrier;
        bool keepsItem;
        bool likeEveryOtherId;  // bit 1, no test, refused aloud, ignored while busy
        uint32_t bits;          // else: the bits it needs
    } rows[] = {
        // The frame's own system menu.
        {FrameSystemCommand(CM_SYS_CLOSE), Carrier::Frame, false, false, PrivilegeCloseApplication},
        {FrameSystemCommand(CM_SYS_MINIMIZE), Carrier::Frame, false, true, 0},
        {FrameSystemCommand(CM_SYS_RESTORE), Carrier::Frame, false, true, 0},
        {FrameSystemCommand(CM_SYS_SIZE), Carrier::Frame, true, false, 0},
        {FrameSystemCommand(CM_SYS_MOVE), Carrier::Frame, true, false, 0},
        {FrameSystemCommand(CM_SYS_MAXIMIZE), Carrier::Frame, true, false, 0},
        {FrameSystemCommand(CM_SYS_MAXIMIZE + 2), Carrier::Frame, true, false, 0},
        // A view window's system menu, and a maximised child's in the frame's bar.
        {CM_SYS_CLOSE, Carrier::Other, false, true, 0},
        {CM_SYS_MINIMIZE, Carrier::Other, false, true, 0},
        {CM_SYS_RESTORE, Carrier::Other, false, true, 0},
        {CM_SYS_NEXT_WINDOW, Carrier::Other, false, true, 0},
        {CM_SYS_MAXIMIZE, Carrier::Other, true, false, 0},
        {CM_SYS_SIZE, Carrier::View, false, false, 0},
        {CM_SYS_MOVE, Carrier::View, false, false, 0},
        // The terminal's popup: its own items by the settings bit, Clear Buffer by bit 1.
        {CM_LOG_TO_FILE, Carrier::Other, false, false, PrivilegeTerminalSettings},
        {CM_LOG_TO_PRINTER, Carrier::Other, false, false, PrivilegeTerminalSettings},
        {CM_TIME_STAMP, Carrier::Other, false, false, PrivilegeTerminalSettings},
        {CM_LINE_WRAP, Carrier::Other, false, false, PrivilegeTerminalSettings},
        {CM_TEXT_FONT, Carrier::Other, false, false, PrivilegeTerminalSettings},
        {CM_CLEAR_BUFFER, Carrier::Other, false, true, 0},
    };
    for (const Row &r : rows) {
        const Command &c = FindCommand(r.id);
        EXPECT_TRUE(HasCommandRow(r.id)) << r.id;
        EXPECT_EQ(c.carrier, r.carrier) << r.id;
        EXPECT_EQ(c.keepsItem, r.keepsItem) << r.id;
        EXPECT_EQ(c.run, nullptr) << r.id;
        for (Edition edition : {EditionFull, EditionCinema})
            for (bool busy : {false, true})
                for (int bit = -1; bit < 32; ++bit) {
                    CommandContext ctx;
                    ctx.userMask = bit < 0 ? 0 : 1u << bit;
                    ctx.edition = edition;
                    ctx.busy = busy;
                    if (r.likeEveryOtherId) {
                        EXPECT_EQ(JudgeCommand(r.id, ctx), JudgeCommand(kNoRowId, ctx)) << r.id << " bit " << bit;
                        EXPECT_EQ(ShowsOnly(r.id), false) << r.id;
                    } else if (r.bits) {
                        Verdict want = busy ? Verdict::Ignore
                                            : (ctx.userMask & r.bits) ? Verdict::Run
                                                                      : Verdict::Refuse;
                        EXPECT_EQ(JudgeCommand(r.id, ctx), want) << r.id << " bit " << bit;
                    } else {
                        // Whatever the user, busy or not: the platform's or the view's own state.
                        EXPECT_TRUE(ShowsOnly(r.id)) << r.id;
                        EXPECT_EQ(JudgeRights(c, ctx.userMask, edition), Verdict::Run) << r.id;
                    }
                }
    }
    // The frame's rows lie past every id a menu item or a command message can carry.
    EXPECT_GT(FrameSystemCommand(CM_SYS_SIZE), 0xFFFF);
}

// A view window's command needs a view, whatever its rights.
TEST(CommandTable, AViewCommandWithoutAViewIsIgnored) {
    CommandContext c;
    c.userMask = 0xFFFFFFFF;
    for (int id : {112, 117, 600, 24322, 801})
        EXPECT_EQ(JudgeCommand(id, c), Verdict::Ignore) << id;
}

// A user who may run nothing: level 0, or an operator whose mask lacks bit 1. The keys of the
// editing commands must not reach a live value past the greyed items.
TEST(CommandTable, WithoutBitOneTheValueCommandsAreRefusedAloud) {
    for (uint32_t mask : {0u, GetLevelMask(LevelNoAccess), 0x72u})
        for (int id : {151, 24322, 24323, 24324, 600, 504})
            EXPECT_EQ(JudgeRights(FindCommand(id), mask, EditionFull), Verdict::Refuse) << id << " mask " << mask;
}

TEST(CommandTable, EachCommandBelongsToItsEditions) {
    CommandContext all;
    all.userMask = 0xFFFFFFFF;
    all.edition = EditionCinema;
    all.starting = true;
    for (int id : {900, 901, 902}) {
        EXPECT_TRUE(IsCommandOfEdition(id, EditionFull)) << id;
        EXPECT_FALSE(IsCommandOfEdition(id, EditionCinema)) << id;
        EXPECT_EQ(JudgeCommand(id, all), Verdict::Ignore) << id;
    }
    EXPECT_FALSE(IsCommandOfEdition(903, EditionFull));
    EXPECT_TRUE(IsCommandOfEdition(903, EditionCinema));
    all.userMask = 0;
    EXPECT_EQ(JudgeCommand(903, all), Verdict::Run);
    for (int id : {100, 105, 112, 130, 401, 504, 704, 801, 809, 24310, 24322}) {
        EXPECT_TRUE(IsCommandOfEdition(id, EditionFull)) << id;
        EXPECT_TRUE(IsCommandOfEdition(id, EditionCinema)) << id;
    }
}

TEST(CommandTable, ModeItemsAreTickedForTheCurrentMode) {
    CommandContext s;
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
