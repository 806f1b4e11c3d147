/*
 * Turns constant tables of rows into menus for the current user and one kind of window. A
 * descriptor's Build resets its state and calls Describe, which hands a table to DescribeRows;
 * each row is tested for its condition, then its privilege and bar, and ends in a call to
 * BeginPopup, AppendItem, Separator or the like. Popups under construction sit on a stack whose
 * entry 0 is the root, and each joins its parent when it closes, so it can still be dropped if
 * nothing was put in it. The settings switches and the two replaceable submenu builders are
 * file-wide state shared by all builds.
 */
#include "shell/base/shellsettings.h"
#include "shell/frame/menu.h"
#include "shell/frame/menu_testhooks.h"

#include "foundation/cmdkeys.h"
#include "foundation/settings.h"
#include "qv/precond.h"
#include "shell/commands/command.h"
#include "shell/users/user.h"

namespace {

constexpr MenuBar Both = MenuBar::Both, ViewBar = MenuBar::View, TermBar = MenuBar::Terminal;
constexpr MenuCondition Always = MenuCondition::Always, NoProhibit = MenuCondition::NotProhibitCompile,
                        Activate = MenuCondition::ActivateEnabled, BreakLock = MenuCondition::BreakLockEnabled,
                        Focus = MenuCondition::FocusEnabled, Develop = MenuCondition::DevelopMode;

// The condition is fixed at Always because DescribeRows skips a failing row by itself: without its
// Popup row, a popup's items would land in the parent and its End row would close the parent
// instead.
constexpr MenuRow Popup(const char *text) { return {MenuRowKind::Popup, text, 0, kAnyUser, false, Both, Always, nullptr}; }
constexpr MenuRow End() { return {MenuRowKind::EndPopup, nullptr, 0, kAnyUser, false, Both, Always, nullptr}; }
constexpr MenuRow Sep() { return {MenuRowKind::Separator, nullptr, 0, kAnyUser, false, Both, Always, nullptr}; }
// An item shown under its command's bits.
constexpr MenuRow Item(int id, const char *text, MenuBar bar = Both, MenuCondition condition = Always) {
    // kAnyUser is a mere filler here: with ownRule false, DescribeRows ignores it and takes the
    // bits of the command with this id.
    return {MenuRowKind::Item, text, id, kAnyUser, false, bar, condition, nullptr};
}
// An item whose show rule is not its command's.
constexpr MenuRow ItemShownTo(uint32_t privilege, int id, const char *text, MenuBar bar = Both,
                              MenuCondition condition = Always) {
    // With ownRule true the given privilege replaces the command's bits, so an item can be shown
    // to users by a different rule than the one its command carries. Passing kAnyUser shows it to
    // everybody.
    return {MenuRowKind::Item, text, id, privilege, true, bar, condition, nullptr};
}
constexpr MenuRow Sub(const char *text, SubmenuBuilder builder, uint32_t privilege, MenuBar bar,
                      MenuCondition condition = Always) {
    // The id is 0 since a submenu has no command; ownRule must therefore be true, or DescribeRows
    // would look up command 0 for its bits.
    return {MenuRowKind::Submenu, text, 0, privilege, true, bar, condition, builder};
}

// The Zoom popup's item n; those past the zoom rows are shown to designers too, to be dropped.
constexpr MenuRow ZoomItem(int n) { return ItemShownTo(PrivilegeDesigner, CM_ZOOM_FIRST + n, "", ViewBar); }

// Row order is menu order, and each Popup needs its End, nested ones included; Build checks the
// balance at the end. Separators may be placed freely, as those with no shown item before or after
// them in their popup vanish. A popup whose items all belong to the other bar vanishes too: in a
// terminal bar every item of Edit is dropped, so Align, Pack and Zoom close empty, are not
// counted, and Edit goes with them.
const MenuRow kMainRows[] = {
    Popup("&File"),
    Item(CM_NEW, "&New"),
    ItemShownTo(PrivilegeDesigner, CM_OPEN, "&Open..."),
    ItemShownTo(PrivilegeDesigner, CM_OPEN_AND_COMPILE, "Open And Co&mpile...", Both, NoProhibit),
    Item(CM_OPEN_AND_ACTIVATE, "Open And Ac&tivate...", Both, Activate),
    Item(CM_SWITCH, "S&witch...", Both, NoProhibit),
    Sep(),
    Item(CM_FOCUS, "&Focus...", ViewBar, Focus),
    ItemShownTo(PrivilegeDesigner, CM_COMPILE, "&Compile", ViewBar, NoProhibit),
    Item(CM_COMPILE_RESULTS, "Compile &Results...", ViewBar, NoProhibit),
    Item(CM_ACTIVATE, "Acti&vate", ViewBar, Activate),
    Item(CM_DEACTIVATE, "&Deactivate", ViewBar, Activate),
    Item(CM_BREAK_LOCK, "&Break Lock...", ViewBar, BreakLock),
    Sep(),
    Item(CM_PRINT, "&Print...", ViewBar),
    Item(CM_PRINTER_SETUP, "Printer Setup...", ViewBar),
    Sep(),
    Item(CM_SAVE, "&Save", ViewBar),
    Item(CM_SAVE_AS, "Save &As...", ViewBar),
    Item(CM_SAVE_ALL, "Save Al&l", ViewBar),
    Item(CM_EXIT, "E&xit"),
    Sep(),
    ItemShownTo(PrivilegeDesigner, CM_RECENT_FILE1, "&1 "),
    ItemShownTo(PrivilegeDesigner, CM_RECENT_FILE2, "&2 "),
    ItemShownTo(PrivilegeDesigner, CM_RECENT_FILE3, "&3 "),
    ItemShownTo(PrivilegeDesigner, CM_RECENT_FILE4, "&4 "),
    ItemShownTo(PrivilegeDesigner, CM_RECENT_FILE5, "&5 "),
    End(),

    Popup("&Edit"),
    Item(CM_UNDO, "&Undo", ViewBar),
    Sep(),
    Item(CM_CUT, "Cu&t", ViewBar),
    Item(CM_COPY, "&Copy", ViewBar),
    Item(CM_PASTE, "&Paste", ViewBar),
    Item(CM_DELETE, "&Delete", ViewBar),
    Item(CM_SELECT_ALL, "Select Al&l", ViewBar),
    Item(CM_DUPLICATE, "Dupl&icate", ViewBar),
    Sep(),
    Popup("&Align"),
    Item(CM_ALIGN_LEFT, "&Left", ViewBar),
    Item(CM_ALIGN_TOP, "&Top", ViewBar),
    Item(CM_ALIGN_RIGHT, "&Right", ViewBar),
    Item(CM_ALIGN_BOTTOM, "&Bottom", ViewBar),
    End(),
    Popup("Pac&k"),
    Item(CM_PACK_LEFT, "&Left", ViewBar),
    Item(CM_PACK_TOP, "&Top", ViewBar),
    Item(CM_PACK_RIGHT, "&Right", ViewBar),
    Item(CM_PACK_BOTTOM, "&Bottom", ViewBar),
    End(),
    Sep(),
    // The texts come from the zoom rows as the popup opens; the items without a row go then.
    Popup("&Zoom"),
    ZoomItem(0), ZoomItem(1), ZoomItem(2), ZoomItem(3), ZoomItem(4), ZoomItem(5), ZoomItem(6), ZoomItem(7),
    ZoomItem(8), ZoomItem(9), ZoomItem(10), ZoomItem(11), ZoomItem(12), ZoomItem(13), ZoomItem(14),
    ZoomItem(15), ZoomItem(16), ZoomItem(17), ZoomItem(18), ZoomItem(19),
    End(),
    End(),

    Popup("Te&rminal"),
    ItemShownTo(PrivilegeTerminalSettings, CM_CLEAR_BUFFER, "&Clear Buffer", TermBar),
    ItemShownTo(PrivilegeTerminalSettings, CM_LOG_TO_FILE, "&Log to File...", TermBar),
    ItemShownTo(PrivilegeTerminalSettings, CM_LOG_TO_PRINTER, "Log to &Printer", TermBar),
    ItemShownTo(PrivilegeTerminalSettings, CM_TIME_STAMP, "&Time Stamp", TermBar),
    ItemShownTo(PrivilegeTerminalSettings, CM_LINE_WRAP, "Line &Wrap", TermBar),
    ItemShownTo(PrivilegeTerminalSettings, CM_TEXT_FONT, "Te&xt Font...", TermBar),
    ItemShownTo(PrivilegeTerminalSettings, CM_FOCUS, "&Focus...", TermBar, Focus),
    End(),

    Sub("&Device", MakeDeviceMenu, PrivilegeDesigner, ViewBar),

    Popup("&Mode"),
    ItemShownTo(PrivilegeDesigner, CM_CONTROL_MODE, "&Control Mode", ViewBar),
    Item(CM_WIRE_MODE, "&Wire Mode", ViewBar),
    Item(CM_EDIT_MODE, "&Edit Mode", ViewBar),
    Item(CM_PAINT_MODE, "&Paint Mode", ViewBar),
    End(),

    Popup("&Tools"),
    Item(CM_GROUP, "&Group", ViewBar),
    Item(CM_UNGROUP, "&Ungroup", ViewBar),
    Sep(),
    Item(CM_PROPERTIES, "&Properties...", ViewBar),
    Item(CM_WINDOW_PROPERTIES, "&Window Properties...", ViewBar),
    Sep(),
    Item(CM_DEFINE_DEVICE, "De&fine Device...", ViewBar),
    Item(CM_REMOVE_DEVICES, "Re&move Devices...", ViewBar),
    Item(CM_REFRESH_DEVICE_MENU, "Refresh De&vice Menu", ViewBar),
    Item(CM_AUTO_DEFINE_DEVICES, "Auto Define Devices...", ViewBar),
    Item(CM_AUTO_DEFINE_ALL, "Auto Define All..."),
    Item(CM_AUTO_UP_REV_METERS, "Auto UpRev Meters", ViewBar),
    Item(CM_AUTO_NUMBER_DEVICES, "Auto Number Devices", ViewBar),
    Item(CM_DUMP_DEVICE_MENU_CATALOG, "Dump device menu catalog", ViewBar),
    Sep(),
    Item(CM_SOUND_ENGINE_OPTIONS, "Sound Engine &Options..."),
    Item(CM_USER_INTERFACE_OPTIONS, "User &Interface Options..."),
    Item(CM_STARTUP_OPTIONS, "&Startup Options..."),
    Item(CM_DIAGNOSTICS, "&Diagnostics...", Both, NoProhibit),
    Sep(),
    Item(CM_REPAINT, "&Repaint"),
    Sep(),
    Sub("&New", MakeObjectMenu, PrivilegeSuperUser, Both),
    End(),

    Popup("&User"),
    Item(CM_LOG_ON, "&Log On..."),
    Item(CM_LOG_OFF, "Log O&ff"),
    Item(CM_EDIT_USER_LIST, "Edit &User List..."),
    Item(CM_EDIT_OPERATOR_PRIVILEGES, "Edit &Operator Privileges..."),
    End(),

    // Still under the rule of the User popup's last items.
    Sub("Solvantic", MakeSolvanticViewMenu, PrivilegeSupervisor, ViewBar, Develop),
    Sub("Solvantic", MakeSolvanticTerminalMenu, PrivilegeSupervisor, TermBar, Develop),

    Popup("&Window"),
    Item(CM_CASCADE_CHILDREN, "&Cascade"),
    Item(CM_TILE_CHILDREN, "&Tile"),
    Item(CM_ARRANGE_ICONS, "Arrange &Icons"),
    End(),

    Popup("&Help"),
    Item(CM_HELP_CONTENTS, "&Contents"),
    Item(CM_HELP_DEVICE_REFERENCE, "&Device Reference"),
    Item(CM_HELP_SEARCH, "&Search for Help On..."),
    Item(CM_HELP_USING_HELP, "Using &Help"),
    Sep(),
    ItemShownTo(kAnyUser, CM_ABOUT, "&About..."),
    End(),
};

// There are no Popup rows, so the items go straight into the root popup. Their bar is Both, which
// leaves privilege as the one test that can hide them.
const MenuRow kPopupRows[] = {
    ItemShownTo(PrivilegeDesigner, CM_CONTROL_MODE, "Control Mode"),
    Item(CM_WIRE_MODE, "Wire Mode"),
    Item(CM_EDIT_MODE, "Edit Mode"),
    Item(CM_PAINT_MODE, "Paint Mode"),
    Sep(),
    Item(CM_CUT, "Cut"),
    Item(CM_COPY, "Copy"),
    Item(CM_PASTE, "Paste"),
    Item(CM_DELETE, "Delete"),
    Item(CM_SELECT_ALL, "Select All"),
    Item(CM_DUPLICATE, "Duplicate"),
    Sep(),
    Item(CM_PROPERTIES, "Properties..."),
};

// No privilege rules: every item is shown to every user (SolvanticMenuDescriptor).
const MenuRow kSolvanticRows[] = {
    Popup("&File"),
    Item(CM_CONNECT_TO_PROCESSOR, "Connect To Processor", ViewBar),
    Item(CM_DISCONNECT_FROM_PROCESSOR, "Disconnect From Processor", ViewBar),
    Sep(),
    Item(CM_CINEMA_NEW, "&New", ViewBar),
    Item(CM_CINEMA_OPEN, "&Open...", ViewBar),
    Sep(),
    Item(CM_SAVE_TO_FILE, "&Save To File", ViewBar),
    Item(CM_SAVE_TO_FILE_AS, "Save To File &As...", ViewBar),
    Item(CM_SAVE_TO_PROCESSOR, "Save To Processor...", ViewBar),
    Sep(),
    Item(CM_EXIT, "E&xit"),
    End(),

    Popup("&Options"),
    Item(CM_SERIAL_PORT_SETUP, "&Serial Port Setup...", ViewBar),
    Item(CM_PREFERENCES, "&Preferences...", ViewBar, Develop),
    Item(CM_UPGRADE_FLASH, "&Upgrade Flash...", ViewBar),
    Sep(),
    Item(CM_REPAINT, "&Refresh Display", ViewBar),
    End(),

    Popup("Te&rminal"),
    Item(CM_CLEAR_BUFFER, "&Clear Buffer", TermBar),
    Item(CM_LOG_TO_FILE, "&Log to File...", TermBar),
    Item(CM_TIME_STAMP, "&Time Stamp", TermBar),
    Item(CM_LINE_WRAP, "Line &Wrap", TermBar),
    Item(CM_TEXT_FONT, "Te&xt Font...", TermBar),
    End(),

    Popup("&Help"),
    Item(CM_HELP_CONTENTS, "&Contents"),
    Item(CM_HELP_SEARCH, "&Search for Help On..."),
    Item(CM_HELP_USING_HELP, "Using &Help"),
    Sep(),
    Item(CM_ABOUT, "&About..."),
    End(),
};

SubmenuBuilder g_deviceBuilder = nullptr;
SubmenuBuilder g_objectBuilder = nullptr;

// Says whether g_switches holds values read from the settings; its initial zeros are not an
// answer.
bool g_switchesRead = false;
MenuSwitches g_switches{};

}  // namespace

