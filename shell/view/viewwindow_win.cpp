#include "shell/view/viewwindow_win.h"

#include <algorithm>
#include <vector>

#include "document/cfgmgr.h"
#include "document/objparnt.h"
#include "engine/cfgdpu.h"
#include "foundation/filebrowser_win.h"
#include "foundation/palette_win.h"
#include "foundation/polltimer.h"
#include "foundation/settings.h"
#include "foundation/shellhooks.h"
#include "qv/appctx_win.h"
#include "qv/edition.h"
#include "qv/precond.h"
#include "shell/frame/cmdtable.h"
#include "shell/editor/editorshell.h"
#include "shell/frame/frame_win.h"
#include "shell/frame/menubar_win.h"
#include "shell/editor/modes.h"
#include "shell/view/parenthost_win.h"
#include "shell/users/user.h"
#include "shell/view/viewcmds.h"
#include "shell/view/viewdevice_win.h"
#include "shell/view/viewfile.h"
#include "shell/view/viewnode.h"
#include "shell/view/viewstandin_win.h"
#include "shell/view/windowdlg_win.h"
#include "ui/gfx/gdidc_win.h"

namespace {

uint32_t CurrentMask() {
    QvUser *user = GetCurrentUser();
    return user ? GetLevelMask(user->level()) : 0;
}

bool MayRun(int id) {
    switch (CheckViewCommandPrivilege(id, CurrentMask())) {
    case Refusal::None: return true;
    case Refusal::Report: ReportInsufficientPrivilege(); return false;
    case Refusal::Silent: return false;
    }
    return false;
}

// The scroller with the console's page rule, its scrolling reachable from the window.
class ScrollerCompat : public ui::Scroller {
public:
    using ui::Scroller::Scroller;
    void SetPageSize() override {
        HWND h = window_->Handle();
        RECT r;
        if (!h || !GetClientRect(h, &r))
            return;
        if (long p = PageUnits(r.right, xUnit))
            xPage = p;
        if (long p = PageUnits(r.bottom, yUnit))
            yPage = p;
        UpdateBars();
    }
    void Scroll(int bar, int code) { OnScroll(bar, code); }
};

class Guard {
public:
    explicit Guard(int &count) : count_(count) { ++count_; }
    ~Guard() { --count_; }

private:
    int &count_;
};

int g_cascade = 0;

// The prompts of the file commands on screen.
class WindowPrompts : public ViewFilePrompts {
public:
    explicit WindowPrompts(HWND owner) : owner_(owner) {}
    bool ShowSaveDialog(std::string &name) override {
        QvFileBrowser browser(owner_, "View Files (*.qvw),*.qvw", "Save View", name.c_str(), "QVW",
                              "LastViewDirectory", nullptr);
        browser.promptOverwrite = false;  // the question of AskSaveName is the one asked
        if (!browser.ShowSaveDialog())
            return false;
        name = browser.fileName;
        return true;
    }
    bool FileExists(const std::string &name) override {
        DWORD a = GetFileAttributesA(name.c_str());
        return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
    }
    Answer Ask(const std::string &text, const std::string &title) override {
        int r = ShowMessageBox(owner_, text.c_str(), title.c_str(), MB_YESNOCANCEL | MB_ICONQUESTION);
        return r == IDYES ? Answer::Yes : r == IDCANCEL ? Answer::Cancel : Answer::No;
    }
    void FocusWindow() override {
        if (owner_)
            SetFocus(owner_);
    }

private:
    HWND owner_;
};

bool IsActiveConfig(const QvConfig *config) { return config && IsActive(*config); }

template <class WinBase, class DocBase>
class ViewWindowImpl : public WinBase, public DocBase, public ViewWindowBase {
public:
    template <class... A>
    ViewWindowImpl(QvView &view, QvConfig *config, bool nested, A &&...args)
        : WinBase(std::forward<A>(args)...), view_(&view), config_(config), nested_(nested),
          scroller_(this, CurrentZoom().unit, CurrentZoom().unit) {
        if (GetEdition() == EditionCinema)
            this->SetAccelerators(LoadAcceleratorsA(GetAppModuleHandle(), "QVCINEMAACCELERATORS"));
        else
            this->SetAccelerators(LoadAcceleratorsA(GetAppModuleHandle(), "QVWINDOWACCELERATORS"));
        AddMessages();
    }
    ~ViewWindowImpl() override {
        // Deleted by its view: the view has already forgotten it.
        if (!released_) {
            released_ = true;
            Detached();
        }
        StopCaptureTracking();
        WinBase::Destroy();
    }

    // ---- QvViewWindow ----
    void SetCaption(const std::string &text) override {
        this->SetText(nested_ ? NestedCaption(text) : text);
    }
    void AdjustScroller() override;
    void SetScrollerAutoMode(bool on) override { scroller_.SetAutoMode(on); }
    void InvalidateViewRect(int32_t l, int32_t t, int32_t r, int32_t b) override {
        HWND h = this->hwnd_;
        if (!h || IsIconic(h))
            return;
        QvRect w = ViewToWindowRect(CurrentZoom(), Offset(), QvRect{l, t, r + 2, b + 2});
        RECT rc{w.left, w.top, w.right, w.bottom};
        InvalidateRect(h, &rc, FALSE);
    }
    void InvalidateAll() override {
        if (this->hwnd_ && !IsIconic(this->hwnd_))
            InvalidateRect(this->hwnd_, nullptr, FALSE);
    }
    void PaintViewRect(int32_t l, int32_t t, int32_t r, int32_t b) override;
    void Update() override { WinBase::Update(); }
    QvDC *GetViewDC() override {
        if (!this->hwnd_ || dc_)
            return nullptr;
        hdc_ = GetDC(this->hwnd_);
        MapToView(hdc_, ViewOrigin());
        dc_ = std::make_unique<QvGdiDC>(hdc_);
        return dc_.get();
    }
    void ReleaseViewDC(QvDC *dc) override {
        if (!dc || dc != dc_.get())
            return;
        dc_.reset();
        ReleaseDC(this->hwnd_, hdc_);
        hdc_ = nullptr;
    }

