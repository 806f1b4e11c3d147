// The view windows themselves: creation, closing and the message table of their core
// (viewcore_win.h), the two windows that own one, and their installation. Painting, input and
// the commands are in viewpaint_win.cpp, viewinput_win.cpp and viewcommand_win.cpp.
#include "shell/view/viewwindow_win.h"

#include <memory>
#include <utility>
#include <vector>

#include "document/objparnt.h"
#include "foundation/cmdkeys_win.h"
#include "foundation/polltimer.h"
#include "qv/appctx_win.h"
#include "qv/edition.h"
#include "qv/precond.h"
#include "shell/editor/editorshell.h"
#include "shell/commands/command.h"
#include "shell/frame/frame_win.h"
#include "shell/view/parenthost_win.h"
#include "shell/view/viewcore_win.h"
#include "shell/view/viewdevice_win.h"
#include "shell/frame/closedwindows_win.h"
#include "shell/view/configshell_win.h"
#include "shell/view/windowdlg_win.h"

namespace viewwindow {

// The owner's window base is complete by the time its core member is built, so Win() already works
// here. The window has no handle yet: attributes and handlers are set now, and creation follows
// separately.
ViewCore::ViewCore(ViewCoreOwner &owner, QvView &view, QvConfig *config, bool nested)
    : owner_(owner), window_(owner.Win()), view_(&view), config_(config), nested_(nested),
      scroller_(&window_, CurrentZoom().unit, CurrentZoom().unit) {
    // Created with its caption: the MDI Window menu takes an entry's text at creation.
    window_.attr.title = nested ? NestedCaption(view.GetTitle()) : view.GetTitle();
    window_.SetAccelerators(GetViewAccelerators(GetEdition()));
    AddMessages();
}

// If the view deletes its window, released_ is still false and Detached runs here; after
// CleanupWindow or CloseLater it is true and the view has been dealt with. Setting it before
// Destroy makes a CleanupWindow that runs inside Destroy stop early, so the window is not queued
// for deletion while it is being deleted.
ViewCore::~ViewCore() {
    // Deleted by its view: the view has already forgotten it.
    if (!released_) {
        released_ = true;
        Detached();
    }
    StopCaptureTracking();
    // Its owner's destructor is running, so this is the owner's own Destroy (an MDI child's
    // goes through the client), and the window's last messages still find this core.
    window_.Destroy();
    pending_ = false;
    FlushInvalidation();  // leaves the list of windows with invalidations under way
}

// The messages by concern; rows added later are searched first (ui::MessageTable).
void ViewCore::AddMessages() {
    AddPaintMessages();
    AddInputMessages();
    AddCommandMessages();
}

// The member pointer is copied into the lambda, so the row is not read again later. The lambda
// keeps `this`, which holds because the core is a member of its window.
void ViewCore::AddMessageRows(const Row *first, const Row *last) {
    for (const Row *row = first; row != last; ++row) {
        bool (ViewCore::*handle)(ui::Message &) = row->handle;
        window_.On(row->msg, [this, handle](ui::Message &m) {
            InvalidationScope scope;
            return (this->*handle)(m);
        });
    }
}

// Runs on a class the UI base has already filled in, so it changes bits of the style. CS_DBLCLKS
// makes Windows send double-click messages; CS_HREDRAW and CS_VREDRAW would invalidate the whole
// client area at a change of size.
void ViewCore::AdjustWindowClass(WNDCLASSEXA &wc) {
    wc.style = (wc.style | CS_BYTEALIGNWINDOW | CS_DBLCLKS) & ~(CS_HREDRAW | CS_VREDRAW);
    // With no class cursor Windows does not put a shape back as the mouse moves, so the window has
    // to set its own.
    wc.hCursor = nullptr;
    // Without a brush default erasing paints nothing, which would otherwise flash before the
    // off-screen bitmap is copied.
    wc.hbrBackground = nullptr;
    wc.hIcon = LoadIconA(GetAppModuleHandle(), "view");
    if (!wc.hIcon)
        wc.hIcon = LoadIcon(nullptr, IDI_APPLICATION);
}

// The nested windows' way onto the screen; MakeMDIChildWindow does the like for an MDI child. The
// system menu needs a handle and so follows Create. SW_SHOWNA shows without activating, and the
// focus is then moved explicitly.
bool ViewCore::CreateOnScreen() {
    if (!window_.Create())
        return false;
    AddSystemMenuItems();
    ShowWindow(Hwnd(), SW_SHOWNA);
    if (GetFocus() != Hwnd())
        SetFocus(Hwnd());
    if (nested_)
        AdjustScroller();
    return true;
}

void ViewCore::SetCaption(const std::string &text) {
    std::string caption = nested_ ? NestedCaption(text) : text;
    if (window_.GetText() == caption)
        return;
    window_.SetText(caption);
    // The client's Window menu took the old caption when the window was made and does not
    // follow a new one (Save As) by itself.
    HWND client = nested_ || !Hwnd() ? nullptr : GetParent(Hwnd());
    // WM_MDIREFRESHMENU gives back the frame's menu, and the new entry needs DrawMenuBar on the
    // frame, the client's parent. A nested or not yet created window has a null client and skips
    // this.
    if (client && SendMessageA(client, WM_MDIREFRESHMENU, 0, 0))
        DrawMenuBar(GetParent(client));
}

void ViewCore::SetupWindow() {
    RestorePlacement();
    placed_ = true;
}

// GetSystemMenu with FALSE gives this window's own copy, so edits reach no other window. An MDI
// child gets one more command; a nested window's menu is emptied and rebuilt without Minimize,
// Maximize and Restore.
void ViewCore::AddSystemMenuItems() {
    HMENU menu = GetSystemMenu(Hwnd(), FALSE);
    if (!menu)
        return;
    if (!nested_) {
        AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
        AppendMenuA(menu, MF_STRING, CM_NEXT_WINDOW, "&First Child");
        return;
    }
    // Position 0 is deleted repeatedly because the remaining items move down. A count of -1 on
    // error also ends the loop.
    while (GetMenuItemCount(menu) > 0)
        DeleteMenu(menu, 0, MF_BYPOSITION);
    AppendMenuA(menu, MF_STRING, SC_MOVE, "&Move");
    AppendMenuA(menu, MF_STRING, SC_SIZE, "&Size");
    AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(menu, MF_STRING, SC_CLOSE, "&Close");
    AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(menu, MF_STRING, CM_NEXT_WINDOW, "&Next Window");
    AppendMenuA(menu, MF_STRING, CM_WINDOW_PROPERTIES, "&Window Properties...");
}

// For a window its view has already given up, as in ReopenWindow. released_ is set before Destroy,
// so CleanupWindow leaves the view alone and the deletion is queued once, here.
void ViewCore::CloseLater() {
    if (!released_) {
        released_ = true;
        Detached();
    }
    window_.Destroy();
    DeleteViewWindowLater(&window_);
}

// Capture and buffer are let go whichever side started the closing. The rest happens only while
// released_ is false, that is when neither the destructor nor CloseLater began it.
void ViewCore::CleanupWindow() {
    StopCaptureTracking();
    buffer_.Release();
    if (!released_) {
        // Closed on screen: the view lets go of its window.
        released_ = true;
        if (view_ && view_->GetWindow() == &owner_.Shown())
            view_->ReleaseWindow();
        // Detached reads view_, so it comes before the pointers are cleared.
        Detached();
        QvConfig *config = config_;
        config_ = nullptr;
        view_ = nullptr;
        if (!nested_ && config)
            config->WindowClosed(dynamic_cast<QvConfigWindow *>(&owner_.Shown()));
        // The window is still inside its own message here, so deleting it at once would pull the
        // object from under its caller.
        DeleteViewWindowLater(&window_);
    }
}

// The counterpart of Attached. The block is told only if this is its child view. After
// CleanupWindow view_ is null and a further call does nothing.
void ViewCore::Detached() {
    if (!view_)
        return;
    view_->HideAll();
    if (auto *block = dynamic_cast<QvParentObject *>(view_->GetOwnerObject()))
        if (block->GetChildView() == view_)
            block->Query(QueryViewClosed);
}

// What both windows offer the others, from their core.
QvView *ViewCoreOwner::GetView() const { return Core().GetView(); }
bool ViewCoreOwner::IsNested() const { return Core().IsNested(); }
void ViewCoreOwner::RestorePlacement() { Core().RestorePlacement(); }
void ViewCoreOwner::CloseLater() { Core().CloseLater(); }
bool ViewCoreOwner::ViewRectToParentView(QvRect &rect) { return Core().ViewRectToParentView(rect); }
QvRect ViewCoreOwner::ClientToView(const QvRect &r) const { return Core().ClientToView(r); }
QvPoint ViewCoreOwner::ClientToViewPoint(QvPoint p) const { return Core().ClientToViewPoint(p); }
QvPoint ViewCoreOwner::ViewToClientPoint(QvPoint p) const { return Core().ViewToClientPoint(p); }
void ViewCoreOwner::ScrollIntoView(const QvRect &r) { Core().ScrollIntoView(r); }
void ViewCoreOwner::StartCaptureTracking() { Core().StartCaptureTracking(); }
void ViewCoreOwner::StopCaptureTracking() { Core().StopCaptureTracking(); }

}  // namespace viewwindow

