// The view windows themselves: creation, closing and the message table of the class template
// (viewwindow_impl_win.h), the two windows made of it, and their installation. Painting,
// input and the commands are in viewpaint_win.cpp, viewinput_win.cpp and viewcommand_win.cpp.
#include "shell/view/viewwindow_win.h"

#include <memory>
#include <utility>
#include <vector>

#include "document/objparnt.h"
#include "foundation/polltimer.h"
#include "qv/appctx_win.h"
#include "qv/edition.h"
#include "qv/precond.h"
#include "shell/editor/editorshell.h"
#include "shell/frame/cmdtable.h"
#include "shell/frame/frame_win.h"
#include "shell/view/parenthost_win.h"
#include "shell/view/viewdevice_win.h"
#include "shell/view/configshell_win.h"
#include "shell/view/viewwindow_impl_win.h"
#include "shell/view/windowdlg_win.h"

namespace viewwindow {

template <class W, class D>
template <class... A>
ViewWindowImpl<W, D>::ViewWindowImpl(QvView &view, QvConfig *config, bool nested, A &&...args)
    : W(std::forward<A>(args)...), view_(&view), config_(config), nested_(nested),
      scroller_(this, CurrentZoom().unit, CurrentZoom().unit) {
    // Created with its caption: the MDI Window menu takes an entry's text at creation.
    this->attr.title = nested ? NestedCaption(view.GetTitle()) : view.GetTitle();
    if (GetEdition() == EditionCinema)
        this->SetAccelerators(LoadAcceleratorsA(GetAppModuleHandle(), "QVCINEMAACCELERATORS"));
    else
        this->SetAccelerators(LoadAcceleratorsA(GetAppModuleHandle(), "QVWINDOWACCELERATORS"));
    AddMessages();
}

template <class W, class D>
ViewWindowImpl<W, D>::~ViewWindowImpl() {
    // Deleted by its view: the view has already forgotten it.
    if (!released_) {
        released_ = true;
        Detached();
    }
    StopCaptureTracking();
    W::Destroy();
}

// The messages by concern; rows added later are searched first (ui::MessageTable).
template <class W, class D>
void ViewWindowImpl<W, D>::AddMessages() {
    AddPaintMessages();
    AddInputMessages();
    AddCommandMessages();
}

template <class W, class D>
void ViewWindowImpl<W, D>::GetWindowClass(WNDCLASSEXA &wc) {
    W::GetWindowClass(wc);
    wc.style = (wc.style | CS_BYTEALIGNWINDOW | CS_DBLCLKS) & ~(CS_HREDRAW | CS_VREDRAW);
    wc.hCursor = nullptr;
    wc.hbrBackground = nullptr;
    wc.hIcon = LoadIconA(GetAppModuleHandle(), "view");
    if (!wc.hIcon)
        wc.hIcon = LoadIcon(nullptr, IDI_APPLICATION);
}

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
void ViewWindowImpl<W, D>::SetupWindow() {
    W::SetupWindow();
    RestorePlacement();
    placed_ = true;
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
void ViewWindowImpl<W, D>::CloseLater() {
    if (!released_) {
        released_ = true;
        Detached();
    }
    W::Destroy();
    DeleteViewWindowLater(this);
}

template <class W, class D>
void ViewWindowImpl<W, D>::CleanupWindow() {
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
    W::CleanupWindow();
}

template <class W, class D>
void ViewWindowImpl<W, D>::Detached() {
    if (!view_)
        return;
    view_->HideAll();
    if (auto *block = dynamic_cast<QvParentObject *>(view_->GetOwnerObject()))
        if (block->GetChildView() == view_)
            block->Query(QueryViewClosed);
}

}  // namespace viewwindow

namespace {

using viewwindow::ViewWindowImpl;

int g_cascade = 0;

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
    void BringForward() override { BringViewWindowForward(hwnd_, frame_ ? frame_->Client() : nullptr); }
    void RequestClose() override { RequestViewWindowClose(hwnd_); }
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