// The same static object is returned each time, so a setting changed after the first call has no
// effect on later menus until the flag is cleared.
const MenuSwitches &GetMenuSwitches() {
    if (!g_switchesRead) {
        g_switches.activate = Read(kActivateEnabled);
        g_switches.breakLock = Read(kBreakLockEnabled);
        g_switches.focus = Read(kFocusEnabled);
        g_switches.prohibitCompile = Read(kProhibitCompileEnabled);
        g_switchesRead = true;
    }
    return g_switches;
}

// Clears the flag alone; the next GetMenuSwitches reads all four settings again into the same
// object, so references already handed out see the new values.
void ResetMenuSwitchesForTest() { g_switchesRead = false; }

MenuContext CurrentMenuContext() {
    MenuContext c;
    // The function itself is stored, not a result, so the user is tested row by row during the
    // build. The flags below are fixed at this call.
    c.hasPrivilege = HasPrivilege;
    c.developMode = IsDevelopMode();
    const MenuSwitches &s = GetMenuSwitches();
    c.activateEnabled = s.activate;
    c.breakLockEnabled = s.breakLock;
    c.focusEnabled = s.focus;
    c.prohibitCompileEnabled = s.prohibitCompile;
    return c;
}

void MenuDescriptor::Build(MenuBar bar) {
    // Both and None are refused because ViewOnly and TerminalOnly compare with this value: under
    // either, items tied to one bar would be dropped from the menu.
    QV_REQUIRE(bar == MenuBar::View || bar == MenuBar::Terminal, "bar == View || bar == Terminal");
    bar_ = bar;
    privilegeAllowed_ = true;
    windowAllowed_ = true;
    // The stack and both rules start afresh, so nothing is carried over from an earlier Build. The
    // root menu itself is not emptied, which is why the caller must pass an empty one.
    sp_ = 0;
    stack_[0] = Entry{};
    stack_[0].menu = &root_;
    Describe();
    // A remaining level means a popup was opened and not closed; it would still be held in the
    // stack and missing from the menu.
    QV_ENSURE(sp_ == 0, "StackPtr == 0");
}