namespace {

using viewwindow::ViewCore;

// Cascade step of the next MDI child, shared by all of them. It advances in the constructor, so a
// window that then fails to be created has used up its step.
int g_cascade = 0;

// What both view windows are besides their frame: the view's interface and the window's
// events, each carried out by the core. `UiBase` is the window class they derive from,
// `Face` the interface the view sees.
template <class UiBase, class Face>
class CoreWindow : public UiBase, public Face, public viewwindow::ViewCoreOwner {
public:
    template <class Parent>
    CoreWindow(Parent parent, QvView &view, QvConfig *config, bool nested)
        : UiBase(parent), core_(*this, view, config, nested) {}
    ViewCore &Core() override { return core_; }
    const ViewCore &Core() const override { return core_; }

    // QvViewWindow
    void SetCaption(const std::string &text) override { core_.SetCaption(text); }
    void AdjustScroller() override { core_.AdjustScroller(); }
    void SetScrollerAutoMode(bool on) override { core_.SetScrollerAutoMode(on); }
    void InvalidateViewRect(int32_t l, int32_t t, int32_t r, int32_t b) override {
        core_.InvalidateViewRect(l, t, r, b);
    }
    void InvalidateAll() override { core_.InvalidateAll(); }
    void PaintViewRect(int32_t l, int32_t t, int32_t r, int32_t b) override { core_.PaintViewRect(l, t, r, b); }
    void Update() override { core_.Update(); }
    QvDC *GetViewDC() override { return core_.GetViewDC(); }
    void ReleaseViewDC(QvDC *dc) override { core_.ReleaseViewDC(dc); }
    void *GetHandle() override { return this->hwnd_; }

