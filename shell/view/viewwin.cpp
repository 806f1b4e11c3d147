/*
 * Applies a view's position and size modes to its window's placement, and carries out the commands
 * that change them. The accessors answer from the fields stored in the view, with the caller's
 * fallback where nothing is stored. The commands first check CanEditWindowProperties, push an undo
 * record of the old values, change the fields and, where the window must show the change, have it
 * reopened through the installed ViewWindowOps. SetViewWindowOps must therefore come before any
 * command or undo that reaches the windows.
 */
#include "shell/view/viewwin.h"

#include <algorithm>

#include "qv/facts.h"
#include "qv/precond.h"

namespace {
ViewWindowOps *g_ops = nullptr;

ViewWindowOps &Ops() {
    QV_REQUIRE(g_ops != nullptr, "the view windows' operations (SetViewWindowOps)");
    return *g_ops;
}

void Reopen(QvView &view) { Ops().ReopenWindow(view); }

// Must run before the fields change, since the record copies them from the view when it is
// constructed.
void PushRecord(QvView &view, const char *name) {
    view.AddUndo(std::make_unique<UndoEditWindowPropertiesObject>(&view, name, QvView::GetMode()));
}

void PrepareAs(QvView &view, const char *name, int32_t sizeState) {
    if (!CanEditWindowProperties(view))
        return;
    PushRecord(view, name);
    view.SetPositionMode(QvView::PositionAuto);
    view.SetSizeMode(sizeState);
    FitWindowSizeToObjects(view);
    // Comes last, because the window is opened again from the fields set above.
    Reopen(view);
}
}  // namespace

QvPlacedWindow::~QvPlacedWindow() = default;
ViewWindowOps::~ViewWindowOps() = default;
void SetViewWindowOps(ViewWindowOps *ops) { g_ops = ops; }

void SetWindowPosition(QvView &view, int32_t x, int32_t y) {
    if (view.GetPositionMode() != QvView::PositionFixed)
        view.SetWindowPosition(x, y);
}

QvPoint GetWindowPosition(QvView &view, int32_t fx, int32_t fy) {
    QvObject *block = view.GetOwnerObject();
    if (view.GetPositionMode() == QvView::PositionAuto && block) {
        QvView *outer = block->GetView();
        // With no outer window to measure against, the fallback is used and also stored as the
        // view's position.
        if (!outer || !outer->GetWindow()) {
            view.SetWindowPosition(fx, fy);
            return {fx, fy};
        }
        QvRect r = block->GetBounds();
        // The block's bounds are in the outer view's units. An outer window that is itself nested
        // converts them to those of the view around it; otherwise they stay as they are.
        if (auto *placed = dynamic_cast<QvPlacedWindow *>(outer->GetWindow()))
            placed->ViewRectToParentView(r);
        // Opens at the block's left edge, 48 units below its top but never below its bottom: a
        // block from 100 to 300 gives 148, one from 100 to 120 gives 120.
        QvPoint p{r.left, std::min(r.top + 48, r.bottom)};
        view.SetWindowPosition(p.x, p.y);
        return p;
    }
    QvPoint p = view.GetWindowPosition();
    // An x of -1 means no position is stored; y is not looked at.
    return p.x == -1 ? QvPoint{fx, fy} : p;
}

bool IsWindowMovable(const QvView &view) { return view.GetPositionMode() != QvView::PositionFixed; }

void SetWindowSize(QvView &view, int32_t w, int32_t h) {
    // Ignores sizes reported for a fixed window, so that they cannot overwrite the stored size.
    if (view.GetSizeMode() != QvView::SizeFixed)
        view.SetWindowSize(w, h);
}

QvPoint GetWindowSize(const QvView &view, int32_t fw, int32_t fh) {
    QvPoint s = view.GetWindowSize();
    return s.x == -1 ? QvPoint{fw, fh} : s;
}

QvPoint GetMaxWindowSize(const QvView &view) {
    if (view.GetSizeMode() == QvView::SizeFixed)
        return view.GetWindowSize();
    return {0x3FFFFFFF, 0x3FFFFFFF};
}

QvPoint GetScrollExtent(QvView &view) {
    if (view.GetSizeMode() == QvView::SizeFixed)
        return view.GetWindowSize();
    return view.GetExtent();
}

bool IsWindowSizeable(const QvView &view) { return view.GetSizeMode() == QvView::SizeSizeable; }