// Opens a level without attaching it to the parent, since whether it gets any item is not yet
// known. The text pointer is kept, not copied, and must stay valid until EndPopup.
void MenuDescriptor::BeginPopup(const char *text) {
    // The stack has six entries and entry 0 is the root, so five popups may be open at once: at
    // sp_ 4 a further one takes entry 5, at sp_ 5 it is refused. A Submenu row takes no level
    // here.
    QV_REQUIRE(sp_ + 1 < static_cast<int>(sizeof stack_ / sizeof *stack_), "StackPtr < 5");
    Entry &e = stack_[++sp_];
    // An earlier popup at this depth leaves its item count and separator flag behind, as moving an
    // entry out does not reset them.
    e = Entry{};
    e.text = text;
    e.popup = root_.CreatePopup();
    e.menu = e.popup.get();
}

// Must run before the item or popup is added, so that the waiting separator lands above it.
// Separators are not counted in items; a popup is judged empty by its real entries.
void MenuDescriptor::Appended(Entry &e) {
    if (e.pendingSeparator) {
        e.menu->AppendSeparator();
        e.pendingSeparator = false;
    }
    ++e.items;
}

void MenuDescriptor::EndPopup() {
    QV_REQUIRE(sp_ > 0, "StackPtr > 0");
    // Moving the entry out lowers the stack first, so stack_[sp_] is then the parent, and leaves
    // this local as the popup's owner.
    Entry popup = std::move(stack_[sp_--]);
    // An empty popup is destroyed with its entry.
    if (popup.items > 0) {
        Entry &parent = stack_[sp_];
        // The parent counts a popup only here, when it is known to hold something. An empty one
        // therefore neither releases the parent's waiting separator nor keeps the parent alive.
        Appended(parent);
        parent.menu->AppendPopup(std::move(popup.popup), popup.text ? popup.text : "");
    }
}

