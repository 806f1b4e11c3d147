// Menus built in code. A MenuDescriptor runs a table of menu rows against a MenuSink and
// decides for each item, at build time, whether the current user may see it and whether it
// belongs in the bar being built (view bar, terminal bar). Popups left empty vanish, and a
// separator is written only before an item that follows it in the same popup.
//
// The sink is the platform's menus in the product and a plain tree in the tests.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "qv/facts.h"

using MenuHandle = uintptr_t;  // 0: none

class MenuSink {
public:
    virtual ~MenuSink() = default;
    virtual MenuHandle CreateBar() = 0;
    virtual MenuHandle CreatePopup() = 0;
    virtual void AppendItem(MenuHandle menu, const char *text, int id) = 0;
    virtual void AppendPopup(MenuHandle menu, MenuHandle popup, const char *text) = 0;
    virtual void AppendSeparator(MenuHandle menu) = 0;
    virtual void Destroy(MenuHandle menu) = 0;
};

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
void ResetMenuSwitchesForTest();
// The context of a build now: the current user, the develop flag and the switches.
MenuContext CurrentMenuContext();

// A submenu maker (the Device popup, the object-class popup, the cinema bars): a menu, or 0
// for none, in which case no item is appended.
using SubmenuBuilder = MenuHandle (*)(MenuSink &sink, const MenuContext &context, int viewFlag);

enum class MenuRowKind : uint8_t { Popup, EndPopup, Item, Separator, Submenu };
// The window rule of a row: both bars, the view bar only, the terminal bar only.
enum class MenuBar : uint8_t { Both, View, Terminal };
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
    MenuBar bar;
    MenuCondition condition;
    SubmenuBuilder builder;
};

class MenuDescriptor {
public:
    MenuDescriptor(MenuSink &sink, const MenuContext &context) : sink_(sink), context_(context) {}
    virtual ~MenuDescriptor() = default;

    // The root menu with everything the current user may see in the bar of `viewFlag`
    // (1 the view bar, 0 the terminal bar).
    MenuHandle Build(int viewFlag);

    // The operations a description is made of.
    void BeginPopup(const char *text);
    void EndPopup();
    void AppendItem(const char *text, int id);
    void AppendSubmenu(const char *text, SubmenuBuilder builder);
    void Separator();
    void AllowAnyUser() { privilegeAllowed_ = true; }
    void RequirePrivilege(uint32_t bits);
    void ViewOnly() { windowAllowed_ = viewFlag_ != 0; }
    void TerminalOnly() { windowAllowed_ = viewFlag_ == 0; }
    void AnyWindow() { windowAllowed_ = true; }

protected:
    virtual void Describe() {}
    bool everyItemShown_ = false;  // a bar without privilege rules
    virtual MenuHandle CreateRootMenu() { return sink_.CreateBar(); }
    // Runs the rows in order, each with its own privilege and window rule.
    void DescribeRows(const MenuRow *rows, size_t count);

    MenuSink &sink_;
    MenuContext context_;

private:
    struct Entry {
        const char *text = nullptr;
        MenuHandle menu = 0;
        bool pendingSeparator = false;
        int items = 0;
    };
    void Appended(Entry &e);
    bool ConditionHolds(MenuCondition c) const;

    int viewFlag_ = 0;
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

// The view window's context menu (a popup root).
class PopupMenuDescriptor : public MenuDescriptor {
public:
    using MenuDescriptor::MenuDescriptor;

protected:
    void Describe() override;
    MenuHandle CreateRootMenu() override { return sink_.CreatePopup(); }
};

// The cinema edition's bars, also the developer's cinema submenu of the console.
class SolvanticMenuDescriptor : public MenuDescriptor {
public:
    using MenuDescriptor::MenuDescriptor;

protected:
    void Describe() override;
};

// The Device popup and the object-class popup come from the device library, built as platform
// menus (menubar_win.cpp); a build into any other sink, and every build natively, shows
// neither. Tests set builders of their own; null goes back to the device library.
MenuHandle BuildDeviceSubmenu(MenuSink &sink, const MenuContext &context, int viewFlag);
MenuHandle BuildObjectSubmenu(MenuSink &sink, const MenuContext &context, int viewFlag);
void SetDeviceMenuBuilder(SubmenuBuilder builder);
void SetObjectMenuBuilder(SubmenuBuilder builder);
MenuHandle MakeDeviceMenu(MenuSink &sink, const MenuContext &context, int viewFlag);
MenuHandle MakeObjectMenu(MenuSink &sink, const MenuContext &context, int viewFlag);
// A cinema bar built for the view bar (1) or the terminal bar (0), as one submenu.
MenuHandle MakeSolvanticViewMenu(MenuSink &sink, const MenuContext &context, int viewFlag);
MenuHandle MakeSolvanticTerminalMenu(MenuSink &sink, const MenuContext &context, int viewFlag);

// The bars of the edition: EditionCinema builds the cinema bars, any other the console's.
MenuHandle BuildMenuBar(MenuSink &sink, const MenuContext &context, Edition edition, int viewFlag);
MenuHandle BuildViewPopupMenu(MenuSink &sink, const MenuContext &context);

// A menu held as a plain tree, for tests and for comparing with menus read back from windows.
struct MenuNode {
    enum Kind { Item, Separator, Popup } kind = Item;
    std::string text;
    int id = 0;
    std::vector<MenuNode> children;
};

// The tree as text: one line per entry, two blanks of indent per level; an item is its text
// and its id in brackets, a popup its text followed by " >", a separator "-----"; a tab in
// a text is written "\t".
std::string RenderMenuTree(const std::vector<MenuNode> &entries);

class MenuTreeSink : public MenuSink {
public:
    MenuHandle CreateBar() override { return New(); }
    MenuHandle CreatePopup() override { return New(); }
    void AppendItem(MenuHandle menu, const char *text, int id) override;
    void AppendPopup(MenuHandle menu, MenuHandle popup, const char *text) override;
    void AppendSeparator(MenuHandle menu) override;
    void Destroy(MenuHandle menu) override;
    // The entries of a menu made here.
    const std::vector<MenuNode> &Entries(MenuHandle menu) const;
    // Menus made and not yet destroyed or appended into another.
    int LiveMenus() const;

private:
    MenuHandle New();
    struct Slot {
        std::vector<MenuNode> entries;
        bool live = false;
    };
    std::vector<Slot> slots_;
};