    // ---- ViewWindowBase ----
    ui::Window &Win() override { return *this; }
    QvView *GetView() const override { return view_; }
    bool IsNested() const override { return nested_; }
    void RestorePlacement() override;
    void CloseLater() override {
        if (!released_) {
            released_ = true;
            Detached();
        }
        WinBase::Destroy();
        DeleteViewWindowLater(this);
    }
    bool ViewRectToParentView(QvRect &rect) override {
        HWND parent = GetParent(this->hwnd_);
        ViewWindowBase *p = ViewWindowFromHandle(parent);
        if (!this->hwnd_ || !p)
            return false;
        QvRect w = ViewToWindowRect(CurrentZoom(), Offset(), rect);
        POINT pts[2] = {{w.left, w.top}, {w.right, w.bottom}};
        MapWindowPoints(this->hwnd_, parent, pts, 2);
        rect = p->ClientToView(QvRect{pts[0].x, pts[0].y, pts[1].x, pts[1].y});
        return true;
    }
    QvRect ClientToView(const QvRect &r) const override { return WindowToViewRect(CurrentZoom(), Offset(), r); }
    QvPoint ClientToViewPoint(QvPoint p) const override { return WindowToViewPoint(CurrentZoom(), Offset(), p); }
    QvPoint ViewToClientPoint(QvPoint p) const override { return ViewToWindowPoint(CurrentZoom(), Offset(), p); }

    void ScrollIntoView(const QvRect &r) override {
        if (!this->hwnd_)
            return;
        RECT c;
        GetClientRect(this->hwnd_, &c);
        QvPoint to = ScrollIntoViewOffset(CurrentZoom(), r, Offset(), {c.right, c.bottom});
        int u = CurrentZoom().unit;
        scroller_.ScrollTo((to.x + u - 1) / u, (to.y + u - 1) / u);
    }

    // Nested windows: each their own window's next sibling; the MDI window: its first child.
    void TakeFocus() {
        HWND h = this->hwnd_;
        if (!h)
            return;
        HWND to = nullptr;
        if (nested_) {
            to = GetWindow(h, GW_HWNDNEXT);
            if (!to)
                to = GetWindow(h, GW_HWNDFIRST);
        } else {
            to = GetWindow(h, GW_CHILD);
        }
        if (to)
            SetFocus(to);
    }

protected:
    const char *GetClassName() const override { return "QvWindow"; }
    void GetWindowClass(WNDCLASSEXA &wc) override {
        WinBase::GetWindowClass(wc);
        wc.style = (wc.style | CS_BYTEALIGNWINDOW | CS_DBLCLKS) & ~(CS_HREDRAW | CS_VREDRAW);
        wc.hCursor = nullptr;
        wc.hbrBackground = nullptr;
        wc.hIcon = LoadIconA(GetAppModuleHandle(), "view");
        if (!wc.hIcon)
            wc.hIcon = LoadIcon(nullptr, IDI_APPLICATION);
    }
    void SetupWindow() override {
        WinBase::SetupWindow();
        RestorePlacement();
        placed_ = true;
    }
    void CleanupWindow() override {
        StopCaptureTracking();
        if (!released_) {
            // Closed on screen: the view lets go of its window.
            released_ = true;
            if (view_ && view_->GetWindow() == static_cast<QvViewWindow *>(this))
                view_->ReleaseWindow();
            Detached();
            QvConfig *config = config_;
            config_ = nullptr;
            view_ = nullptr;
            if (!nested_ && config)
                config->WindowClosed(dynamic_cast<QvConfigWindow *>(this));
            DeleteViewWindowLater(this);
        }
        WinBase::CleanupWindow();
    }

public:
    bool CanClose() override;
    void AddSystemMenuItems();
    // The shared part of creation; the caller attaches the window to its view afterwards.
    bool CreateOnScreen();

protected:
    QvPoint Offset() const {
        int u = CurrentZoom().unit;
        return {scroller_.xRange ? static_cast<int32_t>(scroller_.xPos * u) : 0,
                scroller_.yRange ? static_cast<int32_t>(scroller_.yPos * u) : 0};
    }
    QvPoint ViewOrigin() const { return WindowToViewSize(CurrentZoom(), Offset()); }
    static void MapToView(HDC dc, QvPoint origin) {
        const Zoom &z = CurrentZoom();
        SetMapMode(dc, MM_ANISOTROPIC);
        SetWindowOrgEx(dc, origin.x, origin.y, nullptr);
        SetWindowExtEx(dc, z.den, z.den, nullptr);
        SetViewportExtEx(dc, z.num, z.num, nullptr);
    }
    // Client size from window size and back, whatever bars show now.
    QvPoint FrameExtra() const {
        RECT r{0, 0, 0, 0};
        DWORD style = static_cast<DWORD>(GetWindowLongA(this->hwnd_, GWL_STYLE)) & ~(WS_VSCROLL | WS_HSCROLL);
        DWORD ex = static_cast<DWORD>(GetWindowLongA(this->hwnd_, GWL_EXSTYLE));
        AdjustWindowRectEx(&r, style, FALSE, ex);
        return {r.right - r.left, r.bottom - r.top};
    }
    ViewWindowBase *ParentViewWindow() const { return ViewWindowFromHandle(GetParent(this->hwnd_)); }

