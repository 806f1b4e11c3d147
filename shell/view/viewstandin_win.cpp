#include "shell/view/viewstandin_win.h"

#include <windows.h>

#include "document/nullshell.h"
#include "document/parenthost.h"
#include "foundation/password.h"
#include "foundation/settings.h"
#include "foundation/shellhooks.h"
#include "qv/appctx_win.h"
#include "shell/frame/frame_win.h"
#include "shell/frame/menubar_win.h"
#include "shell/users/security.h"
#include "shell/users/user.h"
#include "ui/cursor_win.h"
#include "ui/gfx/gdidc_win.h"
#include "ui/mdi_win.h"

namespace {

class StandInViewWindow;

class StandInViewWindow : public ui::MdiChild, public QvConfigWindow {
public:
    StandInViewWindow(QvFrameWindow *frame, QvConfig &config, QvView &view)
        : ui::MdiChild(frame), config_(config), view_(view) {
        attr.title = config.GetFileName();
        attr.style = WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
        // Carries the maximized state of the frame's views over to the new child.
        if (frame->IsViewMaximized())
            attr.style |= WS_MAXIMIZE;
        On(WM_PAINT, [this](ui::Message &) {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(hwnd_, &ps);
            QvGdiDC qdc(dc);
            // Client coordinates go to the view unchanged, which is right only because this window
            // neither zooms nor scrolls; InvalidateViewRect relies on the same.
            view_.Paint(qdc, nullptr, ps.rcPaint.left, ps.rcPaint.top, ps.rcPaint.right, ps.rcPaint.bottom);
            EndPaint(hwnd_, &ps);
            return true;
        });
        // lParam is the child being activated. When another child takes over, this one does
        // nothing, since that window sets the bar itself; only a null lParam, with no child
        // becoming active, brings back bar 0.
        On(WM_MDIACTIVATE, [this](ui::Message &m) {
            if (reinterpret_cast<HWND>(m.lParam) == hwnd_)
                SetMenuBar(1);
            else if (!m.lParam)
                SetMenuBar(0);
            return false;
        });
    }
    ~StandInViewWindow() override {
        // Deleted by the view: the configuration is closing the window itself.
        deleting_ = true;
        // Destroying the window here leads to CleanupWindow, which returns at once because
        // deleting_ is already set. Without the flag the configuration would be told of a close it
        // started, and this object would be queued for a second deletion.
        Destroy();
    }

    // Never refuses the close; it only records the file name when the whole frame is closing and
    // the configuration has a name to reopen.
    bool CanClose() override {
        QvFrameWindow *frame = GetFrameWindow();
        if (frame && frame->IsClosing() && !config_.IsUntitled())
            AddAutoLoadFile(config_.GetFileName().c_str());
        return true;
    }

