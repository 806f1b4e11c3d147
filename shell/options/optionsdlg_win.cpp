/*
 * Centres an options dialog and gives it checked number fields and owner-drawn colour lists.
 */
#include "shell/options/optionsdlg_win.h"

#include "shell/base/beep.h"
#include "shell/base/colorlist_win.h"
#include "shell/options/sndopts.h"
#include "shell/base/wintools_win.h"

OptionsDialog::OptionsDialog(HWND parent, const char *templateName) : ui::Dialog(parent, templateName) {}

void OptionsDialog::SetupWindow() { CenterWindow(hwnd_); }

bool OptionsDialog::GetUnsignedField(int id, uint32_t *value) {
    if (ParseUnsignedText(GetItemText(id, 64), value))
        return true;
    MarkInvalidField(id);
    return false;
}

void OptionsDialog::MarkInvalidField(int id) {
    ShellBeep();
    HWND c = Item(id);
    if (!c)
        return;
    SetFocus(c);
    // An edit control answers the first message and a combo box the second; each ignores the
    // other, so the kind need not be known.
    SendMessageA(c, EM_SETSEL, 0, -1);
    SendMessageA(c, CB_SETEDITSEL, 0, MAKELPARAM(0, -1));
}

// Call before the dialog's window exists: a fixed-height owner-drawn list asks for its item height
// while it is created, ahead of WM_INITDIALOG.
void OptionsDialog::HandleColorList(int id) {
    On(WM_MEASUREITEM, [id](ui::Message &m) {
        auto *mi = reinterpret_cast<MEASUREITEMSTRUCT *>(m.lParam);
        if (static_cast<int>(mi->CtlID) != id)
            return false;
        mi->itemHeight = 14;
        m.result = TRUE;
        return true;
    });
    On(WM_DRAWITEM, [id](ui::Message &m) {
        auto *di = reinterpret_cast<DRAWITEMSTRUCT *>(m.lParam);
        if (static_cast<int>(di->CtlID) != id)
            return false;
        DrawColorItem(*di);
        m.result = TRUE;
        return true;
    });
}