    void Detached() {
        if (!view_)
            return;
        view_->HideAll();
        if (auto *block = dynamic_cast<QvParentObject *>(view_->GetOwnerObject()))
            if (block->GetChildView() == view_)
                block->Query(QueryViewClosed);
    }

    void Paint();
    void AddMessages();
    void MouseAt(LPARAM lp, void (QvView::*call)(int32_t, int32_t)) {
        QvPoint p = ClientToViewPoint({GET_X_LPARAM_(lp), GET_Y_LPARAM_(lp)});
        (view_->*call)(p.x, p.y);
    }
    static int GET_X_LPARAM_(LPARAM lp) { return static_cast<short>(LOWORD(lp)); }
    static int GET_Y_LPARAM_(LPARAM lp) { return static_cast<short>(HIWORD(lp)); }
    void TakeFocusForMouse() {
        if (GetFocus() != this->hwnd_)
            SetFocus(this->hwnd_);
        // A press always reaches the active view: the focus may not have moved (a modal box,
        // a window of another program).
        if (view_ && QvView::GetActiveView() != view_)
            view_->Activate();
    }
    void StartCaptureTracking() override {
        if (!tracking_)
            tracking_ = AddTimerAction(TrackCapture, this, 0, 0);
    }
    void StopCaptureTracking() override {
        if (tracking_) {
            RemoveTimerAction(tracking_);
            tracking_ = nullptr;
        }
    }
    static int32_t TrackCapture(void *arg) {
        auto *w = static_cast<ViewWindowImpl *>(arg);
        HWND h = w->hwnd_;
        if (!h || GetCapture() != h) {
            w->tracking_ = nullptr;
            return 0;
        }
        if (!w->scroller_.autoMode)
            return 1;
        POINT p;
        GetCursorPos(&p);
        ScreenToClient(h, &p);
        RECT c;
        GetClientRect(h, &c);
        if (!PtInRect(&c, p))
            w->MouseMoved(MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)));
        return 1;
    }
    void MouseMoved(LPARAM lp) {
        if (!view_)
            return;
        MouseAt(lp, &QvView::MouseMove);
        if (GetCapture() == this->hwnd_ && scroller_.autoMode) {
            Guard g(guard_);
            scroller_.AutoScroll();
        }
    }
    void EnforceZOrder();
    bool Command(int id);
    void EnableCommand(HMENU menu, UINT id) override;
    void EnableViewCommand(HMENU menu, UINT id);
    void InitMenuPopup(HMENU menu) {
        for (int i = GetMenuItemCount(menu) - 1; i >= 0; --i) {
            UINT id = GetMenuItemID(menu, i);
            if (id != 0 && id != static_cast<UINT>(-1))
                EnableCommand(menu, id);
        }
    }
    bool SysCommand(WPARAM wp);

    QvView *view_;
    QvConfig *config_;
    bool nested_;
    ScrollerCompat scroller_;
    int guard_ = 0;
    TimerAction *tracking_ = nullptr;
    bool released_ = false;
    bool placed_ = false;
    HDC hdc_ = nullptr;
    std::unique_ptr<QvGdiDC> dc_;
};

template <class W, class D>
bool ViewWindowImpl<W, D>::CreateOnScreen() {
    if (!W::Create())
        return false;
    AddSystemMenuItems();
    ShowWindow(this->hwnd_, SW_SHOWNA);
    if (GetFocus() != this->hwnd_)
        SetFocus(this->hwnd_);
    if (nested_)
        AdjustScroller();
    return true;
}

template <class W, class D>
void ViewWindowImpl<W, D>::AddSystemMenuItems() {
    HMENU menu = GetSystemMenu(this->hwnd_, FALSE);
    if (!menu)
        return;
    if (!nested_) {
        AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
        AppendMenuA(menu, MF_STRING, kCmNextWindow, "&First Child");
        return;
    }
    while (GetMenuItemCount(menu) > 0)
        DeleteMenu(menu, 0, MF_BYPOSITION);
    AppendMenuA(menu, MF_STRING, SC_MOVE, "&Move");
    AppendMenuA(menu, MF_STRING, SC_SIZE, "&Size");
    AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(menu, MF_STRING, SC_CLOSE, "&Close");
    AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(menu, MF_STRING, kCmNextWindow, "&Next Window");
    AppendMenuA(menu, MF_STRING, kCmWindowProperties, "&Window Properties...");
}

