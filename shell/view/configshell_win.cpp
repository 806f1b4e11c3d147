/*
 * Answers the configuration code's requests to the user interface: new view windows are made as
 * MDI children, messages and questions appear in message boxes without an owner window, and wait
 * cursors nest on a stack. The free functions need only window handles; one acts at once, the
 * other through the message queue.
 */
#include "shell/view/configshell_win.h"

#include <vector>

#include "foundation/shellhooks.h"
#include "shell/frame/frame_win.h"
#include "shell/view/viewwindow_win.h"
#include "ui/mdi_win.h"

namespace {

class FrameConfigShell : public QvConfigShell {
public:
    bool HasFrameWindow() override { return GetFrameWindow() && GetFrameWindow()->Handle(); }
    std::unique_ptr<QvConfigWindow> CreateViewWindow(QvConfig &config, QvView &view) override {
        return MakeMDIChildWindow(config, view);
    }
    // SetCursor returns the cursor it replaces, so nested waits unwind in reverse order; a restore
    // with no wait before it does nothing.
    void WaitCursor() override { cursors_.push_back(SetCursor(LoadCursor(nullptr, IDC_WAIT))); }
    void RestoreCursor() override {
        if (cursors_.empty())
            return;
        SetCursor(cursors_.back());
        cursors_.pop_back();
    }
    void ShowMessage(QvConfigWindow *, const std::string &title, const std::string &text) override {
        ShowMessageBox(nullptr, text.c_str(), title.c_str(), MB_OK | MB_ICONEXCLAMATION);
    }
    bool AskYesNo(QvConfigWindow *, const std::string &title, const std::string &text) override {
        return ShowMessageBox(nullptr, text.c_str(), title.c_str(), MB_YESNO | MB_ICONQUESTION) == IDYES;
    }

private:
    std::vector<HCURSOR> cursors_;
};

}  // namespace

void BringViewWindowForward(HWND window, HWND client) {
    if (!window)
        return;
    if (IsIconic(window))
        ShowWindow(window, SW_RESTORE);
    if (client)
        SendMessageA(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(window), 0);
}

void RequestViewWindowClose(HWND window) {
    // Posted, not sent, so the caller returns before the window starts to close.
    if (window)
        PostMessageA(window, WM_CLOSE, 0, 0);
}

QvConfigShell &GetFrameConfigShell() {
    static FrameConfigShell shell;
    return shell;
}
