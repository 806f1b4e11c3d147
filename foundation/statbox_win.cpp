/*
 * Runs a dialog of sixteen text lines that folds between a full and a basic view, and a wrapper
 * that owns it. SetupWindow sorts the child controls by area while the full layout is in place;
 * ShowLess and ShowMore then hide or show one list and shift the other by the same distance in
 * opposite directions. Callers write lines and ask for Cancel through StatusBoxIF, then call
 * WaitForOk, which swaps Cancel for OK and blocks until OK is pressed or the window is gone.
 */
#include "foundation/statbox_win.h"

#include <cstring>

#include "foundation/fndsettings.h"
#include "foundation/helpkeys.h"
#include "foundation/settings.h"
#include "foundation/shellhooks.h"
#include "foundation/statbox.h"
#include "qv/appctx_win.h"
#include "resources/dialog_ids.h"

namespace {
constexpr int kLines = 16;
}

QvStatusBox::QvStatusBox(HWND parent, const char *title)
    : QvPMPSDialog(parent, "STATBOX_16_DIALOG"), title(title ? title : "") {
    OnCommand(IDC_STATBOX_MORE, [this] { ShowMore(); });
    OnCommand(IDC_STATBOX_LESS, [this] { ShowLess(); });
    OnCommand(IDC_HELP_BUTTON, [] { ShowHelpTopic(helpkey::kCompileStatus); });
}

bool QvStatusBox::OkShown() const {
    HWND ok = Item(IDOK);
    return ok && (GetWindowLongA(ok, GWL_STYLE) & WS_VISIBLE);
}

void QvStatusBox::CmOk() {
    // The dialog manager sends IDOK for Enter even while OK is hidden: only a shown OK counts.
    if (OkShown())
        QvPMPSDialog::CmOk();
}

void QvStatusBox::CmCancel() {
    // The dialog manager turns Escape into IDCANCEL, also for the hidden Cancel.
    if (OkShown())
        QvPMPSDialog::CmOk();
    else
        QvPMPSDialog::CmCancel();
}

bool QvStatusBox::EvSysCommand(WPARAM command) {
    // Windows uses the low four bits of a system command itself, so they are masked off before the
    // comparison.
    if ((command & 0xFFF0) != SC_CLOSE)
        return false;
    // The base version is called directly, because this class's CmCancel would confirm the results
    // while OK is shown.
    QvPMPSDialog::CmCancel();
    return true;
}

QvRect QvStatusBox::ItemRect(int id) const {
    RECT r{};
    HWND c = Item(id);
    if (!c || !GetWindowRect(c, &r))
        return {};
    // Screen to client coordinates, which SetWindowPos expects for a child window; the RECT is
    // converted as two points.
    MapWindowPoints(nullptr, hwnd_, reinterpret_cast<POINT *>(&r), 2);
    return {r.left, r.top, r.right, r.bottom};
}