template <class W, class D>
void ViewWindowImpl<W, D>::AdjustScroller() {
    if (guard_ || !view_ || !this->hwnd_)
        return;
    Guard g(guard_);
    const Zoom &z = CurrentZoom();
    ScrollInput in;
    in.content = ViewToWindowSize(z, GetScrollExtent(*view_));
    QvPoint offset = Offset();
    QvPoint c{0, 0};
    for (HWND child = GetWindow(this->hwnd_, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (!ViewWindowFromHandle(child))
            continue;
        RECT r;
        GetWindowRect(child, &r);
        MapWindowPoints(nullptr, this->hwnd_, reinterpret_cast<POINT *>(&r), 2);
        c = {std::max(c.x, static_cast<int32_t>(r.right)), std::max(c.y, static_cast<int32_t>(r.bottom))};
    }
    in.children = {c.x + offset.x, c.y + offset.y};
    in.limit = ViewToWindowSize(z, GetMaxWindowSize(*view_));
    RECT wr;
    GetWindowRect(this->hwnd_, &wr);
    QvPoint extra = FrameExtra();
    in.client = {wr.right - wr.left - extra.x, wr.bottom - wr.top - extra.y};
    in.vbarWidth = GetSystemMetrics(SM_CXVSCROLL);
    in.hbarHeight = GetSystemMetrics(SM_CYHSCROLL);
    in.offset = offset;
    in.unit = z.unit;
    ScrollResult r = ComputeScrollRanges(in);
    scroller_.SetUnits(z.unit, z.unit);
    scroller_.xPos = std::min<long>(scroller_.xPos, r.range.x);
    scroller_.yPos = std::min<long>(scroller_.yPos, r.range.y);
    scroller_.SetRange(r.range.x, r.range.y);
    scroller_.SetPageSize();
    scroller_.ScrollTo(r.position.x, r.position.y);
}

template <class W, class D>
void ViewWindowImpl<W, D>::RestorePlacement() {
    HWND h = this->hwnd_;
    HWND parent = h ? GetParent(h) : nullptr;
    if (!view_ || !parent || IsZoomed(h))
        return;
    const Zoom &z = CurrentZoom();
    RECT wr;
    GetWindowRect(h, &wr);
    QvPoint extra = FrameExtra();
    QvPoint client = WindowToViewSize(z, {wr.right - wr.left - extra.x, wr.bottom - wr.top - extra.y});
    QvPoint size = ViewToWindowSize(z, GetWindowSize(*view_, client.x, client.y));
    Placement p{0, 0, size.x + extra.x, size.y + extra.y};
    POINT at{wr.left, wr.top};
    ScreenToClient(parent, &at);
    if (ViewWindowBase *pv = ViewWindowFromHandle(parent)) {
        QvPoint v = pv->ClientToViewPoint({at.x, at.y});
        QvPoint placed = GetWindowPosition(*view_, v.x, v.y);
        QvPoint back = pv->ViewToClientPoint(placed);
        p.x = back.x;
        p.y = back.y;
    } else {
        QvPoint placed = GetWindowPosition(*view_, at.x, at.y);
        p.x = placed.x;
        p.y = placed.y;
    }
    QvPoint m = ViewToWindowSize(z, GetScrollExtent(*view_));
    m = {m.x + extra.x, m.y + extra.y};
    RECT pc;
    GetClientRect(parent, &pc);
    p = FitIntoParent(p, m, pc.right, pc.bottom, GetSystemMetrics(SM_CXVSCROLL), GetSystemMetrics(SM_CYHSCROLL),
                      IsWindowMovable(*view_));
    UINT flags = SWP_NOZORDER | SWP_NOACTIVATE | (IsWindowVisible(h) ? SWP_FRAMECHANGED : SWP_NOREDRAW);
    SetWindowPos(h, nullptr, p.x, p.y, p.w, p.h, flags);
}

template <class W, class D>
void ViewWindowImpl<W, D>::Paint() {
    HWND h = this->hwnd_;
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    QvRect v = ClientToView(QvRect{ps.rcPaint.left, ps.rcPaint.top, ps.rcPaint.right, ps.rcPaint.bottom});
    if (view_) {
        HPALETTE palette = GetAppPalette();
        HPALETTE old = palette ? SelectPalette(dc, palette, FALSE) : nullptr;
        if (palette)
            RealizePalette(dc);
        static const long threshold =
            static_cast<long>(GetSystemMetrics(SM_CXSCREEN)) * GetSystemMetrics(SM_CYSCREEN) / 4;
        RECT box;
        int kind = GetClipBox(dc, &box);
        long w = ps.rcPaint.right - ps.rcPaint.left, hgt = ps.rcPaint.bottom - ps.rcPaint.top;
        int saved = SaveDC(dc);
        MapToView(dc, ViewOrigin());
        if (kind == SIMPLEREGION && w * hgt > threshold) {
            QvGdiDC qdc(dc);
            view_->Paint(qdc, nullptr, v.left, v.top, v.right, v.bottom);
        } else if (kind != NULLREGION && w > 0 && hgt > 0) {
            HDC mem = CreateCompatibleDC(dc);
            HBITMAP bmp = CreateCompatibleBitmap(dc, static_cast<int>(w) + 8, static_cast<int>(hgt) + 8);
            HGDIOBJ oldBmp = SelectObject(mem, bmp);
            HPALETTE memOld = palette ? SelectPalette(mem, palette, FALSE) : nullptr;
            if (palette)
                RealizePalette(mem);
            MapToView(mem, {v.left, v.top});
            {
                QvGdiDC qmem(mem);
                view_->Paint(qmem, nullptr, v.left, v.top, v.right, v.bottom);
            }
            BitBlt(dc, v.left, v.top, v.Width(), v.Height(), mem, v.left, v.top, SRCCOPY);
            if (memOld)
                SelectPalette(mem, memOld, FALSE);
            SelectObject(mem, oldBmp);
            DeleteObject(bmp);
            DeleteDC(mem);
        }
        if (view_->IsButtonDown()) {
            QvGdiDC qdc(dc);
            view_->DrawFeedback(qdc);
        }
        RestoreDC(dc, saved);
        if (old)
            SelectPalette(dc, old, FALSE);
    }
    EndPaint(h, &ps);
}

template <class W, class D>
void ViewWindowImpl<W, D>::PaintViewRect(int32_t l, int32_t t, int32_t r, int32_t b) {
    HWND h = this->hwnd_;
    if (!view_ || !h)
        return;
    const Zoom &z = CurrentZoom();
    QvRect wr = ViewToWindowRect(z, Offset(), QvRect{l, t, r + 2, b + 2});
    QvRect v = ClientToView(wr);
    HDC dc = GetDC(h);
    HPALETTE palette = GetAppPalette();
    HPALETTE old = palette ? SelectPalette(dc, palette, FALSE) : nullptr;
    if (palette)
        RealizePalette(dc);
    int saved = SaveDC(dc);
    MapToView(dc, ViewOrigin());
    HDC mem = CreateCompatibleDC(dc);
    HBITMAP bmp = CreateCompatibleBitmap(dc, wr.Width() + 8, wr.Height() + 8);
    HGDIOBJ oldBmp = SelectObject(mem, bmp);
    HPALETTE memOld = palette ? SelectPalette(mem, palette, FALSE) : nullptr;
    if (palette)
        RealizePalette(mem);
    MapToView(mem, {v.left, v.top});
    {
        QvGdiDC qmem(mem);
        view_->Paint(qmem, nullptr, v.left, v.top, v.right, v.bottom);
    }
    BitBlt(dc, v.left, v.top, v.Width(), v.Height(), mem, v.left, v.top, SRCCOPY);
    if (memOld)
        SelectPalette(mem, memOld, FALSE);
    SelectObject(mem, oldBmp);
    DeleteObject(bmp);
    DeleteDC(mem);
    RestoreDC(dc, saved);
    if (old)
        SelectPalette(dc, old, FALSE);
    ReleaseDC(h, dc);
}

template <class W, class D>
void ViewWindowImpl<W, D>::EnforceZOrder() {
    HWND h = this->hwnd_;
    if (!h)
        return;
    if (!ReadIniBool("StrictZOrder", true)) {
        BringWindowToTop(h);
        return;
    }
    HWND parent = GetParent(h);
    if (!ViewWindowFromHandle(parent) || !view_)
        return;
    std::vector<HWND> inside;
    for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        ViewWindowBase *w = ViewWindowFromHandle(c);
        if (c != h && w && w->GetView() && IsInside(*w->GetView(), view_))
            inside.push_back(c);
    }
    if (inside.empty()) {
        BringWindowToTop(h);
        return;
    }
    HDWP batch = BeginDeferWindowPos(static_cast<int>(inside.size()) + 1);
    HWND after = HWND_TOP;
    for (HWND c : inside) {
        batch = DeferWindowPos(batch, c, after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        after = c;
    }
    batch = DeferWindowPos(batch, h, after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EndDeferWindowPos(batch);
}

template <class W, class D>
bool ViewWindowImpl<W, D>::CanClose() {
    if (nested_)
        return HasPrivilege(PrivilegeControlMode);
    if (!config_ || !view_)
        return true;
    WindowPrompts prompts(this->hwnd_);
    CloseRules rules;
    rules.cinema = GetEdition() == EditionCinema;
    rules.cinemaCanClose = GetViewCinemaCanClose();
    QvFrameWindow *frame = GetFrameWindow();
    rules.applicationClosing = frame && frame->IsClosing();
    rules.mayCloseView = HasPrivilege(PrivilegeCloseView);
    rules.reportInsufficientPrivilege = ReportInsufficientPrivilege;
    rules.rememberForNextStart = [](const std::string &file) { AddAutoLoadFile(file.c_str()); };
    return CanCloseView(config_, prompts, rules);
}

template <class W, class D>
bool ViewWindowImpl<W, D>::SysCommand(WPARAM wp) {
    if (wp == static_cast<WPARAM>(kCmNextWindow)) {
        TakeFocus();
        return true;
    }
    if (wp == static_cast<WPARAM>(kCmWindowProperties)) {
        if (nested_ && view_)
            EditWindowProperties(*view_);
        return true;
    }
    UINT sc = static_cast<UINT>(wp & 0xFFF0);
    if (sc < 0xF000)
        return true;  // ignored
    if (nested_) {
        if (sc == SC_SIZE && !(view_ && IsWindowSizeable(*view_)))
            return true;
        if (sc == SC_MOVE && !(view_ && IsWindowMovable(*view_)))
            return true;
        if (sc == SC_NEXTWINDOW) {
            TakeFocus();
            return true;
        }
        return false;
    }
    if (GetEdition() == EditionCinema && (sc == SC_CLOSE || sc == SC_MINIMIZE || sc == SC_RESTORE)) {
        MessageBeep(0xFFFFFFFF);
        return true;
    }
    return false;
}

template <class W, class D>
bool ViewWindowImpl<W, D>::Command(int id) {
    if (!view_)
        return true;
    QvView &view = *view_;
    QvConfig *config = config_;
    if (IsDeviceMenuCommand(id)) {
        if (MayRun(id))
            RunDeviceMenuCommand(id, view);
        return true;
    }
    if (id >= kZoomFirst && id <= kZoomLast) {
        CmZoom(id);
        return true;
    }
    auto withConfig = [&](void (*fn)(QvConfig &)) {
        if (config)
            fn(*config);
    };
    switch (id) {
    case kCmSave: {
        WindowPrompts prompts(this->hwnd_);
        ::CmSave(config, prompts);
        return true;
    }
    case kCmSaveAs: {
        WindowPrompts prompts(this->hwnd_);
        ::CmSaveAs(config, prompts);
        return true;
    }
    case kCmUndo:
        if (MayRun(id) && config)
            config->Undo();
        return true;
    case kCmWindowProperties: EditWindowProperties(view); return true;
    case kCmWindowPrepare: WindowPrepare(view); return true;
    case kCmWindowUnprepare: WindowUnprepare(view); return true;
    case kCmCompile: withConfig([](QvConfig &c) { GetConfigEngine().Compile(c); }); return true;
    case kCmActivate: withConfig(::Activate); return true;
    case kCmDeactivate: withConfig(::Deactivate); return true;
    case kCmFocus: withConfig(::Focus); return true;
    case kCmBreakLock: withConfig(::BreakLock); return true;
    case kCmControlMode:
    case kCmWireMode:
    case kCmEditMode:
    case kCmPaintMode:
        if (MayRun(id))
            view.SetMode(id == kCmControlMode ? MODE_GESTURE : id == kCmWireMode ? MODE_WIRE
                                                        : id == kCmEditMode  ? MODE_EDIT
                                                                             : MODE_PAINT);
        return true;
    default: break;
    }
    if (FindViewCommandHook(id)) {
        if (MayRun(id))
            RunViewCommandHook(id, view, config);
        return true;
    }
    return false;  // the frame's
}

template <class W, class D>
void ViewWindowImpl<W, D>::EnableCommand(HMENU menu, UINT uid) {
    int id = static_cast<int>(uid);
    if (!nested_) {
        if (id == kCmWindowProperties) {
            EnableMenuItem(menu, uid, MF_BYCOMMAND | MF_GRAYED);
            return;
        }
        if (id == kCmNextWindow) {
            bool child = this->hwnd_ && GetWindow(this->hwnd_, GW_CHILD);
            EnableMenuItem(menu, uid, MF_BYCOMMAND | (child ? MF_ENABLED : MF_GRAYED));
            return;
        }
    }
    EnableViewCommand(menu, uid);
}

template <class W, class D>
void ViewWindowImpl<W, D>::EnableViewCommand(HMENU menu, UINT uid) {
    int id = static_cast<int>(uid);
    if (!view_ || !config_)
        return;
    auto set = [&](bool on) { EnableMenuItem(menu, uid, MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED)); };
    if (id >= kZoomFirst && id <= kZoomLast) {
        if (const ZoomRow *row = ZoomRowForCommand(id)) {
            ModifyMenuA(menu, uid, MF_BYCOMMAND | MF_STRING, uid, row->text);
            CheckMenuItem(menu, uid, MF_BYCOMMAND | (row->percent == CurrentZoom().percent ? MF_CHECKED : 0));
            set(IsCommandEnabled(id, CurrentMask(), CommandState{}));
        } else {
            DeleteMenu(menu, uid, MF_BYCOMMAND);
        }
        return;
    }
    if (IsDeviceMenuCommand(id)) {
        EnableDeviceMenuItem(menu, id, HasPrivilege(PrivilegeDesigner));
        return;
    }
    if ((id >= 801 && id <= 808) || id == 810) {
        set(IsViewCommandHookEnabled(id, *view_, config_));
        return;
    }
    const ViewCommandInfo *row = FindViewCommand(id);
    if (!row) {
        if (QvFrameWindow *frame = GetFrameWindow())
            frame->EnableCommand(menu, uid);
        else
            set(HasPrivilege(PrivilegeControlMode));
        return;
    }
    ViewCommandState state;
    state.mode = QvView::GetMode();
    bool on = true;
    switch (row->test) {
    case ViewCheck::None: break;
    case ViewCheck::CanUndo: {
        on = config_->CanUndo();
        std::string text;
        config_->GetUndoMenuText(text);
        ModifyMenuA(menu, uid, MF_BYCOMMAND | MF_STRING, uid, text.c_str());
        break;
    }
    case ViewCheck::CanEditWindowProperties: on = CanEditWindowProperties(*view_); break;
    case ViewCheck::IsActive: on = IsActiveConfig(config_); break;
    case ViewCheck::HasCompileResults: on = !config_->compileResults.empty(); break;
    case ViewCheck::HasNextWindow: on = this->hwnd_ && GetParent(this->hwnd_); break;
    case ViewCheck::IsMovable: on = IsWindowMovable(*view_); break;
    case ViewCheck::IsSizeable: on = IsWindowSizeable(*view_); break;
    default: on = IsViewCommandHookEnabled(id, *view_, config_); break;
    }
    state.Set(row->test, on);
    set(IsViewCommandEnabled(id, CurrentMask(), state));
    if (id >= kCmControlMode && id <= kCmPaintMode)
        CheckMenuItem(menu, uid, MF_BYCOMMAND | (IsViewCommandChecked(id, state) ? MF_CHECKED : 0));
}

template <class W, class D>
void ViewWindowImpl<W, D>::AddMessages() {
    this->On(WM_PAINT, [this](ui::Message &) {
        Paint();
        return true;
    });
    this->On(WM_ERASEBKGND, [](ui::Message &m) {
        m.result = 1;
        return true;
    });
    this->On(WM_SIZE, [this](ui::Message &m) {
        {
            Guard g(guard_);
            scroller_.SetPageSize();
        }
        if (!placed_ || !view_ || !GetParent(this->hwnd_))
            return false;
        // The client size as the placement reckons it, whatever scroll bars show now: a bar
        // coming or going must not change what the view remembers.
        RECT wr;
        GetWindowRect(this->hwnd_, &wr);
        QvPoint extra = FrameExtra();
        QvPoint size = WindowToViewSize(CurrentZoom(), {wr.right - wr.left - extra.x, wr.bottom - wr.top - extra.y});
        SetWindowSize(*view_, size.x, size.y);
        if (m.wParam != SIZE_MINIMIZED)
            AdjustScroller();
        if (ViewWindowBase *p = ParentViewWindow())
            p->AdjustScroller();
        return false;
    });
    this->On(WM_MOVE, [this](ui::Message &) {
        HWND parent = GetParent(this->hwnd_);
        if (!placed_ || !view_ || !parent)
            return false;
        RECT r;
        GetWindowRect(this->hwnd_, &r);
        POINT at{r.left, r.top};
        ScreenToClient(parent, &at);
        if (ViewWindowBase *p = ViewWindowFromHandle(parent)) {
            QvPoint v = p->ClientToViewPoint({at.x, at.y});
            SetWindowPosition(*view_, v.x, v.y);
            p->AdjustScroller();
        } else {
            SetWindowPosition(*view_, at.x, at.y);
        }
        return false;
    });
    this->On(WM_HSCROLL, [this](ui::Message &m) {
        Guard g(guard_);
        scroller_.Scroll(SB_HORZ, LOWORD(m.wParam));
        return true;
    });
    this->On(WM_VSCROLL, [this](ui::Message &m) {
        Guard g(guard_);
        scroller_.Scroll(SB_VERT, LOWORD(m.wParam));
        return true;
    });
    this->On(WM_LBUTTONDOWN, [this](ui::Message &m) {
        if (!view_)
            return true;
        TakeFocusForMouse();
        SetCapture(this->hwnd_);
        StartCaptureTracking();
        if (view_)
            MouseAt(m.lParam, &QvView::MouseDown);
        return true;
    });
    this->On(WM_MOUSEMOVE, [this](ui::Message &m) {
        MouseMoved(m.lParam);
        return true;
    });
    this->On(WM_LBUTTONUP, [this](ui::Message &m) {
        if (!view_)
            return true;
        if (GetCapture() == this->hwnd_)
            ReleaseCapture();
        StopCaptureTracking();
        if (view_)
            MouseAt(m.lParam, &QvView::MouseUp);
        return true;
    });
    this->On(WM_LBUTTONDBLCLK, [this](ui::Message &m) {
        if (!view_)
            return true;
        TakeFocusForMouse();
        SetCapture(this->hwnd_);
        if (view_)
            MouseAt(m.lParam, &QvView::MouseDoubleClick);
        return true;
    });
    auto rightButton = [this](ui::Message &m) {
        if (!view_)
            return true;
        TakeFocusForMouse();
        if (GetCapture() == this->hwnd_)
            return true;
        HMENU menu = MakeViewPopupMenu();
        if (!menu)
            return true;
        SendMessageA(this->hwnd_, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), 0);
        POINT p{static_cast<short>(LOWORD(m.lParam)), static_cast<short>(HIWORD(m.lParam))};
        ClientToScreen(this->hwnd_, &p);
        TrackPopupMenu(menu, TPM_RIGHTBUTTON, p.x, p.y, 0, this->hwnd_, nullptr);
        return true;
    };
    this->On(WM_RBUTTONDOWN, rightButton);
    this->On(WM_RBUTTONDBLCLK, rightButton);
    auto ncButton = [this](ui::Message &m) {
        if (GetFocus() != this->hwnd_)
            SetFocus(this->hwnd_);
        m.result = this->DefaultProcessing(m);
        if (nested_ && this->hwnd_)
            EnforceZOrder();
        return true;
    };
    this->On(WM_NCLBUTTONDOWN, ncButton);
    this->On(WM_NCRBUTTONDOWN, ncButton);
    this->On(WM_MOUSEACTIVATE, [this](ui::Message &m) {
        // The windows around it are asked first, so a click in a nested window activates
        // the MDI window that holds it.
        this->DefaultProcessing(m);
        m.result = MA_ACTIVATE;
        return true;
    });
    this->On(WM_CHAR, [this](ui::Message &m) {
        if (view_)
            GetTypingHandler().TypeChar(*view_, static_cast<unsigned>(m.wParam));
        return true;
    });
    this->On(WM_KEYDOWN, [this](ui::Message &m) {
        switch (m.wParam) {
        case VK_PRIOR: scroller_.ScrollTo(scroller_.xPos, scroller_.yPos - scroller_.yPage); return true;
        case VK_NEXT: scroller_.ScrollTo(scroller_.xPos, scroller_.yPos + scroller_.yPage); return true;
        case VK_END: scroller_.ScrollTo(scroller_.xRange, scroller_.yPos); return true;
        case VK_HOME: scroller_.ScrollTo(0, scroller_.yPos); return true;
        case VK_LEFT:
        case VK_RIGHT:
        case VK_UP:
        case VK_DOWN:
            if (view_)
                GetTypingHandler().ArrowKey(*view_, static_cast<unsigned>(m.wParam));
            return true;
        default: return false;
        }
    });
    this->On(WM_SETCURSOR, [this](ui::Message &m) {
        if (LOWORD(m.lParam) != HTCLIENT && view_ && !IsWindowSizeable(*view_)) {
            SetCursor(LoadCursor(nullptr, IDC_ARROW));
            m.result = TRUE;
            return true;
        }
        return false;
    });
    this->On(WM_SETFOCUS, [this](ui::Message &m) {
        m.result = this->DefaultProcessing(m);
        if (nested_)
            SendMessageA(this->hwnd_, WM_NCACTIVATE, TRUE, 0);
        if (view_)
            view_->Activate();
        if (nested_)
            EnforceZOrder();
        return true;
    });
    this->On(WM_KILLFOCUS, [this](ui::Message &m) {
        StopCaptureTracking();
        if (view_)
            view_->EndTyping();
        m.result = this->DefaultProcessing(m);
        if (nested_)
            SendMessageA(this->hwnd_, WM_NCACTIVATE, FALSE, 0);
        return true;
    });
    this->On(WM_SYSCOMMAND, [this](ui::Message &m) { return SysCommand(m.wParam); });
    this->On(WM_COMMAND, [this](ui::Message &m) {
        if (!Command(m.CommandId()))
            return false;
        m.result = 0;
        return true;
    });
    this->On(WM_INITMENUPOPUP, [this](ui::Message &m) {
        InitMenuPopup(reinterpret_cast<HMENU>(m.wParam));
        return true;
    });
    if (!nested_) {
        this->On(WM_MDIACTIVATE, [this](ui::Message &m) {
            if (reinterpret_cast<HWND>(m.lParam) == this->hwnd_) {
                SetMenuBar(1);
                if (config_)
                    config_->ClaimStatusPanes();
            } else if (!m.lParam) {
                SetMenuBar(0);
            }
            return false;
        });
    }
}

