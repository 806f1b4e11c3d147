// The walk's menus: the console's own bar and system menu, read inside its process by a probe
// the walk loads there (this Wine answers no other process's menu calls), and chosen as another
// program posts a command or as a user does: by keyboard (Alt or F10, mnemonics, arrows and
// Enter), by mouse, and from the system menu (Alt+Space).
#pragma once
#include <windows.h>

#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "qv/facts.h"
#include "tests/walk/walk.h"

struct ConsoleMenuEntry {
    int depth = 0;
    char kind = 'I';  // P a popup, I an item, S a separator
    int id = 0;
    bool greyed = false, hilite = false;
    RECT rect{};  // on the screen; empty where the entry is not shown
    std::string text;
    bool system = false;  // of the frame's system menu
};

class ConsoleMenus {
public:
    // Loads the probe (walkmenuprobe.dll) into the console's process; false with `why` set
    // when it could not be loaded or does not answer.
    bool Attach(DWORD pid, std::string *why);
    // "bar" and "system" bring each popup up to date first, as opening it does; "open" reads
    // both as they are (what an open menu highlights). Empty when the probe did not answer.
    std::vector<ConsoleMenuEntry> Read(const char *what) const;
    // The commands the frame took since the last ask: 'c' (WM_COMMAND) or 's' (WM_SYSCOMMAND)
    // and the id.
    std::vector<std::pair<char, int>> Commands() const;

private:
    std::string Ask(const char *request) const;
    DWORD pid_ = 0;
};

class MenuWalker {
public:
    MenuWalker(WalkLog &log, std::mt19937 &random, Edition edition) : log_(log), random_(random), edition_(edition) {}
    bool Attach(HWND frame, DWORD pid, std::string *why);
    // The bar's items, each brought up to date.
    std::vector<MenuItemState> Items() const;
    // One choice. `levelZero`: a level-0 user is logged on, whose bar enables nothing that
    // needs a right. False with `why` set when the console broke a menu's rule.
    bool Step(bool levelZero, std::string *why);
    // Whether the bar, read as a level-0 user's, greys every command that needs a right.
    bool LevelZeroBarGreyed(std::string *why) const;
    // Leaves any open menu, the bar's menu mode and a keyboard move.
    void CloseMenus();
    int cinemaCommands = 0, keyed = 0, clicked = 0, systemChoices = 0;
    // A Log On or Log Off was chosen or posted: who is logged on is no longer known.
    bool userChanged = false;

private:
    int Pick(int n) { return static_cast<int>(random_() % static_cast<uint32_t>(n)); }
    bool Post(bool levelZero, std::string *why);
    bool ByKeyboard(std::string *why);
    bool ByMouse(std::string *why);
    bool FromSystemMenu(std::string *why);
    enum class Opening { Open, PassedBy, Missing };
    // Waits for the bar's menu `p` to open highlighted (under its own title, with `sameTitle`),
    // `open` its read. PassedBy: a box or a rebuilt bar took it, as it would from a user.
    Opening WaitOpen(const std::vector<ConsoleMenuEntry> &bar, size_t p, bool sameTitle,
                     std::vector<ConsoleMenuEntry> *open);
    // An entry below `parent` that may be chosen and `fits`, at random: one the console enables,
    // but any one in `anyOdds` times (0: any always). SIZE_MAX when none does.
    size_t PickChild(const std::vector<ConsoleMenuEntry> &open, size_t parent, bool system, int anyOdds,
                     const std::function<bool(const ConsoleMenuEntry &)> &fits);
    // Moves the highlight with Down to the entry at `index` of a read; false when it never came.
    bool HighlightByKeys(size_t index, bool system);
    // Whether the chosen entry's command came as its state says; Escapes out of what is left.
    bool Chosen(const ConsoleMenuEntry &e, const std::string &how, std::string *why);
    // Whether the bar changed since `before` was read (a user change rebuilt it) or the frame
    // takes no input; the menus are closed then.
    bool BarChanged(const std::vector<ConsoleMenuEntry> &before);
    bool MenuOpen() const;
    bool BoxUp();
    // Whether the console's thread is in a menu's or a move's loop (GUI_INMENUMODE, GUI_INMOVESIZE).
    bool InLoop(DWORD flags) const;
    // The open menus read once the submenu of entry `popup` shows (or after a few seconds).
    std::vector<ConsoleMenuEntry> SubmenuOpen(size_t popup);

    WalkLog &log_;
    std::mt19937 &random_;
    Edition edition_;
    HWND frame_ = nullptr;
    DWORD pid_ = 0;
    ConsoleMenus menus_;
    bool mouse_ = true;  // the display moves the pointer where it is sent
};
