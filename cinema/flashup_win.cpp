#include "cinema/flashup_win.h"

#include "cinema/serialsv_win.h"
#include "qv/appctx_win.h"
#include "resources/cinema_ids.h"

using namespace flashbtn;

namespace {

// The buttons' waits and the cold-start poll look again after at most this long.
constexpr DWORD kWaitSliceMs = 20;
constexpr DWORD kPollPauseMs = 50;

}  // namespace

FlashUpgradeDialog::FlashUpgradeDialog(HWND parent, CinemaLink *link)
    : QvPMDialog(parent, "FLASHUPGRADEDIALOG"), link_(link) {
    OnCommand(IDC_FLASH_RETRY, [this] { CmRetry(); });
    Create();
}

FlashUpgradeDialog::~FlashUpgradeDialog() = default;

void FlashUpgradeDialog::SetupWindow() {
    QvPMDialog::SetupWindow();
    ShowWindow(hwnd_, SW_SHOW);
    UpdateWindow(hwnd_);
}

void FlashUpgradeDialog::SetText(const std::string &text) { SetItemText(IDC_FLASH_TEXT, text); }

void FlashUpgradeDialog::SetButtons(unsigned mask) {
    if (!hwnd_)
        return;
    struct Button {
        unsigned bit;
        int id;
    };
    // The last enabled in this order becomes the default.
    const Button order[] = {{kCancel, IDCANCEL}, {kRetry, IDC_FLASH_RETRY}, {kContinue, IDOK}};
    int def = 0;
    for (const Button &b : order) {
        bool on = (mask & b.bit) != 0;
        EnableItem(b.id, on);
        if (on)
            def = b.id;
    }
    for (const Button &b : order)
        SendDlgItemMessageA(hwnd_, b.id, BM_SETSTYLE, b.id == def ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
    if (def)
        SendMessageA(hwnd_, DM_SETDEFID, def, 0);
    okPressed = cancelPressed = retryPressed = 0;
    SetFocus(def ? Item(def) : hwnd_);
}

void FlashUpgradeDialog::Nap(DWORD ms) { MsgWaitForMultipleObjects(0, nullptr, FALSE, ms, QS_ALLINPUT); }

unsigned FlashUpgradeDialog::WaitForButton() {
    for (;;) {
        PumpMessages();
        if (cancelPressed || !hwnd_) {
            cancelPressed = 0;
            return kCancel;
        }
        if (okPressed) {
            okPressed = 0;
            return kContinue;
        }
        if (retryPressed) {
            retryPressed = 0;
            return kRetry;
        }
        Nap(kWaitSliceMs);
    }
}

void FlashUpgradeDialog::PausePoll() { Nap(kPollPauseMs); }

void FlashUpgradeDialog::Beep() { MessageBeep(MB_OK); }

void FlashUpgradeDialog::Repaint() {
    if (hwnd_) {
        InvalidateRect(hwnd_, nullptr, TRUE);
        UpdateWindow(hwnd_);
    }
}

bool FlashUpgradeDialog::ChoosePort(std::string *portName) {
    return RunSerialPortDialog(hwnd_, link_, portName, true);
}

namespace {

// A parent other than the main window (the serial port dialog) stays disabled while the
// upgrade runs, so its buttons cannot start a second one from inside this one's waits.
class DisabledParent {
public:
    explicit DisabledParent(HWND parent)
        : parent_(parent && parent != GetMainWindowHandle() && IsWindowEnabled(parent) ? parent : nullptr) {
        if (parent_)
            EnableWindow(parent_, FALSE);
    }
    ~DisabledParent() {
        if (parent_ && IsWindow(parent_))
            EnableWindow(parent_, TRUE);
    }

private:
    HWND parent_;
};

}  // namespace

bool RunFlashUpgradeDialog(HWND parent, CinemaLink *link, const std::string &portName) {
    FlashUpgradeDialog dialog(parent, link);
    // Ends before the dialog does, so the parent is enabled again when the dialog's window
    // goes and takes the activation back: a disabled one cannot, and the console would be left
    // with no active window, its keys going nowhere.
    DisabledParent disabled(parent);
    return RunFlashUpgrade(link, dialog, portName);
}
