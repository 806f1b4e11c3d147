#include "tests/support/boxwatch_win.h"

#include <chrono>
#include <climits>

#include "foundation/pmdialog_win.h"
#include "resources/cinema_ids.h"
#include "resources/dialog_ids.h"
#include "resources/engine_ids.h"
#include "tests/support/topwindows_win.h"

namespace {

// Message boxes (their text is static 0xFFFF), dialogs with an OK button (the common dialogs)
// and the console's own modal boxes with the button to press; not a splash window, nor a
// progress or wait box that a person leaves alone.
bool Answerable(HWND box, int button) {
    return GetDlgItem(box, 0xFFFF) || GetDlgItem(box, IDOK) || (GetDlgItem(box, button) && !IsProgressDialog(box));
}

HWND FindBox(DWORD pid, int button, HWND ignored) {
    for (HWND w : VisibleBoxes(pid))
        if (w != ignored && Answerable(w, button))
            return w;
    return nullptr;
}

std::string BoxText(HWND box) {
    // The text of a message box is its static control 0xFFFF; the console's own boxes keep
    // theirs in one control id they all share.
    static_assert(IDC_CINEMA_MESSAGE == IDC_CANCEL_MESSAGE && IDC_FLASH_TEXT == IDC_CANCEL_MESSAGE &&
                      IDC_HWFAIL_TEXT == IDC_CANCEL_MESSAGE && IDC_STATBOX_LINE0 == IDC_CANCEL_MESSAGE,
                  "a box's text moved: BoxText reads one id");
    char buf[1024] = "";
    if (!GetDlgItemTextA(box, 0xFFFF, buf, sizeof buf))
        GetDlgItemTextA(box, IDC_CANCEL_MESSAGE, buf, sizeof buf);
    return buf;
}

}  // namespace

BoxAnswerer::BoxAnswerer(int button, DWORD processId, HWND ignored)
    : button_(button), pid_(processId ? processId : GetCurrentProcessId()), ignored_(ignored),
      thread_([this] { Run(); }) {}

BoxAnswerer::~BoxAnswerer() { Stop(); }

void BoxAnswerer::Stop() {
    stop_ = true;
    if (thread_.joinable())
        thread_.join();
}

void BoxAnswerer::Run() {
    for (;;) {
        HWND found = nullptr;
        WaitUntil([&] { return stop_ || (found = FindBox(pid_, button_, ignored_)); }, INT_MAX);
        if (stop_)
            return;
        char title[256] = "";
        GetWindowTextA(found, title, sizeof title);
        {
            std::lock_guard<std::mutex> lock(mu_);
            seen_.push_back({title, BoxText(found), GetWindow(found, GW_OWNER)});
        }
        HWND b = GetDlgItem(found, button_);
        if (b)
            PostMessageA(found, WM_COMMAND, MAKEWPARAM(button_, BN_CLICKED), reinterpret_cast<LPARAM>(b));
        else
            PostMessageA(found, WM_CLOSE, 0, 0);
        // wait for it to go before looking again
        WaitUntil([&] { return !IsWindow(found) || !IsWindowVisible(found); }, 2000);
    }
}

std::vector<SeenBox> BoxAnswerer::Seen() {
    std::lock_guard<std::mutex> lock(mu_);
    return seen_;
}

bool BoxAnswerer::WaitFor(size_t count, int ms) {
    return PumpUntil([&] { return Seen().size() >= count; }, ms);
}

std::string Boxes(const std::vector<SeenBox> &seen) {
    std::string all;
    for (const SeenBox &b : seen)
        all += "[" + b.title + ": " + b.text + "] ";
    return all;
}

void PumpMessagesFor(int ms) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    do {
        MSG m;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&m);
            DispatchMessageA(&m);
        }
        Sleep(5);  // a time's pump is what is asked for: PumpUntil when there is a sign
    } while (std::chrono::steady_clock::now() < end);
}
