// The user-interface options dialog on its template USERINTERFACEOPTIONS.
#include <windows.h>

#include "resources/dialog_ids.h"
#include "shell/base/colorlist_win.h"
#include "foundation/helpkeys.h"
#include "foundation/shellhooks.h"
#include "shell/options/optionsdlg_win.h"
#include "shell/options/uiopts.h"
#include "shell/base/wintools_win.h"
#include "resources/options_ids.h"

namespace {

// Moves the options between the controls and UserInterfaceSettings. SetupWindow fills the controls
// and remembers the one value that needs a restart; CmOk gathers them again and hands them to
// ApplyUserInterfaceOptions, which does the checking and storing.
class UserInterfaceOptionsDialog : public OptionsDialog {
public:
    explicit UserInterfaceOptionsDialog(HWND parent) : OptionsDialog(parent, "USERINTERFACEOPTIONS") {
        HandleColorList(IDC_UI_BACKGROUND);
        OnCommand(IDC_HELP_BUTTON, [] { ShowHelpTopic(helpkey::kUserInterfaceOptions); });
        OnCommand(IDOK, [this] { CmOk(); });
    }

protected:
    void SetupWindow() override {
        OptionsDialog::SetupWindow();
        UserInterfaceSettings s = ReadUserInterfaceSettings();
        for (int i = 0; i < 4; ++i)
            SetItemText(IDC_UI_GRID0 + i, s.grid[i]);
        CheckDlgButton(hwnd_, IDC_UI_SHOW_GRID, s.showGrid ? BST_CHECKED : BST_UNCHECKED);
        SetItemText(IDC_UI_UNDO, s.undoLevels);
        FillColorList(Item(IDC_UI_BACKGROUND));
        // The list has to be filled before an entry can be selected. The stored colour need not be
        // among the entries, and OK stores the selected entry's colour.
        SelectNearestColor(Item(IDC_UI_BACKGROUND), s.background);
        CheckDlgButton(hwnd_, IDC_UI_STRICT_Z, s.strictZOrder ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(hwnd_, IDC_UI_CLOSE_CHILD, s.closeChildWindows ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(hwnd_, IDC_UI_SIXTEEN, s.sixteenColorBug ? BST_CHECKED : BST_UNCHECKED);
        // Kept because the restart message depends on the change since opening, not on the
        // checkbox alone.
        sixteenAtSetup_ = s.sixteenColorBug;
    }

private:
    void CmOk() {
        UserInterfaceSettings s;
        for (int i = 0; i < 4; ++i)
            s.grid[i] = GetItemText(IDC_UI_GRID0 + i, 64);
        s.showGrid = IsDlgButtonChecked(hwnd_, IDC_UI_SHOW_GRID) == BST_CHECKED;
        s.undoLevels = GetItemText(IDC_UI_UNDO, 64);
        // CB_GETCURSEL gives a negative value when nothing is selected. The fallback colour 0 on
        // the next line is then ignored, as hasColor is false, and the default background stays as
        // it was.
        s.hasColor = SendMessageA(Item(IDC_UI_BACKGROUND), CB_GETCURSEL, 0, 0) >= 0;
        s.background = SelectedColor(Item(IDC_UI_BACKGROUND), 0);
        s.strictZOrder = IsDlgButtonChecked(hwnd_, IDC_UI_STRICT_Z) == BST_CHECKED;
        s.closeChildWindows = IsDlgButtonChecked(hwnd_, IDC_UI_CLOSE_CHILD) == BST_CHECKED;
        s.sixteenColorBug = IsDlgButtonChecked(hwnd_, IDC_UI_SIXTEEN) == BST_CHECKED;
        // Runs before EndModal because it marks fields in this dialog and uses the window as owner
        // of the restart message. There is no result to test: the dialog closes even if a field
        // was marked.
        ApplyUserInterfaceOptions(hwnd_, s, sixteenAtSetup_, [this](int id) { MarkInvalidField(id); });
        EndModal(IDOK);
    }

    bool sixteenAtSetup_ = false;
};

}  // namespace

// True means that OK was pressed, not that every field was valid.
bool RunUserInterfaceOptionsDialog(ParentWindow parent) {
    UserInterfaceOptionsDialog d(parent ? static_cast<HWND>(parent) : GetMainWindowHandle());
    return d.Execute() == IDOK;
}