    // ViewCoreOwner
    ui::Window &Win() override { return *this; }
    QvViewWindow &Shown() override { return *this; }
    LRESULT DefaultProcessingOf(ui::Message &m) override { return this->DefaultProcessing(m); }

    // ui::Window
    bool CanClose() override { return core_.CanClose(); }
    void EnableCommand(HMENU menu, UINT id) override { core_.EnableCommand(menu, id); }

protected:
    const char *GetClassName() const override { return "QvWindow"; }
    void GetWindowClass(WNDCLASSEXA &wc) override {
        UiBase::GetWindowClass(wc);
        ViewCore::AdjustWindowClass(wc);
    }
    void SetupWindow() override {
        UiBase::SetupWindow();
        core_.SetupWindow();
    }
    void CleanupWindow() override {
        core_.CleanupWindow();
        UiBase::CleanupWindow();
    }

private:
    // Destroyed before the bases, so ~ViewCore can still destroy the window through them.
    ViewCore core_;
};

// The nested window: a captioned child of its configuration's window.
class QvWindow : public CoreWindow<ui::Window, QvViewWindow> {
public:
    QvWindow(HWND parent, QvView &view, QvConfig *config) : CoreWindow(parent, view, config, true) {
        attr.style = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_CAPTION | WS_VSCROLL | WS_HSCROLL |
                     WS_SYSMENU | WS_THICKFRAME;
        // A provisional place, a quarter of the screen each way (480 by 270 on 1920 by 1080),
        // until SetupWindow restores the view's placement.
        attr.x = 0;
        attr.y = 0;
        attr.w = GetSystemMetrics(SM_CXSCREEN) / 4;
        attr.h = GetSystemMetrics(SM_CYSCREEN) / 4;
    }
};

// A configuration's window: an MDI child of the frame.
class QvMDIChildWindow : public CoreWindow<ui::MdiChild, QvConfigWindow> {
public:
    QvMDIChildWindow(QvFrameWindow *frame, QvView &view, QvConfig &config) : CoreWindow(frame, view, &config, false) {
        attr.style = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_CAPTION | WS_VSCROLL | WS_HSCROLL |
                     WS_THICKFRAME;
        if (GetEdition() == EditionCinema)
            attr.style |= WS_MAXIMIZEBOX | WS_MAXIMIZE;
        else
            attr.style |= WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
        int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
        int caption = GetSystemMetrics(SM_CYCAPTION);
        RECT client{};
        if (frame && frame->Client())
            GetClientRect(frame->Client(), &client);
        Placement p = CascadedPlacement(g_cascade, caption, {sw, sh}, {client.right, client.bottom});
        // The step wraps: with 5 positions it runs 0 to 4 and starts at 0 again. CascadePositions
        // must give at least 1, being the divisor.
        g_cascade = (g_cascade + 1) % CascadePositions(sh, caption);
        attr.x = p.x;
        attr.y = p.y;
        attr.w = p.w;
        attr.h = p.h;
    }

