// Without windows a load or save shows nothing; failures are still reported by the results.
#include "document/qvwfile.h"

namespace {

class SilentViewFileUi : public ViewFileUi {
public:
    void WaitCursor() override {}
    void RestoreCursor() override {}
    void OpenCancelWindow(const std::string &, const std::string &) override {}
    bool CancelWindowCancelled() override { return false; }
    void CloseCancelWindow() override {}
    void ShowFailure(const std::string &, const std::string &) override {}
};

}  // namespace

ViewFileUi &PlatformViewFileUi() {
    static SilentViewFileUi ui;
    return ui;
}
