#include "shell/frame/menu.h"

#include "foundation/settings.h"
#include "qv/precond.h"
#include "shell/frame/cmdtable.h"
#include "shell/users/user.h"

namespace {

constexpr uint32_t D = PrivilegeDesigner;
constexpr uint32_t S = PrivilegeSuperUser;
constexpr uint32_t V = PrivilegeSupervisor;
constexpr MenuBar Both = MenuBar::Both, ViewBar = MenuBar::View, TermBar = MenuBar::Terminal;
constexpr MenuCondition Always = MenuCondition::Always, NoProhibit = MenuCondition::NotProhibitCompile,
                        Activate = MenuCondition::ActivateEnabled, BreakLock = MenuCondition::BreakLockEnabled,
                        Focus = MenuCondition::FocusEnabled, Develop = MenuCondition::DevelopMode;

constexpr MenuRow Popup(const char *text) { return {MenuRowKind::Popup, text, 0, kAnyUser, Both, Always, nullptr}; }
constexpr MenuRow End() { return {MenuRowKind::EndPopup, nullptr, 0, kAnyUser, Both, Always, nullptr}; }
constexpr MenuRow Sep() { return {MenuRowKind::Separator, nullptr, 0, kAnyUser, Both, Always, nullptr}; }
constexpr MenuRow Item(int id, const char *text, uint32_t privilege, MenuBar bar = Both,
                       MenuCondition condition = Always) {
    return {MenuRowKind::Item, text, id, privilege, bar, condition, nullptr};
}
constexpr MenuRow Sub(const char *text, SubmenuBuilder builder, uint32_t privilege, MenuBar bar,
                      MenuCondition condition = Always) {
    return {MenuRowKind::Submenu, text, 0, privilege, bar, condition, builder};
}

const MenuRow kMainRows[] = {
    Popup("&File"),
    Item(kCmNew, "&New", D),
    Item(kCmOpen, "&Open...", D),
    Item(kCmOpenAndCompile, "Open And Co&mpile...", D, Both, NoProhibit),
    Item(kCmOpenAndActivate, "Open And Ac&tivate...", PrivilegeCloseView, Both, Activate),
    Item(kCmSwitch, "S&witch...", PrivilegeCloseView, Both, NoProhibit),
    Sep(),
    Item(121, "&Focus...", PrivilegeCloseView, ViewBar, Focus),
    Item(117, "&Compile", D, ViewBar, NoProhibit),
    Item(120, "Compile &Results...", D, ViewBar, NoProhibit),
    Item(118, "Acti&vate", PrivilegeCloseView, ViewBar, Activate),
    Item(119, "&Deactivate", PrivilegeCloseView, ViewBar, Activate),
    Item(122, "&Break Lock...", PrivilegeCloseView, ViewBar, BreakLock),
    Sep(),
    Item(110, "&Print...", D, ViewBar),
    Item(111, "Printer Setup...", D, ViewBar),
    Sep(),
    Item(112, "&Save", D, ViewBar),
    Item(113, "Save &As...", D, ViewBar),
    Item(kCmSaveAll, "Save Al&l", D, ViewBar),
    Item(kCmExit, "E&xit", PrivilegeCloseApplication),
    Sep(),
    Item(130, "&1 ", D),
    Item(131, "&2 ", D),
    Item(132, "&3 ", D),
    Item(133, "&4 ", D),
    Item(134, "&5 ", D),
    End(),

    Popup("&Edit"),
    Item(24321, "&Undo\tCtrl+Z", D, ViewBar),
    Sep(),
    Item(24322, "Cu&t\tCtrl+X", PrivilegeControlMode, ViewBar),
    Item(24323, "&Copy\tCtrl+C", PrivilegeControlMode, ViewBar),
    Item(24324, "&Paste\tCtrl+V", PrivilegeControlMode, ViewBar),
    Item(24325, "&Delete\tDelete", D, ViewBar),
    Item(151, "Select Al&l\tCtrl+A", PrivilegeControlMode, ViewBar),
    Item(150, "Dupl&icate\tCtrl+D", D, ViewBar),
    Sep(),
    Popup("&Align"),
    Item(650, "&Left", D, ViewBar),
    Item(651, "&Top", D, ViewBar),
    Item(652, "&Right", D, ViewBar),
    Item(653, "&Bottom", D, ViewBar),
    End(),
    Popup("Pac&k"),
    Item(654, "&Left\tCtrl+L", D, ViewBar),
    Item(655, "&Top\tCtrl+T", D, ViewBar),
    Item(656, "&Right", D, ViewBar),
    Item(657, "&Bottom", D, ViewBar),
    End(),
    Sep(),
    Popup("&Zoom"),
    Item(625, "", D, ViewBar), Item(626, "", D, ViewBar), Item(627, "", D, ViewBar), Item(628, "", D, ViewBar),
    Item(629, "", D, ViewBar), Item(630, "", D, ViewBar), Item(631, "", D, ViewBar), Item(632, "", D, ViewBar),
    Item(633, "", D, ViewBar), Item(634, "", D, ViewBar), Item(635, "", D, ViewBar), Item(636, "", D, ViewBar),
    Item(637, "", D, ViewBar), Item(638, "", D, ViewBar), Item(639, "", D, ViewBar), Item(640, "", D, ViewBar),
    Item(641, "", D, ViewBar), Item(642, "", D, ViewBar), Item(643, "", D, ViewBar), Item(644, "", D, ViewBar),
    End(),
    End(),

    Popup("Te&rminal"),
    Item(56, "&Clear Buffer", PrivilegeTerminalSettings, TermBar),
    Item(51, "&Log to File...", PrivilegeTerminalSettings, TermBar),
    Item(52, "Log to &Printer", PrivilegeTerminalSettings, TermBar),
    Item(53, "&Time Stamp", PrivilegeTerminalSettings, TermBar),
    Item(54, "Line &Wrap", PrivilegeTerminalSettings, TermBar),
    Item(55, "Te&xt Font...", PrivilegeTerminalSettings, TermBar),
    Item(121, "&Focus...", PrivilegeTerminalSettings, TermBar, Focus),
    End(),

    Sub("&Device", MakeDeviceMenu, D, ViewBar),

    Popup("&Mode"),
    Item(600, "&Control Mode\tCtrl+G", D, ViewBar),
    Item(601, "&Wire Mode\tCtrl+W", D, ViewBar),
    Item(602, "&Edit Mode\tCtrl+E", D, ViewBar),
    Item(603, "&Paint Mode\tCtrl+P", D, ViewBar),
    End(),

    Popup("&Tools"),
    Item(450, "&Group", D, ViewBar),
    Item(451, "&Ungroup", D, ViewBar),
    Sep(),
    Item(152, "&Properties...\tAlt+Enter", D, ViewBar),
    Item(153, "&Window Properties...", D, ViewBar),
    Sep(),
    Item(201, "De&fine Device...", D, ViewBar),
    Item(202, "Re&move Devices...", D, ViewBar),
    Item(203, "Refresh De&vice Menu", D, ViewBar),
    Item(204, "Auto Define Devices...", S, ViewBar),
    Item(kCmAutoDefineAll, "Auto Define All...", S),
    Item(206, "Auto UpRev Meters", S, ViewBar),
    Item(207, "Auto Number Devices", S, ViewBar),
    Item(208, "Dump device menu catalog", S, ViewBar),
    Sep(),
    Item(kCmSoundEngineOptions, "Sound Engine &Options...", D),
    Item(kCmUserInterfaceOptions, "User &Interface Options...", D),
    Item(kCmStartupOptions, "&Startup Options...", V),
    Item(kCmDiagnostics, "&Diagnostics...", PrivilegeDiagnostics, Both, NoProhibit),
    Sep(),
    Item(kCmRepaint, "&Repaint", PrivilegeControlMode),
    Sep(),
    Sub("&New", MakeObjectMenu, S, Both),
    End(),

    Popup("&User"),
    Item(kCmLogOn, "&Log On...", kAnyUser),
    Item(kCmLogOff, "Log O&ff", kAnyUser),
    Item(kCmEditUserList, "Edit &User List...", V),
    Item(kCmEditOperatorPrivileges, "Edit &Operator Privileges...", V),
    End(),

    // Still under the rule of the User popup's last items.
    Sub("Solvantic", MakeSolvanticViewMenu, V, ViewBar, Develop),
    Sub("Solvantic", MakeSolvanticTerminalMenu, V, TermBar, Develop),

    Popup("&Window"),
    Item(kCmCascadeChildren, "&Cascade", PrivilegeControlMode),
    Item(kCmTileChildren, "&Tile", PrivilegeControlMode),
    Item(kCmArrangeIcons, "Arrange &Icons", PrivilegeControlMode),
    End(),

    Popup("&Help"),
    Item(kCmHelpContents, "&Contents", PrivilegeHelp),
    Item(kCmHelpDeviceReference, "&Device Reference", PrivilegeHelp),
    Item(kCmHelpSearch, "&Search for Help On...", PrivilegeHelp),
    Item(kCmHelpUsingHelp, "Using &Help", PrivilegeHelp),
    Sep(),
    Item(kCmAbout, "&About...", kAnyUser),
    End(),
};

const MenuRow kPopupRows[] = {
    Item(600, "Control Mode", D),
    Item(601, "Wire Mode", D),
    Item(602, "Edit Mode", D),
    Item(603, "Paint Mode", D),
    Sep(),
    Item(24322, "Cut", PrivilegeControlMode),
    Item(24323, "Copy", PrivilegeControlMode),
    Item(24324, "Paste", PrivilegeControlMode),
    Item(24325, "Delete", D),
    Item(151, "Select All", PrivilegeControlMode),
    Item(150, "Duplicate", D),
    Sep(),
    Item(152, "Properties...", D),
};

// No privilege rules: every item is shown to every user.
const MenuRow kSolvanticRows[] = {
    Popup("&File"),
    Item(801, "Connect To Processor", kAnyUser, ViewBar),
    Item(802, "Disconnect From Processor", kAnyUser, ViewBar),
    Sep(),
    Item(803, "&New\tCtrl+N", kAnyUser, ViewBar),
    Item(804, "&Open...\tCtrl+O", kAnyUser, ViewBar),
    Sep(),
    Item(805, "&Save To File", kAnyUser, ViewBar),
    Item(806, "Save To File &As...", kAnyUser, ViewBar),
    Item(807, "Save To Processor...\tCtrl+S", kAnyUser, ViewBar),
    Sep(),
    Item(kCmExit, "E&xit", kAnyUser),
    End(),

    Popup("&Options"),
    Item(808, "&Serial Port Setup...", kAnyUser, ViewBar),
    Item(kCmPreferences, "&Preferences...", kAnyUser, ViewBar, Develop),
    Item(810, "&Upgrade Flash...", kAnyUser, ViewBar),
    Sep(),
    Item(kCmRepaint, "&Refresh Display", kAnyUser, ViewBar),
    End(),

    Popup("Te&rminal"),
    Item(56, "&Clear Buffer", kAnyUser, TermBar),
    Item(51, "&Log to File...", kAnyUser, TermBar),
    Item(53, "&Time Stamp", kAnyUser, TermBar),
    Item(54, "Line &Wrap", kAnyUser, TermBar),
    Item(55, "Te&xt Font...", kAnyUser, TermBar),
    End(),

    Popup("&Help"),
    Item(kCmHelpContents, "&Contents", kAnyUser),
    Item(kCmHelpSearch, "&Search for Help On...", kAnyUser),
    Item(kCmHelpUsingHelp, "Using &Help", kAnyUser),
    Sep(),
    Item(kCmAbout, "&About...", kAnyUser),
    End(),
};

SubmenuBuilder g_deviceBuilder = nullptr;
SubmenuBuilder g_objectBuilder = nullptr;

bool g_switchesRead = false;
MenuSwitches g_switches{};

}  // namespace