    // QvConfigWindow
    void BringForward() override { BringViewWindowForward(hwnd_, frame_ ? frame_->Client() : nullptr); }
    void RequestClose() override { RequestViewWindowClose(hwnd_); }
    void SetCaption(const std::string &text) override { SetText(text); }
    void *GetHandle() override { return hwnd_; }
    void AdjustScroller() override {}
    void SetScrollerAutoMode(bool) override {}
    void InvalidateViewRect(int32_t left, int32_t top, int32_t right, int32_t bottom) override {
        if (!hwnd_)
            return;
        RECT r{left, top, right, bottom};
        InvalidateRect(hwnd_, &r, TRUE);
    }
    void InvalidateAll() override { Invalidate(true); }
    // Invalidating alone would leave the painting to a later WM_PAINT; Update makes it happen now.
    void PaintViewRect(int32_t left, int32_t top, int32_t right, int32_t bottom) override {
        InvalidateViewRect(left, top, right, bottom);
        Update();
    }
    void Update() override { ui::MdiChild::Update(); }
    // Lends out one DC at a time: a second request before ReleaseViewDC gets null, so callers must
    // check the result and give back what they got.
    QvDC *GetViewDC() override {
        if (!hwnd_ || dc_)
            return nullptr;
        hdc_ = GetDC(hwnd_);
        dc_ = std::make_unique<QvGdiDC>(hdc_);
        return dc_.get();
    }
    void ReleaseViewDC(QvDC *dc) override {
        // A null or foreign pointer is ignored, so a caller whose GetViewDC failed can still call
        // this.
        if (!dc || dc != dc_.get())
            return;
        // The wrapper goes first, while the HDC it was built on is still valid.
        dc_.reset();
        ReleaseDC(hwnd_, hdc_);
        hdc_ = nullptr;
    }

protected:
    const char *GetClassName() const override { return "QvWindow"; }
    void CleanupWindow() override {
        if (deleting_)
            return;
        // Closed on screen: the configuration goes, and this window once its messages end.
        config_.WindowClosed(this);
        // Hands this object to the list of closed windows; config_ and view_ are not used after
        // WindowClosed.
        DeleteViewWindowLater(this);
    }

private:
    QvConfig &config_;
    QvView &view_;
    bool deleting_ = false;
    HDC hdc_ = nullptr;
    // Non-null exactly while the view's DC is lent out.
    std::unique_ptr<QvGdiDC> dc_;
};

// Owns the windows waiting for deletion.
std::vector<std::unique_ptr<ui::Window>> &Closed() {
    static std::vector<std::unique_ptr<ui::Window>> closed;
    return closed;
}

ViewWindowMaker g_maker = MakeStandInViewWindow;

class FrameConfigShell : public QvConfigShell {
public:
    bool HasFrameWindow() override { return GetFrameWindow() && GetFrameWindow()->Handle(); }
    std::unique_ptr<QvConfigWindow> CreateViewWindow(QvConfig &config, QvView &view) override {
        return g_maker(config, view);
    }
    // Cursors are stacked so that waits can nest. From an arrow, two calls push arrow and
    // hourglass; the first RestoreCursor brings back the hourglass, the second the arrow, and one
    // more does nothing.
    void WaitCursor() override { cursors_.push_back(SetCursor(LoadCursor(nullptr, IDC_WAIT))); }
    void RestoreCursor() override {
        if (cursors_.empty())
            return;
        SetCursor(cursors_.back());
        cursors_.pop_back();
    }
    void ShowMessage(QvConfigWindow *, const std::string &title, const std::string &text) override {
        ShowMessageBox(nullptr, text.c_str(), title.c_str(), MB_OK | MB_ICONEXCLAMATION);
    }
    bool AskYesNo(QvConfigWindow *, const std::string &title, const std::string &text) override {
        // Closing the box in any way other than Yes counts as no.
        return ShowMessageBox(nullptr, text.c_str(), title.c_str(), MB_YESNO | MB_ICONQUESTION) == IDYES;
    }

private:
    std::vector<HCURSOR> cursors_;
};

// Blocks' side of the shell while there are no nested view windows and no inner nodes: the
// lock passwords go to the user system, the rest does nothing.
class StandInParentHost : public QvParentHost {
public:
    bool CheckLockPassword(const std::string &password, QvViewWindow *, int32_t mode) override {
        return ::CheckLockPassword(password, GetMainWindowHandle(), mode);
    }
    bool QueryLockPassword(std::string &password, QvViewWindow *, int32_t mode) override {
        return ::QueryLockPassword(&password, GetMainWindowHandle(), mode);
    }
    void ReportInsufficientPrivilege() override { ::ReportInsufficientPrivilege(); }
    void OpenViewWindow(QvView &) override {}
    void RectifyNodes(QvView &, const RectifyNodeInfo &) override {}
    QvObject *FindInternalSinkNode(QvView &, int32_t, bool) override { return nullptr; }
    void Scramble(std::string &bytes) override { bytes = QvPassword::Scramble(bytes); }
};

}  // namespace

void SetViewWindowMaker(ViewWindowMaker maker) { g_maker = maker ? maker : MakeStandInViewWindow; }

// Null when there is no frame or the MDI child could not be created; callers must expect it.
std::unique_ptr<QvConfigWindow> MakeStandInViewWindow(QvConfig &config, QvView &view) {
    QvFrameWindow *frame = GetFrameWindow();
    if (!frame)
        return nullptr;
    auto window = std::make_unique<StandInViewWindow>(frame, config, view);
    if (!frame->CreateMDIChild(window.get()))
        return nullptr;
    return window;
}

void BringViewWindowForward(HWND window, HWND client) {
    if (!window)
        return;
    // Activation alone would leave a minimised window as an icon.
    if (IsIconic(window))
        ShowWindow(window, SW_RESTORE);
    if (client)
        SendMessageA(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(window), 0);
}

void RequestViewWindowClose(HWND window) {
    // Posted, not sent, so the caller finishes first; the close then passes through the window's
    // usual WM_CLOSE handling.
    if (window)
        PostMessageA(window, WM_CLOSE, 0, 0);
}

// Takes ownership, so the caller must not delete the window or queue it twice. Without a frame
// handle no message is posted, and the window stays in the list until DeleteClosedViewWindows is
// next called.
void DeleteViewWindowLater(ui::Window *window) {
    if (!window)
        return;
    Closed().emplace_back(window);
    if (QvFrameWindow *frame = GetFrameWindow())
        if (frame->Handle())
            PostMessageA(frame->Handle(), kDeleteClosedViewsMessage, 0, 0);
}

void DeleteClosedViewWindows() {
    // Deleting one may close more (a view window's nested windows).
    while (!Closed().empty()) {
        // The list is emptied into a local one before anything is deleted, because a destructor
        // may add to Closed() and must not change a vector that is being cleared. If deleting A
        // queues B, the first pass frees A, the loop finds B in the list and the second pass frees
        // it.
        std::vector<std::unique_ptr<ui::Window>> now;
        now.swap(Closed());
        now.clear();
    }
}

void InstallViewWindows() {
    // Static because the registered pointers must stay valid after this function returns.
    static FrameConfigShell shell;
    SetConfigShell(&shell);
    static StandInParentHost blocks;
    // A parent host or view shell that is already registered is kept, so one meant to replace
    // these defaults can be set before this call; the configuration shell is set regardless.
    if (!HasParentHost())
        SetParentHost(&blocks);
    static NullViewShell views;
    if (!GetViewShell())
        SetViewShell(&views);
}
