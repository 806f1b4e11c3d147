// The view windows' implementation, private to shell/view: one class template over the window
// base (ui::Window for a block's nested window, ui::MdiChild for a configuration's MDI child)
// and the document's interface (QvViewWindow, QvConfigWindow). viewwindow_win.cpp makes the
// two windows of it; its members are defined by concern:
//   viewwindow_win.cpp   the window itself: creation, closing and the message table
//   viewpaint_win.cpp    painting, scrolling and placement
//   viewinput_win.cpp    mouse, keys and focus to the view and its editor modes
//   viewcommand_win.cpp  the view commands and their enabling, the system menu commands and
//                        the save prompts of closing
// Painting, input and the commands each list their messages in a table of rows, which
// AddMessages adds in that order. Each file instantiates for the two windows
// (QV_VIEW_WINDOW_MEMBER) the members it defines that other files use.
#pragma once
#include <windows.h>

#include <cstddef>
#include <memory>
#include <string>

#include "document/config.h"
#include "shell/frame/cmdtable.h"
#include "shell/view/viewgeom.h"
#include "shell/view/viewscroller_win.h"
#include "shell/view/viewwindow_win.h"
#include "ui/gfx/gdidc_win.h"
#include "ui/mdi_win.h"

struct TimerAction;

namespace viewwindow {

// One row of a window's message table: the message and the member that handles it, which
// returns true when it took the message.
template <class Window>
struct MessageRow {
    UINT msg;
    bool (Window::*handle)(ui::Message &m);
};

template <class WinBase, class DocBase>
class ViewWindowImpl : public WinBase, public DocBase, public ViewWindowBase {
public:
    template <class... A>
    ViewWindowImpl(QvView &view, QvConfig *config, bool nested, A &&...args);
    ~ViewWindowImpl() override;

    // ---- QvViewWindow ----
    void SetCaption(const std::string &text) override {
        this->SetText(nested_ ? NestedCaption(text) : text);
    }
    void AdjustScroller() override;
    void SetScrollerAutoMode(bool on) override { scroller_.SetAutoMode(on); }
    void InvalidateViewRect(int32_t l, int32_t t, int32_t r, int32_t b) override;
    void InvalidateAll() override {
        if (this->hwnd_ && !IsIconic(this->hwnd_))
            InvalidateRect(this->hwnd_, nullptr, FALSE);
    }
    void PaintViewRect(int32_t l, int32_t t, int32_t r, int32_t b) override;
    void Update() override { WinBase::Update(); }
    QvDC *GetViewDC() override;
    void ReleaseViewDC(QvDC *dc) override;
    void *GetHandle() override { return this->hwnd_; }

    // ---- ViewWindowBase ----
    ui::Window &Win() override { return *this; }
    QvView *GetView() const override { return view_; }
    bool IsNested() const override { return nested_; }
    void RestorePlacement() override;
    void CloseLater() override;
    bool ViewRectToParentView(QvRect &rect) override;
    QvRect ClientToView(const QvRect &r) const override { return WindowToViewRect(CurrentZoom(), Offset(), r); }
    QvPoint ClientToViewPoint(QvPoint p) const override { return WindowToViewPoint(CurrentZoom(), Offset(), p); }
    QvPoint ViewToClientPoint(QvPoint p) const override { return ViewToWindowPoint(CurrentZoom(), Offset(), p); }
    void ScrollIntoView(const QvRect &r) override;

    // Nested windows: each their own window's next sibling; the MDI window: its first child.
    void TakeFocus();

protected:
    const char *GetClassName() const override { return "QvWindow"; }
    void GetWindowClass(WNDCLASSEXA &wc) override;
    void SetupWindow() override;
    void CleanupWindow() override;

public:
    bool CanClose() override;
    void AddSystemMenuItems();
    // The shared part of creation; the caller attaches the window to its view afterwards.
    bool CreateOnScreen();

protected:
    using Row = MessageRow<ViewWindowImpl>;