const MenuSwitches &GetMenuSwitches() {
    if (!g_switchesRead) {
        g_switches.activate = ReadIniBool("ACTIVATEENABLED", false);
        g_switches.breakLock = ReadIniBool("BREAKLOCKENABLED", false);
        g_switches.focus = ReadIniBool("FOCUSENABLED", false);
        g_switches.prohibitCompile = ReadIniBool("PROHIBITCOMPILEENABLED", false);
        g_switchesRead = true;
    }
    return g_switches;
}

void ResetMenuSwitchesForTest() { g_switchesRead = false; }

MenuContext CurrentMenuContext() {
    MenuContext c;
    c.hasPrivilege = HasPrivilege;
    c.developMode = IsDevelopMode();
    const MenuSwitches &s = GetMenuSwitches();
    c.activateEnabled = s.activate;
    c.breakLockEnabled = s.breakLock;
    c.focusEnabled = s.focus;
    c.prohibitCompileEnabled = s.prohibitCompile;
    return c;
}

MenuHandle MenuDescriptor::Build(int viewFlag) {
    viewFlag_ = viewFlag;
    privilegeAllowed_ = true;
    windowAllowed_ = true;
    sp_ = 0;
    stack_[0] = Entry{};
    stack_[0].menu = CreateRootMenu();
    Describe();
    QV_ENSURE(sp_ == 0, "StackPtr == 0");
    return stack_[0].menu;
}