void MenuDescriptor::AppendItem(const char *text, int id) {
    // A hidden item returns before Appended, so it leaves both the count and a waiting separator
    // untouched.
    if (!privilegeAllowed_ || !windowAllowed_ || !text)
        return;
    Entry &e = stack_[sp_];
    Appended(e);
    e.menu->AppendItem(id, text);
}

void MenuDescriptor::AppendSubmenu(const char *text, SubmenuBuilder builder) {
    if (!privilegeAllowed_ || !windowAllowed_ || !builder)
        return;
    Entry &e = stack_[sp_];
    // The builder runs before Appended because it may return null; a separator written first would
    // then have nothing below it.
    std::unique_ptr<ui::Menu> m = builder(*e.menu, context_, bar_);
    if (!m)
        return;
    Appended(e);
    e.menu->AppendPopup(std::move(m), text ? text : "");
}

// Only notes the wish for a line; Appended draws it. Repeated calls collapse into one: in a
// terminal bar the File popup drops the view items between Switch and Exit, and the three
// separators among them become a single line above Exit. One still waiting when the popup closes
// is lost with its entry.
void MenuDescriptor::Separator() {
    Entry &e = stack_[sp_];
    if (e.items > 0)
        e.pendingSeparator = true;
}

void MenuDescriptor::RequirePrivilege(uint32_t bits) {
    // Without a test function the answer is no, so a default MenuContext shows just the rows open
    // to any user.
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
    // Reached for a value outside the enumeration, which hides the row.
    return false;
}

