// The cancel window of an Auto Define run and the beep of its failure report.
#include <memory>

#include "devlib/autodef.h"
#include "document/view.h"
#include "foundation/pmdialog_win.h"

namespace {

class WinAutoDefineUi : public AutoDefineUi {
public:
    // Owned by the view's window (the frame when it has none); it keeps the main window
    // disabled while it is open.
    void OpenCancelWindow(QvView &view) override {
        window_ = std::make_unique<QvcancelWindow>(static_cast<HWND>(view.GetWindowHandle()), 0, "Please Wait",
                                                   "Auto defining devices");
    }
    bool Cancelled() override { return window_ && window_->WasCancelled(); }
    void CloseCancelWindow() override {
        if (window_)
            window_->Destroy();
        window_.reset();
    }
    void Beep() override { MessageBeep(MB_OK); }

private:
    std::unique_ptr<QvcancelWindow> window_;
};

}  // namespace

AutoDefineUi &PlatformAutoDefineUi() {
    static WinAutoDefineUi ui;
    return ui;
}
