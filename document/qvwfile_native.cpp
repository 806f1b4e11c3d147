// Without windows a load or save shows nothing: the native tools that load and save views
// (samplegen, helpgen, devgen, the benchmarks, the fuzz targets) need it silent, and failures
// are still reported by the results.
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
