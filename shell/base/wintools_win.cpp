#include "shell/base/wintools_win.h"

#include <string>

#include "foundation/helpwin_win.h"
#include "foundation/shellhooks.h"
#include "qv/edition.h"
#include "qv/msgbox_win.h"
#include "qv/profile.h"
#include "ui/mdi_win.h"
#include "ui/window_win.h"

namespace {
HWND FrameHandle() {
    ui::MdiFrame *f = ui::GetMainFrame();
    return f ? f->Handle() : nullptr;
}

// A dialog the frame owns is the frame's as much as a child is: a box raised from it must be
// modal to it, or the box's end enables the frame under a dialog that is still up.
bool InFramesWindows(HWND main, HWND w) {
    if (IsChild(main, w))
        return true;
    for (HWND o = GetWindow(GetAncestor(w, GA_ROOT), GW_OWNER); o; o = GetWindow(o, GW_OWNER))
        if (o == main)
            return true;
    return false;
}

}  // namespace

void CenterWindow(HWND window) { ui::CenterWindow(window); }

HWND ChooseMessageBoxOwner(HWND owner) {
    if (owner)
        return owner;
    HWND main = GetMainWindowHandle();
    HWND focus = GetFocus();
    return main && focus && InFramesWindows(main, focus) ? focus : main;
}

int ShellMessageBox(HWND owner, const char *text, const char *title, UINT flags) {
    return InvokeMessageBox(ChooseMessageBoxOwner(owner), flags, title ? title : GetProductLineName(),
                            text ? text : "");
}

bool OpenHelpFileAtKeyword(HWND frame, const char *keyword) {
    std::string error;
    if (OpenHelp(frame, GetModuleDirectory() + "rt450.hlp", HelpRequest::PartialKey, keyword ? keyword : "", &error))
        return true;
    std::string text = error + " The help topic \"" + std::string(keyword ? keyword : "") + "\" cannot be shown.";
    ShowMessageBox(nullptr, text.c_str(), nullptr, MB_OK | MB_ICONINFORMATION);
    return false;
}


void CloseMainWindow() {
    if (HWND frame = FrameHandle())
        PostMessageA(frame, WM_CLOSE, 0, 0);
}