// The nested window: a captioned child of its configuration's window.
class QvWindow : public ViewWindowImpl<ui::Window, QvViewWindow> {
public:
    QvWindow(HWND parent, QvView &view, QvConfig *config) : ViewWindowImpl(view, config, true, parent) {
        attr.style = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_CAPTION | WS_VSCROLL | WS_HSCROLL |
                     WS_SYSMENU | WS_THICKFRAME;
        attr.x = 0;
        attr.y = 0;
        attr.w = GetSystemMetrics(SM_CXSCREEN) / 4;
        attr.h = GetSystemMetrics(SM_CYSCREEN) / 4;
    }
};

class QvMDIChildWindow : public ViewWindowImpl<ui::MdiChild, QvConfigWindow> {
public:
    QvMDIChildWindow(QvFrameWindow *frame, QvView &view, QvConfig &config)
        : ViewWindowImpl(view, &config, false, frame) {
        attr.style = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_CAPTION | WS_VSCROLL | WS_HSCROLL |
                     WS_THICKFRAME;
        if (GetEdition() == EditionCinema)
            attr.style |= WS_MAXIMIZEBOX | WS_MAXIMIZE;
        else
            attr.style |= WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
        int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
        int caption = GetSystemMetrics(SM_CYCAPTION);
        attr.x = attr.y = g_cascade * caption;
        g_cascade = (g_cascade + 1) % CascadePositions(sh, caption);
        attr.w = sw * 7 / 8;
        attr.h = sh * 7 / 8;
    }
    void BringForward() override {
        if (!hwnd_)
            return;
        if (IsIconic(hwnd_))
            ShowWindow(hwnd_, SW_RESTORE);
        if (frame_ && frame_->Client())
            SendMessageA(frame_->Client(), WM_MDIACTIVATE, reinterpret_cast<WPARAM>(hwnd_), 0);
    }
    void RequestClose() override {
        if (hwnd_)
            PostMessageA(hwnd_, WM_CLOSE, 0, 0);
    }
};

