/*
 * Shows message boxes with a title and an owner filled in when the caller gives none. Each Show
 * function takes the title from the owner as it was passed, and only then lets the main window
 * stand in for a null owner; all end in InvokeMessageBox. The two error variants beep first and
 * add the exclamation icon to the caller's flags.
 */
#include "qv/msgbox_win.h"

#include "qv/appctx_win.h"
#include "qv/busy.h"
#include "qv/edition.h"
#include "qv/facts.h"
#include "qv/qverror.h"

// Platform-free code asks and answers the boxes in these names.
static_assert(kMbOk == MB_OK && kMbYesNoCancel == MB_YESNOCANCEL && kMbYesNo == MB_YESNO &&
              kMbRetryCancel == MB_RETRYCANCEL && kMbIconStop == MB_ICONSTOP &&
              kMbIconQuestion == MB_ICONQUESTION && kMbIconExclamation == MB_ICONEXCLAMATION &&
              kMbIconInformation == MB_ICONINFORMATION && kMbTaskModal == MB_TASKMODAL);
static_assert(kIdOk == IDOK && kIdCancel == IDCANCEL && kIdRetry == IDRETRY && kIdYes == IDYES && kIdNo == IDNO);

int InvokeMessageBox(HWND owner, UINT flags, const char *title, const char *text) {
    // Lives until the box is answered, because MessageBoxA returns only then.
    BusyScope busy;
    return MessageBoxA(owner, text, title, flags);
}

HWND GetOwnerWindow(HWND owner) { return owner ? owner : GetMainWindowHandle(); }

std::string GetMessageTitle(HWND owner, const char *fallback) {
    if (!owner)
        return GetProductLineString();
    // Holds 63 characters and the terminator, so a longer caption is cut; n does not count the
    // terminator.
    char caption[64];
    int n = GetWindowTextA(owner, caption, sizeof caption);
    return n > 0 ? std::string(caption, n) : std::string(fallback);
}

int ShowTextBox(const std::string &text, HWND owner, UINT flags) {
    std::string title = GetMessageTitle(owner, "Weird Scene");
    return InvokeMessageBox(GetOwnerWindow(owner), flags, title.c_str(), text.c_str());
}

int ShowErrorBox(int32_t code, HWND owner, UINT flags) {
    MessageBeep(MB_ICONEXCLAMATION);
    std::string title = GetMessageTitle(owner, "Weird Scene");
    // Pass button flags here, not another icon: the icon values share bits, so 0x40 | 0x30 would
    // give 0x70, which is neither icon.
    return InvokeMessageBox(GetOwnerWindow(owner), flags | MB_ICONEXCLAMATION, title.c_str(),
                            GetErrorText(code).c_str());
}

int ShowXmsgBox(const Qvxmsg &e, HWND owner, UINT flags) {
    MessageBeep(MB_ICONEXCLAMATION);
    std::string title = GetMessageTitle(owner, "Weird Scene");
    return InvokeMessageBox(GetOwnerWindow(owner), flags | MB_ICONEXCLAMATION, title.c_str(), e.text.c_str());
}