    // QvConfigWindow
    void BringForward() override { BringViewWindowForward(hwnd_, frame_ ? frame_->Client() : nullptr); }
    void RequestClose() override { RequestViewWindowClose(hwnd_); }
};

// Makes a view's window the view's: its caption, its objects shown, its block told.
void Attached(QvView &view, QvViewWindow &window) {
    // The window is passed in instead of asked of the view, because MakeMDIChildWindow calls this
    // before its caller has received it. Painting is requested last, when the objects are shown
    // and the block is told.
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
    // OpenNestedViewWindow returns at once for a view that has a window, so the old one is
    // released first. ReleaseWindow does not delete it; CloseLater takes it down and queues the
    // deletion.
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
    // If creation fails, the unique_ptr deletes the window object, and ~ViewCore detaches the
    // view.
    if (!frame->CreateMDIChild(window.get()))
        return nullptr;
    window->Core().AddSystemMenuItems();
    if (GetFocus() != window->Handle())
        SetFocus(window->Handle());
    Attached(view, *window);
    return window;
}

// Does nothing for a view that already has a window, or while the configuration's window has no
// handle to serve as parent. A view without a configuration breaks the precondition.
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
    if (!raw->Core().CreateOnScreen())
        return;
    view.AttachWindow(std::move(window));
    Attached(view, *raw);
}

// An id without a zoom row leaves the zoom alone but still places the windows anew. They are
// gathered first because they are handled in the opposite order: for A with nested A1 and A2 the
// walk gives A, A1, A2 and the loops run A2, A1, A.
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
    // A second pass, so the scrollers are adjusted once the windows have their new places.
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        (*it)->AdjustScroller();
        InvalidateRect((*it)->Win().Handle(), nullptr, TRUE);
    }
}

ViewWindowOps &GetShellWindowOps() {
    static ShellWindowOps ops;
    return ops;
}