void MenuDescriptor::BeginPopup(const char *text) {
    QV_REQUIRE(sp_ + 1 < static_cast<int>(sizeof stack_ / sizeof *stack_), "StackPtr < 5");
    Entry &e = stack_[++sp_];
    e = Entry{};
    e.text = text;
    e.menu = sink_.CreatePopup();
}

void MenuDescriptor::Appended(Entry &e) {
    if (e.pendingSeparator) {
        sink_.AppendSeparator(e.menu);
        e.pendingSeparator = false;
    }
    ++e.items;
}

void MenuDescriptor::EndPopup() {
    QV_REQUIRE(sp_ > 0, "StackPtr > 0");
    Entry popup = stack_[sp_--];
    if (popup.items > 0) {
        Entry &parent = stack_[sp_];
        Appended(parent);
        sink_.AppendPopup(parent.menu, popup.menu, popup.text ? popup.text : "");
    } else {
        sink_.Destroy(popup.menu);
    }
}

void MenuDescriptor::AppendItem(const char *text, int id) {
    if (!privilegeAllowed_ || !windowAllowed_ || !text)
        return;
    Entry &e = stack_[sp_];
    Appended(e);
    sink_.AppendItem(e.menu, text, id);
}

void MenuDescriptor::AppendSubmenu(const char *text, SubmenuBuilder builder) {
    if (!privilegeAllowed_ || !windowAllowed_ || !builder)
        return;
    MenuHandle m = builder(sink_, context_, viewFlag_);
    if (!m)
        return;
    Entry &e = stack_[sp_];
    Appended(e);
    sink_.AppendPopup(e.menu, m, text ? text : "");
}

