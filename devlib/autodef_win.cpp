// The cancel window of an Auto Define run and the beep of its failure report.
#include <memory>

#include "devlib/autodef.h"
#include "foundation/pmdialog_win.h"

namespace {

class WinAutoDefineUi : public AutoDefineUi {
public:
    // Owned by the main window, which it keeps disabled while it is open.
    void OpenCancelWindow(QvView &) override {
        window_ = std::make_unique<QvcancelWindow>(nullptr, 0, "Please Wait", "Auto defining devices");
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
