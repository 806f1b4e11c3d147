/*
 * Shows the progress of a cinema command and reports its failure. The dialog creates itself in its
 * constructor, and each SetStep changes the step line, pumps messages and repaints, because the
 * command runs on the same thread. A close request for the main window that arrives meanwhile is
 * held back and posted again when the dialog is destroyed.
 */
#include "cinema/cinemapm_win.h"

#include "engine/dpulink.h"
#include "qv/appctx_win.h"
#include "qv/msgbox_win.h"
#include "resources/cinema_ids.h"

CinemaPMDialog::CinemaPMDialog(HWND parent, const std::string &waitText, const std::string &title)
    : QvPMDialog(parent, "CINEMAPROGRESSDIALOG"), waitLine_(CinemaWaitLine(waitText)), title_(title) {
    // The handler is registered before Create so that it is in place once the window exists;
    // SetupWindow needs the two texts, already set by the initialisers.
    On(WM_SETCURSOR, [this](ui::Message &m) { return EvSetCursor(m); });
    Create();
}

CinemaPMDialog::~CinemaPMDialog() {
    // The dialog goes first, so the main window handles the held close without it. IsWindow guards
    // against a main window that has gone meanwhile.
    if (hwnd_)
        QvPMDialog::Destroy();
    if (heldClose_ && IsWindow(heldClose_))
        PostMessageA(heldClose_, WM_CLOSE, 0, 0);
}

void CinemaPMDialog::PumpMessages() {
    HWND main = GetMainWindowHandle();
    MSG m;
    // Several waiting close messages collapse into one held close. They are taken out before the
    // general pump, which would otherwise dispatch them in the middle of a command.
    while (main && PeekMessageA(&m, main, WM_CLOSE, WM_CLOSE, PM_REMOVE))
        heldClose_ = main;
    QvPMDialog::PumpMessages();
}

void CinemaPMDialog::SetupWindow() {
    QvPMDialog::SetupWindow();
    SetText(title_);
    SetItemText(IDC_CINEMA_WAIT_LINE, waitLine_);
    ShowWindow(hwnd_, SW_SHOW);
    UpdateWindow(hwnd_);
}

void CinemaPMDialog::SetStep(const std::string &stepName) {
    SetItemText(IDC_CINEMA_STEP_LINE, CinemaStepLine(stepName));
    PumpMessages();
    // Pumping can run handlers that end the window, and InvalidateRect with a null handle would
    // repaint every window on the screen.
    if (hwnd_) {
        InvalidateRect(hwnd_, nullptr, TRUE);
        UpdateWindow(hwnd_);
    }
}

bool CinemaPMDialog::EvSetCursor(ui::Message &m) {
    // The hit code is signed, hence the cast. Borders and caption are left to the default
    // handling, which keeps their own cursors.
    int hit = static_cast<short>(LOWORD(m.lParam));
    if (hit != HTCLIENT && hit != HTNOWHERE)
        return false;
    SetCursor(LoadCursorA(nullptr, IDC_WAIT));
    m.result = TRUE;
    return true;
}

std::unique_ptr<CinemaProgress> WinCinemaCommandUi::OpenProgress(const std::string &title,
                                                                 const std::string &waitText) {
    return std::make_unique<CinemaPMDialog>(owner_, waitText, title);
}

void WinCinemaCommandUi::ShowFailure(const std::string &text, const std::string &title) {
    // InvokeMessageBox takes the flags first and the title before the text, unlike ShowFailure
    // itself.
    InvokeMessageBox(owner_, MB_OK | MB_ICONEXCLAMATION, title.c_str(), text.c_str());
}

void ReportCommandFailure(HWND owner, const std::string &reason, const std::string &command) {
    WinCinemaCommandUi(owner).ShowFailure(CommandFailureText(command, reason), CommandFailureTitle(command));
}

void ReportCommandError(HWND owner, int32_t code, const std::string &command) {
    ReportCommandFailure(owner, LinkErrorText(code), command);
}
