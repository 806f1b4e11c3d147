// The view window's core, private to shell/view: what a view window does, whichever window it
// is. A block's nested window (a ui::Window) and a configuration's MDI child (a ui::MdiChild)
// each own one as a member, made after their bases and gone before them; they are thin, and
// forward the document's calls, ViewWindowBase's and their window's virtuals to it. The nested
// flag tells the two apart.
//
// The core holds the view, the configuration, the scroller, the capture tracking, the drawing
// context and the command routing, and adds its message rows to its owner's table, a concern
// at a time. Its members are defined by concern:
//   viewwindow_win.cpp   creation, closing and the message table
//   viewpaint_win.cpp    painting, scrolling and placement
//   viewinput_win.cpp    mouse, keys and focus to the view and its editor modes
//   viewcommand_win.cpp  the view commands and their enabling, the system menu commands and
//                        the save prompts of closing
#pragma once
#include <windows.h>

#include <memory>
#include <string>

#include "document/config.h"
#include "shell/base/heldclose_win.h"
#include "shell/commands/command.h"
#include "shell/view/paintbuffer_win.h"
#include "shell/view/viewgeom.h"
#include "shell/view/viewscroller_win.h"
#include "shell/view/viewwindow_win.h"
#include "ui/gfx/gdidc_win.h"
#include "ui/window_win.h"

struct TimerAction;

namespace viewwindow {

// The window that owns a core: what the core asks of it that ui::Window keeps protected or
// does not know.
class ViewCoreOwner : public ViewWindowBase {
public:
    // The same window as its view holds it.
    virtual QvViewWindow &Shown() = 0;
    // The window's own default processing (DefWindowProc, DefMDIChildProc).
    virtual LRESULT DefaultProcessingOf(ui::Message &m) = 0;
    virtual class ViewCore &Core() = 0;
    virtual const class ViewCore &Core() const = 0;

    // ViewWindowBase, from the core (viewwindow_win.cpp).
    QvView *GetView() const override;
    bool IsNested() const override;
    void RestorePlacement() override;
    void CloseLater() override;
    bool ViewRectToParentView(QvRect &rect) override;
    QvRect ClientToView(const QvRect &r) const override;
    QvPoint ClientToViewPoint(QvPoint p) const override;
    QvPoint ViewToClientPoint(QvPoint p) const override;
    void ScrollIntoView(const QvRect &r) override;
    void StartCaptureTracking() override;
    void StopCaptureTracking() override;
};

class ViewCore {
public:
    // Adds the message rows to the owner's table; the owner outlives the core.
    ViewCore(ViewCoreOwner &owner, QvView &view, QvConfig *config, bool nested);
    // Lets go of the view when the view has not already, stops the capture tracking and
    // destroys the window on screen.
    ~ViewCore();
    ViewCore(const ViewCore &) = delete;
    ViewCore &operator=(const ViewCore &) = delete;

    // ---- The document's calls (QvViewWindow) ----
    // The caption the window already shows (it is made with its view's title) is not set again:
    // over a maximized view that would repaint the frame's caption and menu bar for nothing.
    void SetCaption(const std::string &text);
    void AdjustScroller();
    void SetScrollerAutoMode(bool on) { scroller_.SetAutoMode(on); }
    void InvalidateViewRect(int32_t l, int32_t t, int32_t r, int32_t b);
    void InvalidateAll() {
        gfx::CountCalls(2);
        if (Hwnd() && !IsIconic(Hwnd()))
            InvalidateRect(Hwnd(), nullptr, FALSE);
    }
    void PaintViewRect(int32_t l, int32_t t, int32_t r, int32_t b);
    void Update() {
        FlushInvalidation();
        gfx::CountCalls();
        window_.Update();
    }
    QvDC *GetViewDC();
    void ReleaseViewDC(QvDC *dc);

    // ---- ViewWindowBase ----
    QvView *GetView() const { return view_; }
    bool IsNested() const { return nested_; }
    void RestorePlacement();
    void CloseLater();
    bool ViewRectToParentView(QvRect &rect);
    QvRect ClientToView(const QvRect &r) const { return WindowToViewRect(CurrentZoom(), Offset(), r); }
    QvPoint ClientToViewPoint(QvPoint p) const { return WindowToViewPoint(CurrentZoom(), Offset(), p); }
    QvPoint ViewToClientPoint(QvPoint p) const { return ViewToWindowPoint(CurrentZoom(), Offset(), p); }
    void ScrollIntoView(const QvRect &r);
    void StartCaptureTracking();
    void StopCaptureTracking();