void MenuDescriptor::Separator() {
    Entry &e = stack_[sp_];
    if (e.items > 0)
        e.pendingSeparator = true;
}

void MenuDescriptor::RequirePrivilege(uint32_t bits) {
    privilegeAllowed_ = context_.hasPrivilege && context_.hasPrivilege(bits);
}

bool MenuDescriptor::ConditionHolds(MenuCondition c) const {
    switch (c) {
    case MenuCondition::Always:
        return true;
    case MenuCondition::NotProhibitCompile:
        return !context_.prohibitCompileEnabled;
    case MenuCondition::ActivateEnabled:
        return context_.activateEnabled;
    case MenuCondition::BreakLockEnabled:
        return context_.breakLockEnabled;
    case MenuCondition::FocusEnabled:
        return context_.focusEnabled;
    case MenuCondition::DevelopMode:
        return context_.developMode;
    }
    return false;
}

void MenuDescriptor::DescribeRows(const MenuRow *rows, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        const MenuRow &r = rows[i];
        if (!ConditionHolds(r.condition))
            continue;
        if (r.kind == MenuRowKind::Item || r.kind == MenuRowKind::Submenu) {
            if (r.privilege == kAnyUser)
                AllowAnyUser();
            else
                RequirePrivilege(r.privilege);
            switch (r.bar) {
            case MenuBar::Both:
                AnyWindow();
                break;
            case MenuBar::View:
                ViewOnly();
                break;
            case MenuBar::Terminal:
                TerminalOnly();
                break;
            }
        }
        switch (r.kind) {
        case MenuRowKind::Popup:
            BeginPopup(r.text);
            break;
        case MenuRowKind::EndPopup:
            EndPopup();
            break;
        case MenuRowKind::Item:
            AppendItem(r.text, r.id);
            break;
        case MenuRowKind::Separator:
            Separator();
            break;
        case MenuRowKind::Submenu:
            AppendSubmenu(r.text, r.builder);
            break;
        }
    }
}

