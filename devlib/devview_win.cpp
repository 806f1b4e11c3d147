// The wait cursor and message boxes of the device-menu commands.
#include <memory>
#include <vector>

#include "devlib/devview.h"
#include "foundation/pmdialog_win.h"
#include "qv/msgbox_win.h"

namespace {

class WinDevlibUi : public DevlibUi {
public:
    void WaitCursor() override { cursors_.push_back(std::make_unique<QvcursorWait>()); }
    void RestoreCursor() override {
        // A restore without an open wait does nothing, since pop_back on an empty vector is
        // undefined.
        if (!cursors_.empty())
            cursors_.pop_back();
    }
    bool AskYesNo(QvView *, const std::string &title, const std::string &text) override {
        return InvokeMessageBox(GetOwnerWindow(nullptr), MB_YESNO | MB_ICONQUESTION, title.c_str(), text.c_str()) ==
               IDYES;
    }
    void ShowMessage(QvView *, const std::string &title, const std::string &text, bool warning) override {
        InvokeMessageBox(GetOwnerWindow(nullptr), MB_OK | (warning ? MB_ICONEXCLAMATION : MB_ICONINFORMATION),
                         title.c_str(), text.c_str());
    }

private:
    // One entry for each wait still open. When AddDevice and PrepareDeviceMenu both wait there are
    // two, and the first restore drops only the inner one.
    std::vector<std::unique_ptr<QvcursorWait>> cursors_;
};

}  // namespace

DevlibUi &PlatformDevlibUi() {
    // One instance serves every caller, so waits and restores meet on the same stack.
    static WinDevlibUi ui;
    return ui;
}
