// Menus built in code. A MenuDescriptor runs a table of menu rows into a menu and decides for
// each item, at build time, whether the current user may see it and whether it belongs in the
// bar being built (view bar, terminal bar). Popups left empty vanish, and a separator is
// written only before an item that follows it in the same popup. An item of a bar shows its
// command's key after a tab, taken from the keys of the commands (foundation/cmdkeys.h).
//
// The menu is the platform's in the product and a recorder in the tests.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "qv/facts.h"
#include "ui/menu.h"

// What a build reads besides its rows.
struct MenuContext {
    bool (*hasPrivilege)(uint32_t bits) = nullptr;  // the current user's test, asked at build time
    bool developMode = false;                       // DevelopSolvantic
    bool activateEnabled = false;                   // ACTIVATEENABLED
    bool breakLockEnabled = false;                  // BREAKLOCKENABLED
    bool focusEnabled = false;                      // FOCUSENABLED
    bool prohibitCompileEnabled = false;            // PROHIBITCOMPILEENABLED
};

// The four File-menu switches of [Orvel], read on first use (default false) and kept.
struct MenuSwitches {
    bool activate, breakLock, focus, prohibitCompile;
};
const MenuSwitches &GetMenuSwitches();
// The context of a build now: the current user, the develop flag and the switches.
MenuContext CurrentMenuContext();

// A submenu maker (the Device popup, the object-class popup, the cinema bars): a popup made by
// `parent`, or null for none, in which case no item is appended.
using SubmenuBuilder = std::unique_ptr<ui::Menu> (*)(ui::Menu &parent, const MenuContext &context, MenuBar bar);

enum class MenuRowKind : uint8_t { Popup, EndPopup, Item, Separator, Submenu };
// A build-time switch a row depends on.
enum class MenuCondition : uint8_t {
    Always,
    NotProhibitCompile,
    ActivateEnabled,
    BreakLockEnabled,
    FocusEnabled,
    DevelopMode,
};

constexpr uint32_t kAnyUser = 0;  // privilege of a row shown to every user

struct MenuRow {
    MenuRowKind kind;
    const char *text;
    int id;
    uint32_t privilege;  // kAnyUser or the bits one of which the user must hold
    bool ownRule;        // false: an item is shown under its command's bits instead
    MenuBar bar;  // the window rule: Both, or the one bar the row belongs in
    MenuCondition condition;
    SubmenuBuilder builder;
};

class MenuDescriptor {
public:
    // `root`: the empty bar or popup to fill.
    MenuDescriptor(ui::Menu &root, const MenuContext &context) : root_(root), context_(context) {}
    virtual ~MenuDescriptor() = default;

    // Fills the root with everything the current user may see in `bar` (View or Terminal).
    void Build(MenuBar bar);

    // The operations a description is made of.
    void BeginPopup(const char *text);
    void EndPopup();
    void AppendItem(const char *text, int id);
    void AppendSubmenu(const char *text, SubmenuBuilder builder);
    void Separator();
    void AllowAnyUser() { privilegeAllowed_ = true; }
    void RequirePrivilege(uint32_t bits);
    void ViewOnly() { windowAllowed_ = bar_ == MenuBar::View; }
    void TerminalOnly() { windowAllowed_ = bar_ == MenuBar::Terminal; }
    void AnyWindow() { windowAllowed_ = true; }

protected:
    virtual void Describe() {}
    bool everyItemShown_ = false;  // a bar without privilege rules
    // The edition whose keys the items show after a tab (cmdkeys.h), or EditionUnknown for a
    // menu that shows none.
    Edition keysOf_ = EditionUnknown;
    // Runs the rows in order, each with its own privilege and window rule.
    void DescribeRows(const MenuRow *rows, size_t count);

    ui::Menu &root_;
    MenuContext context_;

private:
    struct Entry {
        const char *text = nullptr;
        ui::Menu *menu = nullptr;
        std::unique_ptr<ui::Menu> popup;  // the menu of an open popup, until it is appended
        bool pendingSeparator = false;
        int items = 0;
    };
    void Appended(Entry &e);
    std::string WithShownKey(const char *text, int id) const;
    bool ConditionHolds(MenuCondition c) const;

    MenuBar bar_ = MenuBar::None;
    bool privilegeAllowed_ = true;
    bool windowAllowed_ = true;
    Entry stack_[6];
    int sp_ = 0;
};

// The console's bars.
class MainMenuDescriptor : public MenuDescriptor {
public:
    using MenuDescriptor::MenuDescriptor;

protected:
    void Describe() override;
};

// The view window's context menu (into a popup root).
class PopupMenuDescriptor : public MenuDescriptor {
public:
    using MenuDescriptor::MenuDescriptor;

protected:
    void Describe() override;
};

// The cinema edition's bars, also the developer's cinema submenu of the console.
class SolvanticMenuDescriptor : public MenuDescriptor {
public:
    using MenuDescriptor::MenuDescriptor;

protected:
    void Describe() override;
};

// The Device popup and the object-class popup come from the device library, built into
// platform menus (menubar_win.cpp); a build into any other menu, and every build natively,
// shows neither. Tests set builders of their own; null goes back to the device library.
std::unique_ptr<ui::Menu> BuildDeviceSubmenu(ui::Menu &parent, const MenuContext &context, MenuBar bar);
std::unique_ptr<ui::Menu> BuildObjectSubmenu(ui::Menu &parent, const MenuContext &context, MenuBar bar);
void SetDeviceMenuBuilder(SubmenuBuilder builder);
void SetObjectMenuBuilder(SubmenuBuilder builder);
std::unique_ptr<ui::Menu> MakeDeviceMenu(ui::Menu &parent, const MenuContext &context, MenuBar bar);
std::unique_ptr<ui::Menu> MakeObjectMenu(ui::Menu &parent, const MenuContext &context, MenuBar bar);
// A cinema bar built for the view bar or the terminal bar, as one submenu.
std::unique_ptr<ui::Menu> MakeSolvanticViewMenu(ui::Menu &parent, const MenuContext &context, MenuBar bar);
std::unique_ptr<ui::Menu> MakeSolvanticTerminalMenu(ui::Menu &parent, const MenuContext &context, MenuBar bar);

// The edition's `bar` into an empty bar menu: EditionCinema builds the cinema bars, any other
// the console's.
void BuildMenuBar(ui::Menu &menu, const MenuContext &context, Edition edition, MenuBar bar);
// The view windows' context menu into an empty popup.
void BuildViewPopupMenu(ui::Menu &popup, const MenuContext &context);
