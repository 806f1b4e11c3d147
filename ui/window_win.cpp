/*
 * Ties window handles to Window objects and runs their messages through a table of handlers.
 * Create leaves the object in a per-thread slot; the first message of the new handle makes Bind
 * take it from there into the handle map, where later messages find it. Dispatch calls the setup
 * and cleanup hooks, the table and the default processing, and sends what hooks and handlers throw
 * to the reporter. WM_NCDESTROY ends the tie, after which the object can be created again.
 */
#include "ui/window_win.h"

#include <unordered_map>

#include "qv/appctx_win.h"
#include "qv/msgbox_win.h"
#include "qv/qverror.h"
#include "ui/center.h"

namespace ui {

namespace {

std::unordered_map<HWND, Window *> &HandleMap() {
    static std::unordered_map<HWND, Window *> map;
    return map;
}

void DefaultReporter(std::exception_ptr e, const char *where) {
    std::string text;
    try {
        std::rethrow_exception(e);
    } catch (const std::exception &x) {
        text = x.what();
    } catch (...) {
        text = DescribeUnknownException();
    }
    // The box says what was being done when it failed, as its callers name it.
    if (where && *where)
        text = std::string(where) + ": " + text;
    ShowTextBox(text, nullptr, MB_OK | MB_ICONSTOP | MB_TASKMODAL);
}

ExceptionReporter g_reporter = DefaultReporter;

}  // namespace

bool MessageTable::Dispatch(Message &m) const {
    // A handler must not add to this table while it runs: growing the vector would invalidate the
    // iterator and move the running handler.
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
        if (it->msg != m.msg)
            continue;
        // An id of -1 takes the message whatever its command. Other ids are compared with the low
        // word only, so notifications from a control with that id arrive too.
        if (it->id >= 0 && (m.msg != WM_COMMAND || it->id != m.CommandId()))
            continue;
        if (it->handler(m))
            return true;
    }
    return false;
}

void SetExceptionReporter(ExceptionReporter reporter) { g_reporter = reporter ? reporter : DefaultReporter; }

void ReportException(std::exception_ptr e, const char *where) {
    try {
        g_reporter(e, where);
    } catch (...) {
        // A reporter that fails must not take the window procedure with it.
    }
}

Window::Window(HWND parent) : parent_(parent) {
    table_.Add(WM_CLOSE, [this](Message &m) {
        if (CanClose())
            Destroy();
        // Taken even when the answer was no, as the default processing of WM_CLOSE would destroy
        // the window.
        return true;
    });
    table_.Add(WM_INITMENUPOPUP, [this](Message &m) {
        HMENU menu = reinterpret_cast<HMENU>(m.wParam);
        int n = GetMenuItemCount(menu);
        for (int i = 0; i < n; ++i) {
            UINT id = GetMenuItemID(menu, i);
            // Separators give id 0 and nested popups -1; neither is a command.
            if (id != 0 && id != static_cast<UINT>(-1))
                EnableCommand(menu, id);
        }
        return false;  // the default processing still runs
    });
}

Window::~Window() {
    if (hwnd_) {
        HWND h = hwnd_;
        // Detached first, because DestroyWindow sends its messages at once and the derived part of
        // the object is already gone. CleanupWindow therefore does not run on this path.
        Detach();
        DestroyWindow(h);
    }
}

Window *&Window::Creating() {
    static thread_local Window *creating = nullptr;
    return creating;
}

Window *Window::FromHandle(HWND hwnd) {
    auto &map = HandleMap();
    auto it = map.find(hwnd);
    return it == map.end() ? nullptr : it->second;
}

Window *Window::Bind(HWND hwnd) {
    Window *w = FromHandle(hwnd);
    if (!w && Creating()) {
        w = Creating();
        // Emptied before anything else happens, so that a window made during this one's creation
        // can't be bound to the same object.
        Creating() = nullptr;
        w->Attach(hwnd);
    }
    return w;
}

void Window::Attach(HWND hwnd) {
    hwnd_ = hwnd;
    HandleMap()[hwnd] = this;
}

void Window::Detach() {
    if (hwnd_)
        HandleMap().erase(hwnd_);
    hwnd_ = nullptr;
}

void Window::GetWindowClass(WNDCLASSEXA &wc) {
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
}