    QvPoint Offset() const {
        int u = CurrentZoom().unit;
        return {scroller_.xRange ? static_cast<int32_t>(scroller_.xPos * u) : 0,
                scroller_.yRange ? static_cast<int32_t>(scroller_.yPos * u) : 0};
    }
    QvPoint ViewOrigin() const { return WindowToViewSize(CurrentZoom(), Offset()); }
    // Client size from window size and back, whatever bars show now.
    QvPoint FrameExtra() const;
    ViewWindowBase *ParentViewWindow() const { return ViewWindowFromHandle(GetParent(this->hwnd_)); }
    void Detached();

    // The message table, a concern at a time, in the order of the rows.
    void AddMessages();
    template <size_t N>
    void AddMessageRows(const Row (&rows)[N]) {
        for (const Row &row : rows) {
            bool (ViewWindowImpl::*handle)(ui::Message &) = row.handle;
            this->On(row.msg, [this, handle](ui::Message &m) { return (this->*handle)(m); });
        }
    }

    // Painting, scrolling and placement (viewpaint_win.cpp).
    void AddPaintMessages();
    void Paint();
    bool OnPaint(ui::Message &m);
    bool OnEraseBackground(ui::Message &m);
    bool OnSize(ui::Message &m);
    bool OnMove(ui::Message &m);
    bool OnHScroll(ui::Message &m);
    bool OnVScroll(ui::Message &m);

    // Mouse, keys and focus (viewinput_win.cpp).
    void AddInputMessages();
    void MouseAt(LPARAM lp, void (QvView::*call)(int32_t, int32_t));
    void TakeFocusForMouse();
    void StartCaptureTracking() override;
    void StopCaptureTracking() override;
    static int32_t TrackCapture(void *arg);
    void MouseMoved(LPARAM lp);
    void EnforceZOrder();
    bool OnLButtonDown(ui::Message &m);
    bool OnMouseMove(ui::Message &m);
    bool OnLButtonUp(ui::Message &m);
    bool OnLButtonDblClk(ui::Message &m);
    bool OnRButton(ui::Message &m);
    bool OnNcButton(ui::Message &m);
    bool OnMouseActivate(ui::Message &m);
    bool OnChar(ui::Message &m);
    bool OnKeyDown(ui::Message &m);
    bool OnSetCursor(ui::Message &m);
    bool OnSetFocus(ui::Message &m);
    bool OnKillFocus(ui::Message &m);

    // Commands and their enabling (viewcommand_win.cpp).
    void AddCommandMessages();
    bool Command(int id);
    void EnableCommand(HMENU menu, UINT id) override;
    CommandState CommandStateOf(int id);
    void InitMenuPopup(HMENU menu);
    bool SysCommand(WPARAM wp);
    bool OnSysCommand(ui::Message &m);
    bool OnCommand(ui::Message &m);
    bool OnInitMenuPopup(ui::Message &m);
    bool OnMdiActivate(ui::Message &m);

    QvView *view_;
    QvConfig *config_;
    bool nested_;
    ScrollerCompat scroller_;
    int guard_ = 0;
    TimerAction *tracking_ = nullptr;
    bool released_ = false;
    bool placed_ = false;
    bool saving_ = false;  // while its Save or Save As asks the user
    HDC hdc_ = nullptr;
    std::unique_ptr<QvGdiDC> dc_;
};

}  // namespace viewwindow

// Instantiates a member, defined in the file that says so, for the two view windows, e.g.
// QV_VIEW_WINDOW_MEMBER(void, AdjustScroller, ());
#define QV_VIEW_WINDOW_MEMBER(result, name, params)                                   \
    template result viewwindow::ViewWindowImpl<ui::Window, QvViewWindow>::name params; \
    template result viewwindow::ViewWindowImpl<ui::MdiChild, QvConfigWindow>::name params
