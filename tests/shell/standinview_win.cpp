/*
 * Gives the frame real MDI child windows that paint a view, and swaps the shell through which
 * configurations create them. CreateViewWindow goes to the maker; the other calls pass to the
 * frame's shell. A window can end in two ways: its object is deleted, which destroys the window,
 * or it is closed on screen, which tells the configuration and puts the deletion off. deleting_
 * keeps these apart.
 */
#include "tests/shell/standinview_win.h"

#include <windows.h>

#include "document/nullshell.h"
#include "document/parenthost.h"
#include "foundation/password.h"
#include "qv/appctx_win.h"
#include "shell/frame/frame_win.h"
#include "shell/frame/menubar_win.h"
#include "shell/users/security.h"
#include "shell/users/user.h"
#include "shell/frame/closedwindows_win.h"
#include "shell/view/configshell_win.h"
#include "ui/gfx/gdidc_win.h"
#include "ui/mdi_win.h"

namespace {

class StandInViewWindow : public ui::MdiChild, public QvConfigWindow {
public:
    // Only fills in the attributes and registers handlers. The window comes later, with
    // CreateMDIChild, so the methods here can meet a null hwnd_.
    StandInViewWindow(QvFrameWindow *frame, QvConfig &config, QvView &view)
        : ui::MdiChild(frame), config_(config), view_(view) {
        attr.title = config.GetFileName();
        attr.style = WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
        if (frame->IsViewMaximized())
            attr.style |= WS_MAXIMIZE;
        // BeginPaint also clears the update region; without it Windows would go on sending
        // WM_PAINT.
        On(WM_PAINT, [this](ui::Message &) {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(hwnd_, &ps);
            QvGdiDC qdc(dc);
            view_.Paint(qdc, nullptr, ps.rcPaint.left, ps.rcPaint.top, ps.rcPaint.right, ps.rcPaint.bottom);
            EndPaint(hwnd_, &ps);
            return true;
        });
        // Windows sends this to the child losing activation and to the one gaining it, with the
        // gaining handle in lParam. On a switch from A to B, A does nothing and B sets the View
        // menu bar; the menu goes only when no child takes over.
        On(WM_MDIACTIVATE, [this](ui::Message &m) {
            if (reinterpret_cast<HWND>(m.lParam) == hwnd_)
                SetMenuBar(MenuBar::View);
            else if (!m.lParam)
                SetMenuBar(MenuBar::None);
            return false;
        });
    }
    ~StandInViewWindow() override {
        // Deleted by the view: the configuration is closing the window itself.
        deleting_ = true;
        // Called here, while virtual calls still reach this class's CleanupWindow; from the base
        // destructor they would not.
        Destroy();
    }