    // ---- The window's virtuals ----
    // The owner's window class, adjusted after its base filled it.
    static void AdjustWindowClass(WNDCLASSEXA &wc);
    // After the owner's base set up (WM_CREATE), and before its base cleans up (WM_DESTROY).
    void SetupWindow();
    void CleanupWindow();
    bool CanClose();
    void EnableCommand(HMENU menu, UINT id);

    void AddSystemMenuItems();
    // Save (CM_SAVE) or Save As through the window's prompts; ignored while one asks.
    void Save(int id);
    // The shared part of creation; the caller attaches the window to its view afterwards.
    bool CreateOnScreen();

private:
    // One row of the message table: the message and the member that handles it, which
    // returns true when it took the message.
    struct Row {
        UINT msg;
        bool (ViewCore::*handle)(ui::Message &m);
    };

    HWND Hwnd() const { return window_.Handle(); }
    QvPoint Offset() const {
        int u = CurrentZoom().unit;
        return {scroller_.xRange ? static_cast<int32_t>(scroller_.xPos * u) : 0,
                scroller_.yRange ? static_cast<int32_t>(scroller_.yPos * u) : 0};
    }
    QvPoint ViewOrigin() const { return WindowToViewSize(CurrentZoom(), Offset()); }
    // Client size from window size and back, whatever bars show now.
    QvPoint FrameExtra() const;
    ViewWindowBase *ParentViewWindow() const { return ViewWindowFromHandle(GetParent(Hwnd())); }
    void Detached();
    // Nested windows: each their own window's next sibling; the MDI window: its first child.
    void TakeFocus();

    // Invalidation: what a message of the view window (a command, a mouse or key message)
    // invalidates is merged into one rectangle of the view, of the objects that lay in the
    // client area when asked, and given to the platform once, when the outermost message of any
    // view window has returned, or when the flush posted with the first comes first (a timer's
    // action, a box's own message loop inside a command). Held in the view's units, so a scroll
    // in between still paints where the objects are.
    static void ScopeEntered();
    static void ScopeLeft();
    class InvalidationScope {
    public:
        InvalidationScope() { ScopeEntered(); }
        ~InvalidationScope() { ScopeLeft(); }
        InvalidationScope(const InvalidationScope &) = delete;
        InvalidationScope &operator=(const InvalidationScope &) = delete;
    };
    void FlushInvalidation();
    static void FlushAllInvalidations();
    bool OnFlushInvalidation(ui::Message &m);

    // The message table, a concern at a time, in the order of the rows.
    void AddMessages();
    void AddMessageRows(const Row *first, const Row *last);

    // Painting, scrolling and placement (viewpaint_win.cpp).
    void AddPaintMessages();
    void Paint();
    void PaintThroughBuffer(HDC dc, const RECT &r, HPALETTE palette);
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
    // Runs the command when it is this window's own (its row's carrier is the view window) and
    // may run. True for every command of its own, run or refused: a refused one is consumed
    // here, so that it goes nowhere else; false for the others, which go on.
    bool ConsumeOwnCommand(int id);
    // The moment a command of this window is judged against.
    CommandContext CommandContextNow();
    void InitMenuPopup(HMENU menu);
    bool SysCommand(WPARAM wp);
    bool OnSysCommand(ui::Message &m);
    bool OnCommand(ui::Message &m);
    bool OnInitMenuPopup(ui::Message &m);
    bool OnClose(ui::Message &m);
    bool OnTimer(ui::Message &m);
    bool OnMdiActivate(ui::Message &m);

    ViewCoreOwner &owner_;
    ui::Window &window_;
    QvView *view_;
    QvConfig *config_;
    bool nested_;
    ScrollerCompat scroller_;
    int guard_ = 0;
    TimerAction *tracking_ = nullptr;
    bool released_ = false;
    bool placed_ = false;
    SIZE client_{0, 0};  // the client size at the last WM_SIZE
    bool saving_ = false;  // while its Save or Save As asks the user
    HeldClose heldClose_;  // a close that came while the console was busy waits for the end
    bool clientKnown_ = false;  // the client area of the invalidations under way
    RECT batchClient_{0, 0, 0, 0};
    bool pending_ = false;
    QvRect pendingRect_{0, 0, 0, 0};  // the view's units, with the objects' margin
    bool flushPosted_ = false;
    HDC hdc_ = nullptr;
    std::unique_ptr<QvGdiDC> dc_;
    PaintBuffer buffer_;
};

}  // namespace viewwindow
