#include "shell/options/uiopts.h"

#include "document/view.h"
#include "foundation/shellhooks.h"
#include "qv/facts.h"
#include "qv/profile.h"
#include "shell/options/sndopts.h"

namespace {
const char *const kGridKeys[4] = {"GridX", "GridY", "SnapX", "SnapY"};
const char *const kGridDefaults[4] = {"12", "12", "3", "3"};
}  // namespace

UserInterfaceSettings ReadUserInterfaceSettings() {
    UserInterfaceSettings s;
    for (int i = 0; i < 4; ++i)
        s.grid[i] = ReadIniText(kGridKeys[i], kGridDefaults[i]);
    s.showGrid = ReadIniBool("ShowGrid", false);
    s.undoLevels = ReadIniText("UndoLevels", "10");
    s.hasColor = true;
    s.background = QvView::GetDefaultBackgroundColor();
    s.strictZOrder = ReadIniBool("StrictZOrder", true);
    s.closeChildWindows = ReadIniBool("CloseChildWindows", true);
    s.sixteenColorBug = ReadIniBool("SixteenColorBug", false);
    return s;
}

void ApplyUserInterfaceOptions(ParentWindow dialog, const UserInterfaceSettings &entry, bool sixteenAtSetup,
                               const std::function<void(int)> &mark) {
    uint32_t grid[4];
    bool gridValid = true;
    for (int i = 0; i < 4 && gridValid; ++i)
        if (!ParseUnsignedText(entry.grid[i], &grid[i])) {
            mark(102 + i);
            gridValid = false;
        }
    if (gridValid) {
        for (int i = 0; i < 4; ++i)
            WriteIniInt(kGridKeys[i], static_cast<int>(grid[i] > 0x7FFFFFFFu ? 0x7FFFFFFFu : grid[i]));
        WriteIniBool("ShowGrid", entry.showGrid);
        QvView::ReadGridSettings();
    }
    uint32_t undo;
    if (ParseUnsignedText(entry.undoLevels, &undo)) {
        if (undo > kMaxUndoLevels)
            undo = kMaxUndoLevels;
        WriteSharedIniString(kOrvelSection, "UndoLevels", std::to_string(undo).c_str());
    } else {
        mark(107);
    }
    if (entry.hasColor)
        QvView::SetDefaultBackgroundColor(entry.background);
    WriteIniBool("StrictZOrder", entry.strictZOrder);
    WriteIniBool("CloseChildWindows", entry.closeChildWindows);
    WriteIniBool("SixteenColorBug", entry.sixteenColorBug);
    if (entry.sixteenColorBug != sixteenAtSetup)
        ShowMessageBox(dialog, "You must restart the application for the 16 color display fix to take effect.",
                       "User Interface Options", kMbOk | kMbIconInformation);
}
