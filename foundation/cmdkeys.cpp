/*
 * Holds one key table per edition and turns its rows into menu captions. ShownKey picks the table
 * through GetCommandKeys, takes the command's first row and has KeyCaption spell it out.
 */
#include "foundation/cmdkeys.h"

#include <iterator>

#include "resources/command_ids.h"

namespace {

constexpr CommandKey Ctrl(char letter, int command) { return {kHeldCtrl, static_cast<uint8_t>(letter), command}; }

// Row order decides what menus show: CM_COPY reads "Ctrl+C" because that row precedes Ctrl+Insert;
// swapped, it would read "Ctrl+Ins".
const CommandKey kConsoleKeys[] = {
    Ctrl('A', CM_SELECT_ALL),
    Ctrl('C', CM_COPY),
    Ctrl('D', CM_DUPLICATE),
    Ctrl('E', CM_EDIT_MODE),
    Ctrl('G', CM_CONTROL_MODE),
    Ctrl('L', CM_PACK_LEFT),
    Ctrl('N', CM_NEXT_WINDOW),  // the system menu's item, which shows no key
    Ctrl('P', CM_PAINT_MODE),
    Ctrl('Q', CM_WINDOW_PREPARE),
    Ctrl('R', CM_WINDOW_UNPREPARE),
    Ctrl('T', CM_PACK_TOP),
    Ctrl('V', CM_PASTE),
    Ctrl('W', CM_WIRE_MODE),
    Ctrl('X', CM_CUT),
    Ctrl('Z', CM_UNDO),
    {kHeldNone, kKeyDelete, CM_DELETE},
    {kHeldAlt, kKeyEnter, CM_PROPERTIES},
    {kHeldNone, kKeyInsert, CM_AGAIN_FIRST},  // the newest device of the Again list
    {kHeldAlt, kKeyBackspace, CM_UNDO},
    {kHeldShift, kKeyDelete, CM_CUT},
    {kHeldCtrl, kKeyInsert, CM_COPY},
    {kHeldShift, kKeyInsert, CM_PASTE},
};

const CommandKey kCinemaKeys[] = {
    Ctrl('N', CM_CINEMA_NEW),
    Ctrl('O', CM_CINEMA_OPEN),
    Ctrl('S', CM_SAVE_TO_PROCESSOR),
};

}  // namespace

// The result points into static arrays, so it stays valid and needs no freeing.
CommandKeyTable GetCommandKeys(Edition edition) {
    if (edition == EditionCinema)
        return {std::begin(kCinemaKeys), std::end(kCinemaKeys)};
    return {std::begin(kConsoleKeys), std::end(kConsoleKeys)};
}

std::string KeyCaption(const CommandKey &key) {
    std::string text;
    if (key.held & kHeldCtrl)
        text += "Ctrl+";
    if (key.held & kHeldShift)
        text += "Shift+";
    if (key.held & kHeldAlt)
        text += "Alt+";
    switch (key.key) {
    case kKeyBackspace: return text + "Backspace";
    case kKeyEnter: return text + "Enter";
    case kKeyInsert: return text + "Ins";  // the Again list's own short name
    case kKeyDelete: return text + "Delete";
    // The code itself serves as the character, which suits capital letters. Another kind of key
    // needs its own case: code 0x70 (F1) would show as "p".
    default: return text + static_cast<char>(key.key);
    }
}

std::string ShownKey(Edition edition, int command) {
    // CM_DELETE gives "Delete" for the console but "" for the cinema edition, whose table has no
    // such row.
    for (const CommandKey &key : GetCommandKeys(edition))
        if (key.command == command)
            return KeyCaption(key);
    return "";
}
