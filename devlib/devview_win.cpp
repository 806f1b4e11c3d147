// The wait cursor and message boxes of the device-menu commands.
#include <memory>
#include <vector>

#include "devlib/devview.h"
#include "document/view.h"
#include "foundation/pmdialog_win.h"
#include "qv/msgbox_win.h"

namespace {

class WinDevlibUi : public DevlibUi {
public:
    void WaitCursor() override { cursors_.push_back(std::make_unique<QvcursorWait>()); }
    void RestoreCursor() override {
        if (!cursors_.empty())
            cursors_.pop_back();
    }
    bool AskYesNo(QvView *view, const std::string &title, const std::string &text) override {
        return InvokeMessageBox(OwnerOf(view), MB_YESNO | MB_ICONQUESTION, title.c_str(), text.c_str()) == IDYES;
    }
    void ShowMessage(QvView *view, const std::string &title, const std::string &text, bool warning) override {
        InvokeMessageBox(OwnerOf(view), MB_OK | (warning ? MB_ICONEXCLAMATION : MB_ICONINFORMATION), title.c_str(),
                         text.c_str());
    }

private:
    // The view's window, else the shared library's rule (the main window).
    static HWND OwnerOf(QvView *view) {
        HWND window = view ? static_cast<HWND>(view->GetWindowHandle()) : nullptr;
        return GetOwnerWindow(window);
    }
    std::vector<std::unique_ptr<QvcursorWait>> cursors_;
};

}  // namespace

DevlibUi &PlatformDevlibUi() {
    static WinDevlibUi ui;
    return ui;
}
