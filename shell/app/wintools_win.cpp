/*
 * Serves code that needs the main window but does not hold it: it picks owners for message boxes,
 * opens help and asks the frame to close. Help and closing go through FrameHandle and do nothing
 * without a frame, whereas message boxes use GetMainWindowHandle.
 */
#include "shell/app/wintools_win.h"

#include <string>

#include "foundation/shellhooks.h"
#include "qv/edition.h"
#include "qv/msgbox_win.h"
#include "qv/profile.h"
#include "ui/mdi_win.h"
#include "ui/window_win.h"

namespace {
// Never null: SetHelpKeywordHandler turns null into the default, so ShowHelp calls it unchecked.
HelpKeywordHandler g_helpKeyword = OpenHelpFileAtKeyword;

HWND FrameHandle() {
    ui::MdiFrame *f = ui::GetMainFrame();
    return f ? f->Handle() : nullptr;
}
}  // namespace

void CenterWindow(HWND window) { ui::CenterWindow(window); }

HWND ChooseMessageBoxOwner(HWND owner) {
    if (owner)
        return owner;
    HWND main = GetMainWindowHandle();
    HWND focus = GetFocus();
    // A focused window inside the main window becomes the owner; focus elsewhere, or none, gives
    // the main window, which may itself be null.
    return main && focus && IsChild(main, focus) ? focus : main;
}

int ShellMessageBox(HWND owner, const char *text, const char *title, UINT flags) {
    return InvokeMessageBox(ChooseMessageBoxOwner(owner), flags, title ? title : GetProductLineName(),
                            text ? text : "");
}

void SetHelpKeywordHandler(HelpKeywordHandler handler) { g_helpKeyword = handler ? handler : OpenHelpFileAtKeyword; }

void OpenHelpFileAtKeyword(HWND frame, const char *keyword) {
    std::string path = GetModuleDirectory() + "rt450.hlp";
    DWORD a = GetFileAttributesA(path.c_str());
    // A directory with the help file's name counts as missing too.
    if (a == INVALID_FILE_ATTRIBUTES || (a & FILE_ATTRIBUTE_DIRECTORY)) {
        std::string text = "The help file " + path + " is missing, so the help topic \"" +
                           std::string(keyword ? keyword : "") + "\" cannot be shown.";
        ShowMessageBox(nullptr, text.c_str(), nullptr, MB_OK | MB_ICONINFORMATION);
        return;
    }
    WinHelpA(frame, path.c_str(), HELP_PARTIALKEY, reinterpret_cast<ULONG_PTR>(keyword ? keyword : ""));
}

void ShowHelp(const char *keyword) {
    if (HWND frame = FrameHandle())
        g_helpKeyword(frame, keyword ? keyword : "");
}

void CloseMainWindow() {
    if (HWND frame = FrameHandle())
        PostMessageA(frame, WM_CLOSE, 0, 0);
}
