/*
 * Makes windows from dialog templates, modeless through Create or modal through Execute, and runs
 * both on DialogProc. Creating() points to the object while its window is being made, and
 * DialogProc gets the object for each message from Bind. Modeless handles sit in one shared list,
 * entered by Create and taken out at WM_DESTROY or by the destructor. The flag modal_ decides how
 * a dialog closes, so it is set before the window exists.
 */
#include "ui/dialog_win.h"

#include <algorithm>

#include "qv/appctx_win.h"
#include "qv/busy.h"

namespace ui {

namespace {
std::vector<HWND> &Modeless() {
    static std::vector<HWND> list;
    return list;
}
}  // namespace

const std::vector<HWND> &Dialog::ModelessDialogs() { return Modeless(); }

Dialog::Dialog(HWND parent, const char *templateName) : Window(parent), template_(templateName ? templateName : "") {
    // The dialog manager turns Escape and the close box into IDCANCEL.
    On(WM_CLOSE, [this](Message &) {
        SendMessageA(hwnd_, WM_COMMAND, IDCANCEL, 0);
        return true;
    });
    // A modal dialog has to close through EndDialog, which lets DialogBoxParamA return;
    // DestroyWindow serves modeless ones.
    OnCommand(IDOK, [this] { modal_ ? EndModal(IDOK) : Destroy(); });
    OnCommand(IDCANCEL, [this] { modal_ ? EndModal(IDCANCEL) : Destroy(); });
}

Dialog::~Dialog() {
    if (hwnd_) {
        HWND h = hwnd_;
        // The handle leaves the list by hand here, because DialogProc does that only for a window
        // still bound to an object.
        Detach();
        auto &list = Modeless();
        list.erase(std::remove(list.begin(), list.end(), h), list.end());
        DestroyWindow(h);
    }
}

bool Dialog::Create() {
    if (hwnd_)
        return true;
    modal_ = false;
    Creating() = this;
    HWND h = CreateDialogParamA(GetAppInstance(), template_.c_str(), parent_, DialogProc, 0);
    Creating() = nullptr;
    if (!h)
        return false;
    Modeless().push_back(h);
    return true;
}

INT_PTR Dialog::Execute() {
    // A window that already exists, of either kind, also gives -1.
    if (hwnd_)
        return -1;
    modal_ = true;
    BusyScope busy;
    Creating() = this;
    INT_PTR r = DialogBoxParamA(GetAppInstance(), template_.c_str(), parent_, DialogProc, 0);
    Creating() = nullptr;
    modal_ = false;
    return r;
}

void Dialog::EndModal(INT_PTR code) {
    // EndDialog only marks the dialog as ended; Execute returns after the running handler has
    // finished.
    if (hwnd_ && modal_)
        EndDialog(hwnd_, code);
}

void Dialog::Destroy() {
    if (!hwnd_)
        return;
    if (modal_)
        EndModal(IDCANCEL);
    else
        DestroyWindow(hwnd_);
}

void Dialog::SetItemText(int id, const std::string &text) {
    if (HWND c = Item(id))
        SetWindowTextA(c, text.c_str());
}

std::string Dialog::GetItemText(int id, int maxChars) const {
    HWND c = Item(id);
    if (!c || maxChars <= 0)
        return {};
    std::string s(static_cast<size_t>(maxChars), '\0');
    // The count includes the terminating zero, so maxChars 256 yields at most 255 characters.
    int n = GetWindowTextA(c, &s[0], maxChars);
    s.resize(static_cast<size_t>(n > 0 ? n : 0));
    return s;
}

void Dialog::ShowItem(int id, bool show) {
    if (HWND c = Item(id))
        ShowWindow(c, show ? SW_SHOW : SW_HIDE);
}

void Dialog::EnableItem(int id, bool enable) {
    if (HWND c = Item(id))
        EnableWindow(c, enable);
}

bool Dialog::IsItemVisible(int id) const {
    HWND c = Item(id);
    // Reads the control's own style bit, so a shown control counts as visible even while its
    // dialog is hidden.
    return c && (GetWindowLongA(c, GWL_STYLE) & WS_VISIBLE);
}

bool Dialog::IsItemEnabled(int id) const {
    HWND c = Item(id);
    return c && IsWindowEnabled(c);
}

INT_PTR CALLBACK Dialog::DialogProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    Window *w = Bind(hwnd);
    if (!w)
        return FALSE;
    Message m{hwnd, msg, wp, lp, 0};
    INT_PTR handled = FALSE;
    // No exception may pass through the system code that called this procedure.
    try {
        if (msg == WM_INITDIALOG) {
            HWND before = GetFocus();
            w->SetupWindow();
            // TRUE lets the dialog manager set the focus; not when the setup moved it.
            handled = GetFocus() == before ? TRUE : FALSE;
        } else {
            if (msg == WM_DESTROY) {
                w->CleanupWindow();
                auto &list = Modeless();
                list.erase(std::remove(list.begin(), list.end(), hwnd), list.end());
            }
            if (w->table_.Dispatch(m)) {
                // The return value only says whether the message was handled; its result travels
                // in this window field.
                SetWindowLongPtrA(hwnd, DWLP_MSGRESULT, m.result);
                handled = TRUE;
            }
        }
    } catch (...) {
        ReportException(std::current_exception(), "dialog procedure");
    }
    // The last message a window gets, so the object is released only after the handlers have seen
    // it.
    if (msg == WM_NCDESTROY)
        w->Detach();
    return handled;
}

}  // namespace ui