void QvStatusBox::SetupWindow() {
    QvPMPSDialog::SetupWindow();
    SetText(title);
    for (int n = 0; n < kLines; ++n)
        SetItemText(IDC_STATBOX_LINE0 + n, "");
    // Measured before any folding: both views compute their shift from these two rectangles, which
    // are not measured again on a switch.
    moreRect = ItemRect(IDC_STATBOX_MORE_GROUP);
    basicRect = ItemRect(IDC_STATBOX_BASIC_GROUP);
    moreIds.clear();
    movedIds.clear();
    for (HWND c = GetWindow(hwnd_, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        int id = GetDlgCtrlID(c);
        StatusBoxArea area = ClassifyStatusBoxControl(ItemRect(id), moreRect, basicRect);
        if (area == StatusBoxArea::More)
            moreIds.push_back(id);
        else if (area == StatusBoxArea::Moved)
            movedIds.push_back(id);
    }
    ShowItem(IDOK, false);
    // isMore starts at 1, so the full view only needs its More button hidden, while ShowLess does
    // the whole fold.
    if (Read(kStatBoxIsMore))
        ShowItem(IDC_STATBOX_MORE, false);
    else
        ShowLess();
    ShowWindow(hwnd_, SW_SHOW);
    UpdateWindow(hwnd_);
}

void QvStatusBox::MoveItems(const IdList &ids, int dy) {
    for (int id : ids) {
        QvRect r = ItemRect(id);
        SetWindowPos(Item(id), nullptr, r.left, r.top + dy, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

void QvStatusBox::ShowItems(const IdList &ids, bool show) {
    for (int id : ids)
        ShowItem(id, show);
}

void QvStatusBox::ResizeBy(int dy) {
    RECT r;
    GetWindowRect(hwnd_, &r);
    SetWindowPos(hwnd_, nullptr, 0, 0, r.right - r.left, r.bottom - r.top + dy,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void QvStatusBox::ShowLess() {
    if (!isMore)
        return;
    // With the extra area's bottom at 300 and the basic one's at 120, dy is 120 - 300 = -180: the
    // lower controls move up and the box gets 180 pixels shorter.
    int dy = StatusBoxLessShift(moreRect, basicRect);
    ShowItems(moreIds, false);
    ShowItem(IDC_STATBOX_LESS, false);
    MoveItems(movedIds, dy);
    ResizeBy(dy);
    ShowItem(IDC_STATBOX_MORE, true);
    InvalidateRect(hwnd_, nullptr, TRUE);
    UpdateWindow(hwnd_);
    isMore = 0;
}

void QvStatusBox::ShowMore() {
    if (isMore)
        return;
    int dy = -StatusBoxLessShift(moreRect, basicRect);
    // The box grows first, so the lower controls move down into room that already exists.
    ResizeBy(dy);
    ShowItem(IDC_STATBOX_MORE, false);
    MoveItems(movedIds, dy);
    ShowItems(moreIds, true);
    ShowItem(IDC_STATBOX_LESS, true);
    InvalidateRect(hwnd_, nullptr, TRUE);
    UpdateWindow(hwnd_);
    isMore = 1;
}

void QvStatusBox::WaitForOk() {
    if (!hwnd_)
        return;
    // Only a press made during the wait confirms the results.
    okPressed = 0;
    ShowItem(IDCANCEL, false);
    ShowItem(IDOK, true);
    // DM_SETDEFID makes Enter choose OK; the button style sent next gives it the matching look.
    SendMessageA(hwnd_, DM_SETDEFID, IDOK, 0);
    SendMessageA(Item(IDOK), BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    // The focus may still be on the Cancel button just hidden, so it moves to OK, but only if it
    // was inside this box; another window keeps its focus.
    HWND focus = GetFocus();
    if (focus && (focus == hwnd_ || IsChild(hwnd_, focus)))
        SetFocus(Item(IDOK));
    // Sleeps until the next message instead of spinning; ends too if the window went away.
    while (!OkPressed() && hwnd_ && IsWindow(hwnd_))
        WaitMessage();
}

void QvStatusBox::CleanupWindow() {
    Write(kStatBoxIsMore, isMore != 0);
    QvPMPSDialog::CleanupWindow();
}

StatusBoxIF::StatusBoxIF(HWND parent, const char *caption)
    : box(new QvStatusBox(parent ? parent : GetMainWindowHandle(), caption)) {
    box->Create();
}

StatusBoxIF::~StatusBoxIF() {
    if (box) {
        box->Destroy();
        delete box;
    }
}

void StatusBoxIF::SetItemText(int n, const char *text) {
    if (!box || n < 0 || n >= kLines || !box->Handle())
        return;
    const char *t = text ? text : "";
    const int id = IDC_STATBOX_LINE0 + n;
    // The compile writes every line on every round; an unchanged line costs neither a new
    // text nor a paint.
    const std::size_t length = std::strlen(t);
    // The size leaves room for one character beyond t as well as a terminator, so a longer line
    // that merely begins with t is not taken as equal: for "Pass 1" it is 8, enough to tell "Pass
    // 12" apart.
    if (box->GetItemText(id, static_cast<int>(length) + 2) == t)
        return;
    box->SetItemText(id, t);
    UpdateWindow(box->Handle());
}

bool StatusBoxIF::GetItemText(int n, std::string &text) {
    // Cleared first, so a failed call does not leave the caller's old text behind.
    text.clear();
    if (!box || n < 0 || n >= kLines)
        return false;
    text = box->GetItemText(IDC_STATBOX_LINE0 + n, 128);
    return !text.empty();
}

bool StatusBoxIF::CancelPressed() { return box ? box->CancelPressed() : false; }

void StatusBoxIF::WaitForOk() {
    if (box)
        box->WaitForOk();
}

HWND StatusBoxIF::GetWindowHandle() const { return box ? box->Handle() : nullptr; }
