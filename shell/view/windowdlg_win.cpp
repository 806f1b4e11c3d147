/*
 * Lets the user edit a record of six flags through six buttons. SetupWindow copies the record into
 * the buttons and OK copies them back, both by index through kButtons and Field, whose orders must
 * agree. Leaving by another way than OK does not write to the record.
 */
#include "shell/view/windowdlg_win.h"

#include "foundation/helpkeys.h"
#include "foundation/shellhooks.h"
#include "resources/dialog_ids.h"
#include "shell/base/wintools_win.h"

namespace {
const int kButtons[6] = {IDC_WINDOW_AUTOMATIC,    IDC_WINDOW_REMEMBERS, IDC_WINDOW_FIXED,
                         IDC_WINDOW_NOT_SIZEABLE, IDC_WINDOW_SIZEABLE,  IDC_WINDOW_SIZE_NOW};
// i runs from 0 to 5; index 3, for one, pairs IDC_WINDOW_NOT_SIZEABLE with notSizeable.
int32_t *Field(WindowDialogRecord &r, int i) {
    int32_t *f[6] = {&r.automatic, &r.remembers, &r.fixed, &r.notSizeable, &r.sizeable, &r.sizeNow};
    return f[i];
}
}  // namespace

WindowDialog::WindowDialog(HWND parent, WindowDialogRecord *record)
    : ui::Dialog(parent, "WINDOW_PROPERTIES_DIALOG"), record_(record) {
    OnCommand(IDOK, [this] {
        for (int i = 0; i < 6; ++i)
            *Field(*record_, i) = IsDlgButtonChecked(hwnd_, kButtons[i]) == BST_CHECKED ? 1 : 0;
        EndModal(1);
    });
    OnCommand(IDC_HELP_BUTTON, [] { ShowHelpTopic(helpkey::kWindowProperties); });
}

void WindowDialog::SetupWindow() {
    ui::CenterWindow(hwnd_);
    for (int i = 0; i < 6; ++i)
        CheckDlgButton(hwnd_, kButtons[i], *Field(*record_, i) ? BST_CHECKED : BST_UNCHECKED);
}

int RunWindowPropertiesDialog(HWND owner, WindowDialogRecord &record) {
    WindowDialog dialog(owner, &record);
    return static_cast<int>(dialog.Execute());
}
