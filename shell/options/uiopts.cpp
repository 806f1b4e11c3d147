/*
 * Loads the user-interface options into a plain struct and stores them again on OK. Numbers travel
 * as text so that the dialog can show and return exactly what was typed; they are parsed and
 * limited only when applied. The grid fields succeed or fail as a group, while the undo depth is
 * judged separately.
 */
#include "shell/options/uiopts.h"

#include "document/docsettings.h"
#include "document/view.h"
#include "foundation/fndsettings.h"
#include "foundation/shellhooks.h"
#include "qv/facts.h"
#include "qv/profile.h"
#include "shell/base/shellsettings.h"
#include "shell/options/sndopts.h"

namespace {
// In the order of the dialog's fields.
const IntSetting *const kGridSettings[4] = {&kGridX, &kGridY, &kSnapX, &kSnapY};
}  // namespace

UserInterfaceSettings ReadUserInterfaceSettings() {
    UserInterfaceSettings s;
    for (int i = 0; i < 4; ++i)
        s.grid[i] = ReadAsText(*kGridSettings[i]);
    s.showGrid = Read(kShowGrid);
    s.undoLevels = ReadAsText(kUndoLevels);
    // There is always a default colour to show; the flag becomes false only when the dialog's list
    // has no selection.
    s.hasColor = true;
    s.background = QvView::GetDefaultBackgroundColor();
    s.strictZOrder = Read(kStrictZOrder);
    s.closeChildWindows = Read(kCloseChildWindows);
    s.sixteenColorBug = Read(kSixteenColorBug);
    return s;
}

void ApplyUserInterfaceOptions(ParentWindow dialog, const UserInterfaceSettings &entry, bool sixteenAtSetup,
                               const std::function<void(int)> &mark) {
    uint32_t grid[4];
    bool gridValid = true;
    // Stops at the first bad field, so only that one is marked: a bad third field marks 104. None
    // of the four values, nor the show-grid switch, is then stored.
    for (int i = 0; i < 4 && gridValid; ++i)
        if (!ParseUnsignedText(entry.grid[i], &grid[i])) {
            mark(102 + i);
            gridValid = false;
        }
    if (gridValid) {
        // The settings are signed, so 3000000000 is stored as 2147483647 instead of turning
        // negative.
        for (int i = 0; i < 4; ++i)
            Write(*kGridSettings[i], static_cast<int>(grid[i] > 0x7FFFFFFFu ? 0x7FFFFFFFu : grid[i]));
        Write(kShowGrid, entry.showGrid);
        QvView::ReadGridSettings();
    }
    uint32_t undo;
    // 5000 is lowered to 1000 without a message, but a number beyond 32 bits fails to parse and is
    // marked.
    if (ParseUnsignedText(entry.undoLevels, &undo)) {
        if (undo > kMaxUndoLevels)
            undo = kMaxUndoLevels;
        Write(kUndoLevels, static_cast<int>(undo));
    } else {
        mark(107);
    }
    if (entry.hasColor)
        QvView::SetDefaultBackgroundColor(entry.background);
    Write(kStrictZOrder, entry.strictZOrder);
    Write(kCloseChildWindows, entry.closeChildWindows);
    Write(kSixteenColorBug, entry.sixteenColorBug);
    if (entry.sixteenColorBug != sixteenAtSetup)
        ShowMessageBox(dialog, "You must restart the application for the 16 color display fix to take effect.",
                       "User Interface Options", kMbOk | kMbIconInformation);
}
