/*
 * Puts the engine layer's questions and warnings on screen as Windows boxes. PlatformEngineUi
 * hands out one shared object; its methods look up the configuration's window as owner, run a
 * message box or the hardware failure dialog until the user closes it, and return the answer as a
 * plain value: true for Yes, or the id the dialog ended with.
 */
#include "engine/hwfaildlg_win.h"

#include "document/config.h"
#include "engine/cfgdpu.h"
#include "foundation/helpkeys.h"
#include "foundation/shellhooks.h"
#include "qv/msgbox_win.h"
#include "resources/dialog_ids.h"

HardwareFailDialog::HardwareFailDialog(HWND owner, const std::string &text)
    : ui::Dialog(owner, "HARDWAREFAILDIALOG"), text_(text) {
    OnCommand(IDC_HWFAIL_RECOMPILE, [this] { EndModal(IDC_HWFAIL_RECOMPILE); });
    OnCommand(IDCANCEL, [this] { EndModal(IDCANCEL); });
    // Unlike the other two buttons, help leaves the dialog open.
    OnCommand(IDC_HELP_BUTTON, [] { ShowHelpTopic(helpkey::kHardwareFailure); });
}

void HardwareFailDialog::SetupWindow() {
    ui::Dialog::SetupWindow();
    SetItemText(IDC_HWFAIL_TEXT, text_);
}

HWND ConfigWindowHandle(const QvConfig &config) {
    QvConfigWindow *window = config.GetWindow();
    return window ? static_cast<HWND>(window->GetHandle()) : nullptr;
}

namespace {

class WinEngineUi : public EngineUi {
public:
    bool AskBreakLock(QvConfig &config, const std::string &caption, const std::string &text) override {
        // The second button is the default, so a bare Enter answers No and leaves the lock alone.
        return ShowMessageBox(ConfigWindowHandle(config), text.c_str(), caption.c_str(),
                              MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
    }
    void ShowNotLocked(QvConfig &config, const std::string &caption, const std::string &text) override {
        ShowMessageBox(ConfigWindowHandle(config), text.c_str(), caption.c_str(), MB_OK | MB_ICONEXCLAMATION);
    }
    int RunHardwareFailDialog(QvConfig &config, const std::string &text) override {
        HWND owner = ConfigWindowHandle(config);
        HardwareFailDialog dialog(owner ? owner : GetOwnerWindow(nullptr), text);
        return static_cast<int>(dialog.Execute());
    }
};

}  // namespace

EngineUi &PlatformEngineUi() {
    static WinEngineUi ui;
    return ui;
}