bool Window::RegisterClassOnce() {
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    if (GetClassInfoExA(GetAppInstance(), GetClassName(), &wc))
        return true;
    wc = WNDCLASSEXA{};
    wc.cbSize = sizeof wc;
    GetWindowClass(wc);
    // Set after GetWindowClass, so an override can't change them. A name is registered once, so a
    // derived window with a different look needs its own GetClassName.
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = GetAppInstance();
    wc.lpszClassName = GetClassName();
    return RegisterClassExA(&wc) != 0;
}

bool Window::Create() {
    if (hwnd_)
        return true;
    if (!RegisterClassOnce())
        return false;
    HMENU menu = (attr.style & WS_CHILD) ? reinterpret_cast<HMENU>(static_cast<INT_PTR>(attr.id)) : attr.menu;
    Creating() = this;
    HWND h = CreateWindowExA(attr.exStyle, GetClassName(), attr.title.c_str(), attr.style, attr.x, attr.y, attr.w,
                             attr.h, parent_, menu, GetAppInstance(), nullptr);
    Creating() = nullptr;
    // A creation that fails after the first message must not leave a dead handle in the map.
    if (!h && hwnd_)
        Detach();
    return h != nullptr;
}

void Window::Destroy() {
    if (hwnd_)
        DestroyWindow(hwnd_);
}

void Window::OnCommand(int id, std::function<void()> f) {
    table_.AddCommand(id, [f](Message &) {
        f();
        return true;
    });
}

void Window::SetText(const std::string &text) {
    if (hwnd_)
        SetWindowTextA(hwnd_, text.c_str());
}

std::string Window::GetText() const {
    if (!hwnd_)
        return {};
    int n = GetWindowTextLengthA(hwnd_);
    std::string s(static_cast<size_t>(n) + 1, '\0');
    n = GetWindowTextA(hwnd_, &s[0], n + 1);
    // The length asked for beforehand can be larger than the text, so the count really copied
    // decides.
    s.resize(static_cast<size_t>(n));
    return s;
}

void Window::Show(int how) {
    if (hwnd_)
        ShowWindow(hwnd_, how);
}

void Window::Invalidate(bool erase) {
    if (hwnd_)
        InvalidateRect(hwnd_, nullptr, erase);
}

void Window::Update() {
    if (hwnd_)
        UpdateWindow(hwnd_);
}

LRESULT Window::DefaultProcessing(Message &m) { return DefWindowProcA(m.hwnd, m.msg, m.wParam, m.lParam); }

LRESULT Window::Dispatch(Message &m) {
    try {
        // WM_CREATE never reaches the table, so a handler added for it is not called; WM_DESTROY
        // does go on to the table after its hook.
        if (m.msg == WM_CREATE) {
            SetupWindow();
            return DefaultProcessing(m);
        }
        if (m.msg == WM_DESTROY)
            CleanupWindow();
        if (table_.Dispatch(m))
            return m.result;
    } catch (...) {
        ReportException(std::current_exception(), "window procedure");
    }
    return DefaultProcessing(m);
}

LRESULT CALLBACK Window::WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    Window *w = Bind(hwnd);
    if (!w)
        return DefWindowProcA(hwnd, msg, wp, lp);
    Message m{hwnd, msg, wp, lp, 0};
    LRESULT r = w->Dispatch(m);
    // The last message a window gets. The object is still used here after Dispatch, so a handler
    // must not delete it.
    if (msg == WM_NCDESTROY)
        w->Detach();
    return r;
}

void CenterWindow(HWND hwnd) {
    if (!hwnd)
        return;
    int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
    QvRect ref{0, 0, sw, sh};
    HWND main = GetMainWindowHandle();
    RECT r;
    if (main && IsWindow(main) && main != hwnd && !IsIconic(main) && !IsZoomed(main) && GetWindowRect(main, &r))
        ref = {r.left, r.top, r.right, r.bottom};
    RECT own;
    if (!GetWindowRect(hwnd, &own))
        return;
    int w = own.right - own.left, h = own.bottom - own.top;
    QvPoint p = CenteredPosition(ref, w, h, sw, sh);
    // Screen coordinates; a child window would need its parent's.
    if (GetWindowLongA(hwnd, GWL_STYLE) & WS_CHILD) {
        POINT pt{p.x, p.y};
        ScreenToClient(GetParent(hwnd), &pt);
        p = {pt.x, pt.y};
    }
    MoveWindow(hwnd, p.x, p.y, w, h, FALSE);
}

}  // namespace ui
