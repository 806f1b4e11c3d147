// The keys of the commands, one table per edition: every menu text that shows a key after its tab
// takes the key's caption from it. The view windows' accelerator resources (resources/viewwin.rc,
// loaded by cmdkeys_win.h) hold the same keys in the same order, which a test holds them to: a
// key changed here is changed there too.
//
// A command's first key in its table is the one its menu items show; a later key of the same
// command is an alternate (Alt+Backspace, Shift+Delete, Ctrl+Insert, Shift+Insert), which no
// menu shows.
#pragma once
#include <cstdint>
#include <string>

#include "qv/facts.h"

// The keys held with a key: the platform's accelerator bits, so that a row reads as the
// accelerator entry it stands for (checked in cmdkeys_win.cpp).
enum KeyHeld : uint8_t { kHeldNone = 0, kHeldShift = 0x04, kHeldCtrl = 0x08, kHeldAlt = 0x10 };

// The platform's virtual-key codes of the keys without a letter; a letter's code is its capital.
enum KeyCode : uint8_t { kKeyBackspace = 0x08, kKeyEnter = 0x0D, kKeyInsert = 0x2D, kKeyDelete = 0x2E };

struct CommandKey {
    uint8_t held;  // KeyHeld bits
    uint8_t key;   // virtual-key code
    int command;
};

struct CommandKeyTable {
    const CommandKey *first;
    const CommandKey *last;
    const CommandKey *begin() const { return first; }
    const CommandKey *end() const { return last; }
};

// The view windows' keys: the cinema edition's for EditionCinema, the console's for any other.
CommandKeyTable GetCommandKeys(Edition edition);

// The key as a menu shows it after the tab: "Ctrl+Z", "Delete", "Alt+Enter", "Ins".
std::string KeyCaption(const CommandKey &key);

// The caption of the command's first key in the edition's table; "" when it has none.
std::string ShownKey(Edition edition, int command);
