// The hourglass, the "Please Wait" box and the failure boxes of view-file loads and saves.
#include <memory>
#include <vector>

#include "document/qvwfile.h"
#include "foundation/pmdialog_win.h"
#include "qv/msgbox_win.h"

namespace {

// Every method copes with being called out of turn: a restore without a wait, or a close without
// an open, finds nothing and does nothing.
class WinViewFileUi : public ViewFileUi {
public:
    void WaitCursor() override { cursors_.push_back(std::make_unique<QvcursorWait>()); }
    // Popping destroys the newest wait object, so after two waits one restore still leaves the
    // first in force.
    void RestoreCursor() override {
        if (!cursors_.empty())
            cursors_.pop_back();
    }
    void OpenCancelWindow(const std::string &caption, const std::string &message) override {
        window_ = std::make_unique<QvcancelWindow>(nullptr, 1, caption, message);
    }
    // False before a window is opened and again after it is closed, because window_ is then null.
    bool CancelWindowCancelled() override { return window_ && window_->WasCancelled(); }
    void CloseCancelWindow() override {
        if (window_)
            window_->Destroy();
        window_.reset();
    }
    void ShowFailure(const std::string &title, const std::string &text) override {
        InvokeMessageBox(GetOwnerWindow(nullptr), MB_OK | MB_ICONEXCLAMATION, title.c_str(), text.c_str());
    }

private:
    // Used as a stack: one entry for each wait not yet restored.
    std::vector<std::unique_ptr<QvcursorWait>> cursors_;
    std::unique_ptr<QvcancelWindow> window_;
};

}  // namespace

ViewFileUi &PlatformViewFileUi() {
    static WinViewFileUi ui;
    return ui;
}
