// The user-interface options dialog on its template USERINTERFACEOPTIONS.
#include <windows.h>

#include "shell/base/colorlist_win.h"
#include "foundation/helpkeys.h"
#include "foundation/shellhooks.h"
#include "shell/options/optionsdlg_win.h"
#include "shell/options/uiopts.h"
#include "shell/base/wintools_win.h"

namespace {

enum { IDC_SHOWGRID = 106, IDC_UNDO = 107, IDC_BACKGROUND = 108, IDC_CLOSECHILD = 109, IDC_STRICTZ = 110,
       IDC_SIXTEEN = 111 };

class UserInterfaceOptionsDialog : public OptionsDialog {
public:
    explicit UserInterfaceOptionsDialog(HWND parent) : OptionsDialog(parent, "USERINTERFACEOPTIONS") {
        HandleColorList(IDC_BACKGROUND);
        OnCommand(9, [] { ShowHelpTopic(helpkey::kUserInterfaceOptions); });
        OnCommand(IDOK, [this] { CmOk(); });
    }

protected:
    void SetupWindow() override {
        OptionsDialog::SetupWindow();
        UserInterfaceSettings s = ReadUserInterfaceSettings();
        for (int i = 0; i < 4; ++i)
            SetItemText(102 + i, s.grid[i]);
        CheckDlgButton(hwnd_, IDC_SHOWGRID, s.showGrid ? BST_CHECKED : BST_UNCHECKED);
        SetItemText(IDC_UNDO, s.undoLevels);
        FillColorList(Item(IDC_BACKGROUND));
        SelectNearestColor(Item(IDC_BACKGROUND), s.background);
        CheckDlgButton(hwnd_, IDC_STRICTZ, s.strictZOrder ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(hwnd_, IDC_CLOSECHILD, s.closeChildWindows ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(hwnd_, IDC_SIXTEEN, s.sixteenColorBug ? BST_CHECKED : BST_UNCHECKED);
        sixteenAtSetup_ = s.sixteenColorBug;
    }

private:
    void CmOk() {
        UserInterfaceSettings s;
        for (int i = 0; i < 4; ++i)
            s.grid[i] = GetItemText(102 + i, 64);
        s.showGrid = IsDlgButtonChecked(hwnd_, IDC_SHOWGRID) == BST_CHECKED;
        s.undoLevels = GetItemText(IDC_UNDO, 64);
        s.hasColor = SendMessageA(Item(IDC_BACKGROUND), CB_GETCURSEL, 0, 0) >= 0;
        s.background = SelectedColor(Item(IDC_BACKGROUND), 0);
        s.strictZOrder = IsDlgButtonChecked(hwnd_, IDC_STRICTZ) == BST_CHECKED;
        s.closeChildWindows = IsDlgButtonChecked(hwnd_, IDC_CLOSECHILD) == BST_CHECKED;
        s.sixteenColorBug = IsDlgButtonChecked(hwnd_, IDC_SIXTEEN) == BST_CHECKED;
        ApplyUserInterfaceOptions(hwnd_, s, sixteenAtSetup_, [this](int id) { MarkInvalidField(id); });
        EndModal(IDOK);
    }

    bool sixteenAtSetup_ = false;
};

}  // namespace

bool RunUserInterfaceOptionsDialog(ParentWindow parent) {
    UserInterfaceOptionsDialog d(parent ? static_cast<HWND>(parent) : GetMainWindowHandle());
    return d.Execute() == IDOK;
}