// Makes a view's window the view's: its caption, its objects shown, its block told.
void Attached(QvView &view, QvViewWindow &window) {
    window.SetCaption(view.GetTitle());
    view.ShowAll();
    if (QvObject *block = view.GetOwnerObject())
        block->Query(QueryViewOpened);
    window.InvalidateAll();
}

class ShellWindowOps : public ViewWindowOps {
public:
    int RunWindowDialog(QvView &view, WindowDialogRecord &record) override {
        auto *w = dynamic_cast<ViewWindowBase *>(view.GetWindow());
        return RunWindowPropertiesDialog(w ? w->Win().Handle() : nullptr, record);
    }
    void ReopenWindow(QvView &view) override {
        auto *w = dynamic_cast<ViewWindowBase *>(view.GetWindow());
        if (!w || !w->IsNested())
            return;
        view.ReleaseWindow();
        w->CloseLater();
        OpenNestedViewWindow(view);
    }
    void FocusWindow(QvView &view) override {
        if (auto *w = dynamic_cast<ViewWindowBase *>(view.GetWindow()))
            if (w->Win().Handle())
                SetFocus(w->Win().Handle());
    }
};

}  // namespace

ViewWindowBase *ViewWindowFromHandle(HWND hwnd) {
    return hwnd ? dynamic_cast<ViewWindowBase *>(ui::Window::FromHandle(hwnd)) : nullptr;
}