    // Never refuses. The IsClosing test keeps a view closed on its own out of the list, and an
    // untitled one has no file to load again.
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
    // View coordinates serve as client coordinates unchanged, which holds only without zoom or
    // scrolling.
    void InvalidateViewRect(int32_t left, int32_t top, int32_t right, int32_t bottom) override {
        if (!hwnd_)
            return;
        RECT r{left, top, right, bottom};
        InvalidateRect(hwnd_, &r, TRUE);
    }
    void InvalidateAll() override { Invalidate(true); }
    void PaintViewRect(int32_t left, int32_t top, int32_t right, int32_t bottom) override {
        InvalidateViewRect(left, top, right, bottom);
        Update();
    }
    void Update() override { ui::MdiChild::Update(); }
    // Lends one DC at a time: a second request before ReleaseViewDC gets null, as does a window
    // not yet created. The DC stays owned by this window, so the caller must not delete it.
    QvDC *GetViewDC() override {
        if (!hwnd_ || dc_)
            return nullptr;
        hdc_ = GetDC(hwnd_);
        dc_ = std::make_unique<QvGdiDC>(hdc_);
        return dc_.get();
    }
    void ReleaseViewDC(QvDC *dc) override {
        if (!dc || dc != dc_.get())
            return;
        // The wrapper goes before the HDC it draws on.
        dc_.reset();
        ReleaseDC(hwnd_, hdc_);
        hdc_ = nullptr;
    }

protected:
    const char *GetClassName() const override { return "QvWindow"; }
    // Does nothing when the destructor got here first: queueing another deletion would delete the
    // object twice.
    void CleanupWindow() override {
        if (deleting_)
            return;
        // Closed on screen: the configuration goes, and this window once its messages end.
        config_.WindowClosed(this);
        DeleteViewWindowLater(this);
    }

private:
    QvConfig &config_;
    QvView &view_;
    bool deleting_ = false;
    HDC hdc_ = nullptr;
    std::unique_ptr<QvGdiDC> dc_;
};

// The frame's shell with the windows of the maker.
class StandInConfigShell : public QvConfigShell {
public:
    // Keeps a reference to the wrapped shell, which must outlive this object.
    StandInConfigShell(QvConfigShell &frame, StandInViewWindows::Maker maker) : frame_(frame), maker_(maker) {}
    bool HasFrameWindow() override { return frame_.HasFrameWindow(); }
    std::unique_ptr<QvConfigWindow> CreateViewWindow(QvConfig &config, QvView &view) override {
        return maker_(config, view);
    }
    void WaitCursor() override { frame_.WaitCursor(); }
    void RestoreCursor() override { frame_.RestoreCursor(); }
    void ShowMessage(QvConfigWindow *owner, const std::string &title, const std::string &text) override {
        frame_.ShowMessage(owner, title, text);
    }
    bool AskYesNo(QvConfigWindow *owner, const std::string &title, const std::string &text) override {
        return frame_.AskYesNo(owner, title, text);
    }

private:
    QvConfigShell &frame_;
    StandInViewWindows::Maker maker_;
};

// Blocks' side of the shell without nested view windows and inner nodes: the lock passwords go
// to the user system, the rest does nothing.
class StandInParentHost : public QvParentHost {
public:
    bool CheckLockPassword(const std::string &password, QvViewWindow *, int32_t mode) override {
        return ::CheckLockPassword(password, GetMainWindowHandle(), mode);
    }
    bool QueryLockPassword(std::string &password, QvViewWindow *, int32_t mode) override {
        return ::QueryLockPassword(&password, GetMainWindowHandle(), mode);
    }
    // Without the :: this would call itself without end.
    void ReportInsufficientPrivilege() override { ::ReportInsufficientPrivilege(); }
    void OpenViewWindow(QvView &) override {}
    void RectifyNodes(QvView &, const RectifyNodeInfo &) override {}
    QvObject *FindInternalSinkNode(QvView &, int32_t, bool) override { return nullptr; }
    void Scramble(std::string &bytes) override { bytes = QvPassword::Scramble(bytes); }
};

}  // namespace

// Returns null without a frame or when creation fails. In the second case the object is deleted
// here, with deleting_ set, so the configuration hears nothing of it.
std::unique_ptr<QvConfigWindow> MakeStandInViewWindow(QvConfig &config, QvView &view) {
    QvFrameWindow *frame = GetFrameWindow();
    if (!frame)
        return nullptr;
    auto window = std::make_unique<StandInViewWindow>(frame, config, view);
    if (!frame->CreateMDIChild(window.get()))
        return nullptr;
    return window;
}

StandInViewWindows::StandInViewWindows(Maker maker) {
    // Makes the frame's shell the one wrapped below, whatever shell was set before.
    SetConfigShell(&GetFrameConfigShell());
    shell_ = std::make_unique<StandInConfigShell>(*GetConfigShell(), maker);
    SetConfigShell(shell_.get());
    // Static because nothing here takes the two fallbacks out again, so they may be used after
    // this object has gone.
    static StandInParentHost blocks;
    if (!HasParentHost())
        SetParentHost(&blocks);
    static NullViewShell views;
    if (!GetViewShell())
        SetViewShell(&views);
}

// Runs before shell_ is destroyed, so the installed shell is replaced while it still exists.
StandInViewWindows::~StandInViewWindows() { SetConfigShell(&GetFrameConfigShell()); }
