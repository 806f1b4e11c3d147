/*
 * Runs the windows of the define and remove dialogs and offers both through one DeviceDialogs
 * object. The constructor stores the initial names, SetupWindow fills the lists from them, and
 * later ReadFields moves the box texts back into the names. FillDevices works from the names and
 * not from the boxes, so a handler has to read the fields first. The outcome reaches the caller
 * through the int behind `result_`.
 */
#include "devlib/devdialog_win.h"

#include <memory>

#include "devlib/devdefine_win.h"
#include "devlib/devremove_win.h"
#include "devlib/devview.h"
#include "document/view.h"
#include "foundation/pmdialog_win.h"
#include "foundation/shellhooks.h"
#include "qv/appctx_win.h"
#include "resources/dialog_ids.h"

QvdeviceDialog::QvdeviceDialog(HWND parent, const char *templateName, const char *helpKeyword,
                               const QvdevicePath &initial, int *result)
    : ui::Dialog(parent, templateName), result_(result) {
    // The names are set before the window exists, because SetupWindow fills the lists and selects
    // entries by them.
    library = initial.library;
    category = initial.category;
    device = initial.device;
    *result_ = 0;
    std::string keyword = helpKeyword;
    OnCommand(IDC_HELP_BUTTON, [keyword] { ShowHelpTopic(keyword.c_str()); });
}

void QvdeviceDialog::SetupWindow() {
    ui::CenterWindow(hwnd_);
    // Visible while the lists fill.
    ShowWindow(hwnd_, SW_SHOW);
    // Paints at once; otherwise the window would stay unpainted until the disk scans below are
    // over.
    UpdateWindow(hwnd_);
    QvcursorWait wait;
    FillLibraries();
    FillCategories();
    FillDevices();
}

void QvdeviceDialog::FillDevices() {
    FillList(IDC_DEVICE_NAME, DeviceDisplayNames(*this));
    // Emptying the list also clears the edit field, so the name is put back afterwards.
    SetComboText(IDC_DEVICE_NAME, device);
}

void QvdeviceDialog::ReadFields(int selecting) {
    std::string *fields[] = {&library, &category, &device};
    for (int i = 0; i < 3; ++i) {
        // Relies on the ids of the library, category and device boxes being consecutive, in the
        // order of `fields`.
        const int id = IDC_DEVICE_LIBRARY + i;
        HWND box = Item(id);
        LRESULT chosen = id == selecting ? SendMessageA(box, CB_GETCURSEL, 0, 0) : CB_ERR;
        // The limit leaves room for the closing null: an entry of 255 characters fits the buffer,
        // one of 256 is read from the edit field instead.
        if (chosen != CB_ERR && SendMessageA(box, CB_GETLBTEXTLEN, chosen, 0) < 256) {
            char text[256] = {};
            SendMessageA(box, CB_GETLBTEXT, chosen, reinterpret_cast<LPARAM>(text));
            *fields[i] = text;
        } else {
            *fields[i] = GetItemText(id, 256);
        }
    }
}

void QvdeviceDialog::SetComboText(int id, const std::string &text) {
    HWND box = Item(id);
    // A combo box without an edit field answers CB_ERR here, and the text must then be selected
    // from its list.
    if (SendMessageA(box, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str())) != CB_ERR)
        return;
    // An empty name chooses nothing rather than the first entry.
    if (text.empty() || SendMessageA(box, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                                     reinterpret_cast<LPARAM>(text.c_str())) == CB_ERR)
        SendMessageA(box, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
}

void QvdeviceDialog::FillList(int id, const std::vector<std::string> &entries) {
    HWND box = Item(id);
    SendMessageA(box, CB_RESETCONTENT, 0, 0);
    for (const std::string &entry : entries)
        SendMessageA(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.c_str()));
}

void QvdeviceDialog::OnComboNotify(int id, int code, std::function<void()> handler) {
    // `id` and `code` are captured by value, since the handler runs long after the caller's
    // variables are gone.
    On(WM_COMMAND, [id, code, handler](ui::Message &m) {
        if (m.CommandId() != id || m.NotifyCode() != code)
            return false;
        handler();
        return true;
    });
}

void QvdeviceDialog::Report(const QvdeviceError &error, const char *title, const std::string &text) {
    if (error.message.empty())
        return;
    // The focus moves before the box opens, so the user is back in the field at fault when it
    // closes.
    if (error.focus)
        SetFocus(Item(error.focus));
    ShowMessageBox(hwnd_, text.c_str(), title, MB_OK | MB_ICONEXCLAMATION);
}

bool QvdeviceDialog::Ask(const std::string &title, const std::string &text) {
    return ShowMessageBox(hwnd_, text.c_str(), title.c_str(), MB_YESNO | MB_ICONQUESTION) == IDYES;
}

namespace {

// The view's window owns the dialogs; the main window when the view has none.
HWND OwnerOf(const QvView &view) {
    HWND window = static_cast<HWND>(view.GetWindowHandle());
    return window ? window : GetMainWindowHandle();
}

class WinDeviceDialogs : public DeviceDialogs {
public:
    bool DefineDevice(QvView &owner, const QvdevicePath &defaultPath, QvView &device) override {
        // The dialog writes through this pointer, so the variable is declared first and outlives
        // the dialog. It stays 0 when the user leaves without a device being written.
        int written = 0;
        QvdefineDeviceDialog dialog(OwnerOf(owner), defaultPath, &device, &written);
        dialog.Execute();
        return written != 0;
    }
    bool RemoveDevice(QvView &owner, const QvdevicePath &defaultPath) override {
        int removed = 0;
        QvremoveDeviceDialog dialog(OwnerOf(owner), defaultPath, &removed);
        dialog.Execute();
        return removed != 0;
    }
};

// Holds no state of its own, so one instance serves all callers.
WinDeviceDialogs g_dialogs;

}  // namespace

DeviceDialogs &PlatformDeviceDialogs() { return g_dialogs; }