std::unique_ptr<QvConfigWindow> MakeMDIChildWindow(QvConfig &config, QvView &view) {
    QvFrameWindow *frame = GetFrameWindow();
    if (!frame)
        return nullptr;
    auto window = std::make_unique<QvMDIChildWindow>(frame, view, config);
    if (!frame->CreateMDIChild(window.get()))
        return nullptr;
    window->AddSystemMenuItems();
    if (GetFocus() != window->Handle())
        SetFocus(window->Handle());
    Attached(view, *window);
    return window;
}

void OpenNestedViewWindow(QvView &view) {
    if (view.GetWindow())
        return;
    QvConfig *config = view.GetConfiguration();
    QV_REQUIRE(config != nullptr, "config != NULL");
    auto *top = dynamic_cast<ViewWindowBase *>(config->GetWindow());
    HWND parent = top ? top->Win().Handle() : nullptr;
    if (!parent)
        return;
    auto window = std::make_unique<QvWindow>(parent, view, config);
    QvWindow *raw = window.get();
    if (!raw->CreateOnScreen())
        return;
    view.AttachWindow(std::move(window));
    Attached(view, *raw);
}

void CmZoom(int id) {
    if (const ZoomRow *row = ZoomRowForCommand(id))
        SetCurrentZoom(*row);
    QvFrameWindow *frame = GetFrameWindow();
    if (!frame || !frame->Handle())
        return;
    std::vector<ViewWindowBase *> windows;
    EnumChildWindows(
        frame->Handle(),
        [](HWND h, LPARAM lp) -> BOOL {
            if (ViewWindowBase *w = ViewWindowFromHandle(h))
                reinterpret_cast<std::vector<ViewWindowBase *> *>(lp)->push_back(w);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&windows));
    // The walk gives parents before their children.
    for (auto it = windows.rbegin(); it != windows.rend(); ++it)
        (*it)->RestorePlacement();
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        (*it)->AdjustScroller();
        InvalidateRect((*it)->Win().Handle(), nullptr, TRUE);
    }
}

void InstallViewWindowClasses() {
    static ShellWindowOps ops;
    SetViewWindowOps(&ops);
    InstallEditorShell();
    InstallShellParentHost();
    SetViewWindowMaker(MakeMDIChildWindow);
    InstallDeviceCommandHooks();
}
