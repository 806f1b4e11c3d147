// Without windows a run shows nothing and is never cancelled.
#include "devlib/autodef.h"

namespace {

class SilentAutoDefineUi : public AutoDefineUi {
public:
    void OpenCancelWindow(QvView &) override {}
    bool Cancelled() override { return false; }
    void CloseCancelWindow() override {}
    void Beep() override {}
};

}  // namespace

AutoDefineUi &PlatformAutoDefineUi() {
    static SilentAutoDefineUi ui;
    return ui;
}
