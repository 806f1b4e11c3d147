// The operator privileges dialog on its template AUTHORIZATION_DIALOG.
#include <windows.h>

#include "resources/dialog_ids.h"
#include "shell/users/authdlg.h"
#include "foundation/helpkeys.h"
#include "foundation/shellhooks.h"
#include "shell/base/wintools_win.h"
#include "resources/users_ids.h"
#include "ui/dialog_win.h"

namespace {

// Shows the mask as check boxes and writes it back on OK. SetupWindow fills the boxes through
// TicksFromMask and the OK handler reads them through MaskFromTicks, so both rely on the order of
// OperatorBitTable.
class AuthorizationDialog : public ui::Dialog {
public:
    AuthorizationDialog(HWND parent, uint32_t *mask) : ui::Dialog(parent, "AUTHORIZATION_DIALOG"), mask_(mask) {
        OnCommand(IDC_HELP_BUTTON, [] { ShowHelpTopic(helpkey::kOperatorPrivileges); });
        OnCommand(IDOK, [this] {
            bool ticks[kOperatorBitRows];
            // The boxes are read before EndModal, while the window and its controls still exist.
            for (int i = 0; i < kOperatorBitRows; ++i)
                ticks[i] = IsDlgButtonChecked(hwnd_, OperatorBitTable()[i].box) == BST_CHECKED;
            *mask_ = MaskFromTicks(ticks);
            EndModal(IDOK);
        });
    }

protected:
    void SetupWindow() override {
        CenterWindow(hwnd_);
        bool ticks[kOperatorBitRows];
        TicksFromMask(*mask_, ticks);
        for (int i = 0; i < kOperatorBitRows; ++i) {
            const OperatorBitRow &row = OperatorBitTable()[i];
            // The label comes from the same row as the bit, so the text beside a box matches the
            // privilege it sets.
            SetItemText(row.box, row.text);
            CheckDlgButton(hwnd_, row.box, ticks[i] ? BST_CHECKED : BST_UNCHECKED);
        }
    }

private:
    uint32_t *mask_;
};

}  // namespace

bool RunAuthorizationDialog(ParentWindow parent, uint32_t *mask) {
    if (!mask)
        return false;
    // The dialog works on a copy, which reaches the caller's mask after OK and is dropped on a
    // cancel.
    uint32_t edited = *mask;
    AuthorizationDialog d(parent ? static_cast<HWND>(parent) : GetMainWindowHandle(), &edited);
    if (d.Execute() != IDOK)
        return false;
    *mask = edited;
    return true;
}
