// The user-interface options: grid and snap, undo depth, default background colour, child
// window behaviour and the 16-colour display work-around ([Orvel]).
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "foundation/settings.h"
#include "shell/users/security.h"

constexpr uint32_t kMaxUndoLevels = 1000;

struct UserInterfaceSettings {
    std::string grid[4];  // edits IDC_UI_GRID0 + 0-3: GridX, GridY, SnapX, SnapY
    bool showGrid = false;
    std::string undoLevels;  // edit IDC_UI_UNDO
    bool hasColor = false;   // list 108 has a selection
    QvColor background = 0;
    bool strictZOrder = true;
    bool closeChildWindows = true;
    bool sixteenColorBug = false;
};
UserInterfaceSettings ReadUserInterfaceSettings();

// The OK of the dialog, which always closes: an invalid number is marked (`mark(id)`) and its
// keys are skipped, the rest is stored. `sixteenAtSetup` is the work-around's value at setup.
void ApplyUserInterfaceOptions(ParentWindow dialog, const UserInterfaceSettings &entry, bool sixteenAtSetup,
                               const std::function<void(int)> &mark);

// Command 502; true after OK (the frame then repaints its children).
bool RunUserInterfaceOptionsDialog(ParentWindow parent);
