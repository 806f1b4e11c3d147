// Without windows the commands show nothing; a question is answered No.
#include "devlib/devview.h"

namespace {

class SilentDevlibUi : public DevlibUi {
public:
    void WaitCursor() override {}
    void RestoreCursor() override {}
    bool AskYesNo(QvView *, const std::string &, const std::string &) override { return false; }
    void ShowMessage(QvView *, const std::string &, const std::string &, bool) override {}
};

}  // namespace

DevlibUi &PlatformDevlibUi() {
    static SilentDevlibUi ui;
    return ui;
}