void FitWindowSizeToObjects(QvView &view) {
    // Left and top start huge and right and bottom at 0, so the first object sets the minima. One
    // object from (20, 10) to (120, 60) gives 140 by 70: its far edges plus margins of 20 and 10.
    QvRect r{0x3FFFFFFF, 0x3FFFFFFF, 0, 0};
    auto add = [&r](QvObject *o) {
        QvRect b = o->GetBounds();
        r.left = std::min(r.left, b.left);
        r.top = std::min(r.top, b.top);
        r.right = std::max(r.right, b.right);
        r.bottom = std::max(r.bottom, b.bottom);
    };
    if (!view.GetSelection().empty()) {
        for (QvObject *o : view.GetSelection())
            add(o);
    } else if (!view.Objects().empty()) {
        for (const auto &o : view.Objects())
            add(o.get());
    } else {
        // Without objects the starting values would add up to a huge size; this stores 0 by 0.
        r = QvRect{0, 0, 0, 0};
    }
    // Straight into the fields: the size state may already say "not sizeable".
    view.SetWindowSize(r.left + r.right, r.top + r.bottom);
}

bool CanEditWindowProperties(const QvView &view) {
    return view.GetWindow() && view.GetOwnerObject() && QvView::GetMode() == MODE_EDIT;
}

void EditWindowProperties(QvView &view) {
    if (!CanEditWindowProperties(view))
        return;
    WindowDialogRecord rec;
    rec.automatic = view.GetPositionMode() == QvView::PositionAuto;
    rec.remembers = view.GetPositionMode() == QvView::PositionRemembered;
    rec.fixed = view.GetPositionMode() == QvView::PositionFixed;
    rec.notSizeable = view.GetSizeMode() == QvView::SizeFixed;
    rec.sizeable = view.GetSizeMode() == QvView::SizeSizeable;
    rec.sizeNow = 0;
    int result = Ops().RunWindowDialog(view, rec);
    if (result == kIdOk) {
        // Pushed only after OK, so a cancelled dialog leaves no undo step.
        PushRecord(view, "Window Properties");
        bool changed = false;
        if (rec.automatic) {
            view.SetPositionMode(QvView::PositionAuto);
            changed = true;
        } else if (rec.remembers) {
            // Remembered and fixed keep the window where it is, so they need no reopening;
            // automatic does, as its place comes from the block.
            view.SetPositionMode(QvView::PositionRemembered);
        } else if (rec.fixed) {
            view.SetPositionMode(QvView::PositionFixed);
        }
        // notSizeable decides alone: if neither size flag is set, the view becomes sizeable.
        view.SetSizeMode(rec.notSizeable ? QvView::SizeFixed : QvView::SizeSizeable);
        if (rec.sizeNow) {
            FitWindowSizeToObjects(view);
            changed = true;
        }
        if (changed)
            Reopen(view);
    }
    // Reached after Cancel too, and after a reopen, so the focus ends up in the view's window
    // either way.
    Ops().FocusWindow(view);
}

void WindowPrepare(QvView &view) { PrepareAs(view, "Window Prepare", QvView::SizeFixed); }
void WindowUnprepare(QvView &view) { PrepareAs(view, "Window Un-Prepare", QvView::SizeSizeable); }

UndoEditWindowPropertiesObject::UndoEditWindowPropertiesObject(QvView *view, const std::string &name, int32_t mode)
    : UndoObject(view, ObjectList{}, name, mode) {
    sizeW = view->GetWindowSize().x;
    sizeH = view->GetWindowSize().y;
    positionX = view->GetWindowPosition().x;
    positionY = view->GetWindowPosition().y;
    positionState = view->GetPositionMode();
    sizeState = view->GetSizeMode();
}

void UndoEditWindowPropertiesObject::Undo() { UndoWindowProperties(*view_, *this, mode_); }

void UndoWindowProperties(QvView &view, const UndoEditWindowPropertiesObject &r, int32_t mode) {
    view.PrepareUndo(mode);
    // Written through the view's own setters, because the free functions of the same names skip
    // the write when the current mode is fixed, as it is after Window Prepare.
    view.SetWindowSize(r.sizeW, r.sizeH);
    view.SetWindowPosition(r.positionX, r.positionY);
    view.SetPositionMode(r.positionState);
    view.SetSizeMode(r.sizeState);
    Reopen(view);
}
