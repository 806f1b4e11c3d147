#include "tests/support/boxwatch_win.h"

#include <chrono>

#include "foundation/pmdialog_win.h"

namespace {

struct FindCtx {
    DWORD pid;
    int button;
    HWND found;
    HWND ignored;
};

BOOL CALLBACK FindBox(HWND w, LPARAM lp) {
    auto *ctx = reinterpret_cast<FindCtx *>(lp);
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    if (pid != ctx->pid || !IsWindowVisible(w) || w == ctx->ignored)
        return TRUE;
    char cls[32];
    GetClassNameA(w, cls, sizeof cls);
    // Message boxes (their text is static 0xFFFF), dialogs with an OK button (the common
    // dialogs) and the console's own modal boxes with the button to press; not a splash
    // window, nor a progress or wait box that a person leaves alone.
    bool answerable = GetDlgItem(w, 0xFFFF) || GetDlgItem(w, IDOK) ||
                      (GetDlgItem(w, ctx->button) && !IsProgressDialog(w));
    if (lstrcmpA(cls, "#32770") == 0 && answerable) {
        ctx->found = w;
        return FALSE;
    }
    return TRUE;
}

std::string BoxText(HWND box) {
    // The text of a message box is its static control 0xFFFF; the console's own boxes keep
    // theirs in control 100.
    char buf[1024] = "";
    if (!GetDlgItemTextA(box, 0xFFFF, buf, sizeof buf))
        GetDlgItemTextA(box, 100, buf, sizeof buf);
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
    while (!stop_) {
        FindCtx ctx{pid_, button_, nullptr, ignored_};
        EnumWindows(FindBox, reinterpret_cast<LPARAM>(&ctx));
        if (ctx.found) {
            char title[256] = "";
            GetWindowTextA(ctx.found, title, sizeof title);
            {
                std::lock_guard<std::mutex> lock(mu_);
                seen_.push_back({title, BoxText(ctx.found), GetWindow(ctx.found, GW_OWNER)});
            }
            HWND b = GetDlgItem(ctx.found, button_);
            if (b)
                PostMessageA(ctx.found, WM_COMMAND, MAKEWPARAM(button_, BN_CLICKED), reinterpret_cast<LPARAM>(b));
            else
                PostMessageA(ctx.found, WM_CLOSE, 0, 0);
            // wait for it to go before looking again
            for (int i = 0; i < 200 && IsWindow(ctx.found) && IsWindowVisible(ctx.found); ++i)
                Sleep(10);
        }
        Sleep(20);
    }
}

std::vector<SeenBox> BoxAnswerer::Seen() {
    std::lock_guard<std::mutex> lock(mu_);
    return seen_;
}

bool BoxAnswerer::WaitFor(size_t count, int ms) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        if (Seen().size() >= count)
            return true;
        PumpMessagesFor(20);
    }
    return Seen().size() >= count;
}

void PumpMessagesFor(int ms) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    do {
        MSG m;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&m);
            DispatchMessageA(&m);
        }
        Sleep(5);
    } while (std::chrono::steady_clock::now() < end);
}