void MenuDescriptor::DescribeRows(const MenuRow *rows, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        const MenuRow &r = rows[i];
        // Comes before the privilege and bar rules and applies even where everyItemShown_ is set:
        // the cinema table's Preferences item still needs develop mode.
        if (!ConditionHolds(r.condition))
            continue;
        // Both rules are set anew for each item and submenu, so none inherits a rule from the row
        // before. Popup, End and Separator rows need none, as their fate depends on the items
        // around them.
        if (r.kind == MenuRowKind::Item || r.kind == MenuRowKind::Submenu) {
            // For example, Open has its own rule and needs PrivilegeDesigner, while New has none
            // and uses the bits of CM_NEW. Bits of 0 equal kAnyUser and admit everyone.
            uint32_t privilege = r.ownRule ? r.privilege : FindCommand(r.id).bits;
            if (everyItemShown_ || privilege == kAnyUser)
                AllowAnyUser();
            else
                RequirePrivilege(privilege);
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
            case MenuBar::None:
                QV_REQUIRE(false, "a row's bar is Both, View or Terminal");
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
            if (r.text)  // an item without a text is not shown
                AppendItem(WithShownKey(r.text, r.id).c_str(), r.id);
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

// The text must not be null, which the caller tests first. A key reading "F5" would turn
// "&Repaint" into "&Repaint", a tab and "F5"; a command without a key in that edition keeps its
// plain text.
std::string MenuDescriptor::WithShownKey(const char *text, int id) const {
    std::string key = keysOf_ == EditionUnknown ? std::string() : ShownKey(keysOf_, id);
    return key.empty() ? text : text + ("\t" + key);
}

void MainMenuDescriptor::Describe() {
    // Must be set before the rows run, since each item's key is looked up as it is appended.
    keysOf_ = EditionFull;
    DescribeRows(kMainRows, sizeof kMainRows / sizeof *kMainRows);
}
// keysOf_ stays EditionUnknown, so the context menu shows no keys.
void PopupMenuDescriptor::Describe() { DescribeRows(kPopupRows, sizeof kPopupRows / sizeof *kPopupRows); }
// Also as the console's develop submenu, where it shows the cinema edition's keys.
void SolvanticMenuDescriptor::Describe() {
    // Lifts the privilege test but not the bar rule, so one table serves both bars: a terminal
    // build still drops the view items.
    everyItemShown_ = true;
    keysOf_ = EditionCinema;
    DescribeRows(kSolvanticRows, sizeof kSolvanticRows / sizeof *kSolvanticRows);
}

void SetDeviceMenuBuilder(SubmenuBuilder builder) { g_deviceBuilder = builder; }
void SetObjectMenuBuilder(SubmenuBuilder builder) { g_objectBuilder = builder; }

// The constant table holds this function's address, not the builder's. The choice is made at each
// call, so a builder set later takes effect in the next build.
std::unique_ptr<ui::Menu> MakeDeviceMenu(ui::Menu &parent, const MenuContext &context, MenuBar bar) {
    return (g_deviceBuilder ? g_deviceBuilder : BuildDeviceSubmenu)(parent, context, bar);
}
std::unique_ptr<ui::Menu> MakeObjectMenu(ui::Menu &parent, const MenuContext &context, MenuBar bar) {
    return (g_objectBuilder ? g_objectBuilder : BuildObjectSubmenu)(parent, context, bar);
}
// Fills the new popup through a descriptor of its own, with its own stack and rules. As that table
// has no privilege rules, the Submenu row that leads here does the guarding: supervisor bits and
// develop mode. The bar argument is ignored because the row already belongs to the view bar.
std::unique_ptr<ui::Menu> MakeSolvanticViewMenu(ui::Menu &parent, const MenuContext &context, MenuBar) {
    std::unique_ptr<ui::Menu> m = parent.CreatePopup();
    SolvanticMenuDescriptor(*m, context).Build(MenuBar::View);
    return m;
}
// The terminal counterpart; its row and the view one exclude each other by bar, so a console bar
// gets at most one Solvantic submenu.
std::unique_ptr<ui::Menu> MakeSolvanticTerminalMenu(ui::Menu &parent, const MenuContext &context, MenuBar) {
    std::unique_ptr<ui::Menu> m = parent.CreatePopup();
    SolvanticMenuDescriptor(*m, context).Build(MenuBar::Terminal);
    return m;
}

// The descriptor is a temporary that lives for the build alone; finished popups have by then been
// handed over to the menu. The bar must be View or Terminal, as Build requires.
void BuildMenuBar(ui::Menu &menu, const MenuContext &context, Edition edition, MenuBar bar) {
    if (edition == EditionCinema)
        SolvanticMenuDescriptor(menu, context).Build(bar);
    else
        MainMenuDescriptor(menu, context).Build(bar);
}

void BuildViewPopupMenu(ui::Menu &popup, const MenuContext &context) {
    // Build accepts no neutral bar, so View is named; as the rows are all marked Both, it filters
    // nothing.
    PopupMenuDescriptor(popup, context).Build(MenuBar::View);
}