void MainMenuDescriptor::Describe() { DescribeRows(kMainRows, sizeof kMainRows / sizeof *kMainRows); }
void PopupMenuDescriptor::Describe() { DescribeRows(kPopupRows, sizeof kPopupRows / sizeof *kPopupRows); }
void SolvanticMenuDescriptor::Describe() {
    DescribeRows(kSolvanticRows, sizeof kSolvanticRows / sizeof *kSolvanticRows);
}

void SetDeviceMenuBuilder(SubmenuBuilder builder) { g_deviceBuilder = builder; }
void SetObjectMenuBuilder(SubmenuBuilder builder) { g_objectBuilder = builder; }

MenuHandle MakeDeviceMenu(MenuSink &sink, const MenuContext &context, int viewFlag) {
    return g_deviceBuilder ? g_deviceBuilder(sink, context, viewFlag) : 0;
}
MenuHandle MakeObjectMenu(MenuSink &sink, const MenuContext &context, int viewFlag) {
    return g_objectBuilder ? g_objectBuilder(sink, context, viewFlag) : 0;
}
MenuHandle MakeSolvanticViewMenu(MenuSink &sink, const MenuContext &context, int) {
    return SolvanticMenuDescriptor(sink, context).Build(1);
}
MenuHandle MakeSolvanticTerminalMenu(MenuSink &sink, const MenuContext &context, int) {
    return SolvanticMenuDescriptor(sink, context).Build(0);
}

MenuHandle BuildMenuBar(MenuSink &sink, const MenuContext &context, int edition, int viewFlag) {
    if (edition == 1)
        return SolvanticMenuDescriptor(sink, context).Build(viewFlag);
    return MainMenuDescriptor(sink, context).Build(viewFlag);
}

MenuHandle BuildViewPopupMenu(MenuSink &sink, const MenuContext &context) {
    return PopupMenuDescriptor(sink, context).Build(1);
}

namespace {
void RenderInto(std::string &out, const std::vector<MenuNode> &entries, int depth) {
    for (const MenuNode &n : entries) {
        out.append(static_cast<size_t>(depth) * 2, ' ');
        if (n.kind == MenuNode::Separator) {
            out += "-----\n";
            continue;
        }
        for (char c : n.text) {
            if (c == '\t')
                out += "\\t";
            else
                out += c;
        }
        if (n.kind == MenuNode::Popup) {
            out += " >\n";
            RenderInto(out, n.children, depth + 1);
        } else {
            out += " [" + std::to_string(n.id) + "]\n";
        }
    }
}
}  // namespace

std::string RenderMenuTree(const std::vector<MenuNode> &entries) {
    std::string out;
    RenderInto(out, entries, 0);
    return out;
}

MenuHandle MenuTreeSink::New() {
    slots_.push_back(Slot{});
    slots_.back().live = true;
    return static_cast<MenuHandle>(slots_.size());
}

void MenuTreeSink::AppendItem(MenuHandle menu, const char *text, int id) {
    MenuNode n;
    n.text = text;
    n.id = id;
    slots_.at(menu - 1).entries.push_back(n);
}

void MenuTreeSink::AppendPopup(MenuHandle menu, MenuHandle popup, const char *text) {
    MenuNode n;
    n.kind = MenuNode::Popup;
    n.text = text;
    n.children = slots_.at(popup - 1).entries;
    slots_.at(popup - 1).live = false;
    slots_.at(menu - 1).entries.push_back(n);
}

void MenuTreeSink::AppendSeparator(MenuHandle menu) {
    MenuNode n;
    n.kind = MenuNode::Separator;
    slots_.at(menu - 1).entries.push_back(n);
}

void MenuTreeSink::Destroy(MenuHandle menu) { slots_.at(menu - 1).live = false; }

const std::vector<MenuNode> &MenuTreeSink::Entries(MenuHandle menu) const { return slots_.at(menu - 1).entries; }

int MenuTreeSink::LiveMenus() const {
    int n = 0;
    for (const Slot &s : slots_)
        n += s.live ? 1 : 0;
    return n;
}
