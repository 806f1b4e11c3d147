// Mouse input into a view: what a press means (hit, select, toggle, rubber band) before the
// mode's handler sees it, the selection rules, the rubber band and the status panes.
#include <algorithm>
#include <cstdio>

#include "document/view.h"
#include "foundation/shellhooks.h"
#include "foundation/statusbar.h"
#include "qv/facts.h"
#include "qv/precond.h"
#include "qv/sortedheap.h"
#include "ui/gfx/dc.h"

namespace {

// The active view, or null when there is none. Only SetActiveView and LeaveActive change it, and
// it owns nothing. The mouse methods test it again after calling a handler, since the handler may
// have made another view active.
QvView *hasfocus = nullptr;

constexpr size_t kStatusTextMax = 16;

QvViewShell &Shell() {
    QvViewShell *shell = GetViewShell();
    QV_REQUIRE(shell != nullptr, "shell != NULL");
    return *shell;
}

// Looked up again on each call, so after a mode change the next event goes to the new mode's
// handler.
QvModeHandler &Handler() { return Shell().ModeHandler(QvView::GetMode()); }
void ShowCursor(QvCursorHandle cursor) { Shell().SetViewCursor(cursor); }
bool Allowed() { return CurrentUserHasPrivilege(PrivilegeControlMode); }

// The first 16 characters on one line; longer texts end in "...".
std::string StatusText(const std::string &text) {
    std::string shown;
    // The limit counts characters read, not written: a carriage return uses up one of the 16
    // places but leaves nothing. "AB\r\nCD" comes out as "AB CD".
    for (size_t i = 0; i < text.size() && i < kStatusTextMax; ++i) {
        if (text[i] == '\n')
            shown += ' ';
        else if (text[i] != '\r')
            shown += text[i];
    }
    // A text of exactly 16 characters stays as it is; one of 17 gets its first 16 and the dots.
    if (text.size() > kStatusTextMax)
        shown += "...";
    return shown;
}

std::string IdText(uint32_t id) {
    char buf[64];
    auto u = [](uint32_t v) { return static_cast<unsigned long>(v); };
    // With bit 30 set the id is also shown in parts: a fixed 1, bits 22 to 29, bits 8 to 21 and
    // the low byte, all in hex. 0x40801203 gives "id=0x40801203(1-2-12-3)".
    if (id & 0x40000000u)
        std::snprintf(buf, sizeof buf, "id=%#lx(%lx-%lx-%lx-%lx)", u(id), u(1), u((id >> 22) & 0xFF),
                      u((id >> 8) & 0x3FFF), u(id & 0xFF));
    else
        std::snprintf(buf, sizeof buf, "id=%#lx", u(id));
    return buf;
}

}  // namespace

// ---- Mouse entry points ----

void QvView::MouseDown(int32_t x, int32_t y) {
    // The caller must make the view active before it passes a press on.
    QV_REQUIRE(hasfocus == this, "hasfocus == this");
    // A second button pressed during a gesture is ignored, so one gesture runs at a time.
    if (buttonDown_ || !Allowed())
        return;
    QvViewShell &shell = Shell();
    bool shift = shell.IsShiftDown(), control = shell.IsControlDown();
    // Typing is committed before the press can change the selection or start an operation.
    if (typing_)
        EndTyping();
    if (GetMode() == MODE_PASTE) {
        // Returns with buttonDown_ still false, so the matching MouseUp does nothing.
        shell.ModeHandler(MODE_PASTE).Press(*this, x, y);
        return;
    }
    buttonDown_ = true;
    QvObject *hit = FindObjectAt(x, y);
    if (!hit) {
        BeginRubberBand(x, y, shift, control);
    } else if (shift) {
        // Shift is tested before Control, so with both held the press adds to the selection and
        // does not toggle.
        Select(hit);
        SuspendHoverSelects();
        statusObject_ = hit;
    } else if (control) {
        ToggleSelected(hit);
        SuspendHoverSelects();
        // The toggle may just have deselected the object, so the panes are emptied.
        statusObject_ = nullptr;
    } else {
        // A press on an object already selected keeps the whole selection, so the handler can work
        // on all of it. Any other object replaces the selection with its own group.
        if (!hit->IsSelected()) {
            ClearSelection();
            Select(hit);
        }
        statusObject_ = hit;
        ShowCursor(GetModeActiveCursor());
        Handler().Press(*this, x, y);
    }
    // If Press made another view active, the gesture is dropped here. Otherwise buttonDown_ would
    // stay set and block the next press.
    if (hasfocus == this)
        ShowStatusObject();
    else
        AbortGesture();
}

void QvView::MouseUp(int32_t x, int32_t y) {
    if (hasfocus != this || !buttonDown_ || !Allowed())
        return;
    // An operation of the mode goes before the rubber band. A press that started neither just ends
    // below.
    if (modeOperation_) {
        Handler().Release(*this, x, y);
        hoverSelects_ = ModeHoverSelects();
    } else if (rubberBand_) {
        EndRubberBand(x, y);
    }
    // Cleared after the handler or the band has finished, so both still run with the button
    // counted as down.
    buttonDown_ = false;
    ShowStatusObject();
}

void QvView::MouseMove(int32_t x, int32_t y) {
    if (!Allowed()) {
        ShowCursor(GetArrowCursor());
        return;
    }
    // Paste mode shows its cursor over every view, the active one or not, and its handler
    // moves the outline of the pending set along (a press starts no operation there).
    if (GetMode() == MODE_PASTE) {
        ShowCursor(GetModeCursor());
        Handler().Drag(*this, x, y);
        return;
    }
    if (hasfocus != this) {
        ShowCursor(GetArrowCursor());
        return;
    }
    if (modeOperation_) {
        ShowCursor(GetModeActiveCursor());
        Handler().Drag(*this, x, y);
        // Drag may have moved the focus to another view; the operation must not go on in this one.
        if (hasfocus != this) {
            AbortGesture();
            return;
        }
    } else if (rubberBand_) {
        ShowCursor(GetArrowCursor());
        DragRubberBand(x, y);
    } else if (!typing_) {
        ShowCursor(GetModeCursor());
        if (hoverSelects_) {
            if (QvObject *hit = FindObjectAt(x, y)) {
                // Resting on a selected object leaves the selection alone, so its group is not
                // collected again on each move.
                if (!hit->IsSelected()) {
                    ClearSelection();
                    Select(hit);
                    // ClearSelection has just put hoverSelects_ back to the mode's default;
                    // setting it keeps hovering on for the next move.
                    hoverSelects_ = true;
                }
                statusObject_ = hit;
            } else {
                ClearSelection();
            }
        }
    } else {
        ShowCursor(GetModeCursor());
    }
    ShowStatusObject();
}

void QvView::MouseDoubleClick(int32_t x, int32_t y) {
    if (!Allowed() || IsGestureActive() || GetMode() == MODE_PASTE)
        return;
    Handler().DoubleClick(*this, x, y);
}

// Ends whatever is in progress without keeping it, then clears the selection even if nothing was.
// PrepareUndo calls this before it changes the mode, so that Cancel reaches the handler the
// gesture belongs to.
void QvView::AbortGesture() {
    if (GetMode() == MODE_PASTE) {
        Shell().ModeHandler(MODE_PASTE).Cancel(*this);
    } else if (buttonDown_) {
        if (rubberBand_)
            CancelRubberBand();
        if (modeOperation_) {
            Handler().Cancel(*this);
            modeOperation_ = false;
        }
        buttonDown_ = false;
    } else if (typing_) {
        // Typing is discarded here, while EndTyping commits it.
        Shell().CancelTyping(*this);
        typing_ = false;
    }
    ClearSelection();
}

void QvView::EndTyping() {
    if (!typing_)
        return;
    Shell().CommitTyping(*this);
    typing_ = false;
}

// ---- Selection ----

void QvView::SetSelected(QvObject *object, bool on) {
    QV_REQUIRE(object != nullptr, "obj != NULL");
    // The object's own flag and this view's record can differ. The call returns early only when
    // both already have the wanted state; otherwise it brings them into line.
    bool here = IsSelectedHere(object);
    if (object->IsSelected() == on && here == on)
        return;
    if (on) {
        if (!here) {
            // selected_ and selection_ must hold the same objects: the set answers membership, the
            // vector keeps the order of selection.
            selected_.insert(object);
            selection_.push_back(object);
        }
        object->SetSelected(true);
        return;
    }
    if (here) {
        // Goes through DeselectAll so that emptying the selection this way also restores hover
        // selection.
        DeselectAll(ObjectList{object});
        return;
    }
    object->SetSelected(false);
}

void QvView::DeselectAll(const ObjectList &list) {
    size_t gone = 0;
    for (QvObject *object : list) {
        // Counts what really left this view's selection. An object listed twice counts once,
        // because the second erase finds nothing.
        if (selected_.erase(object))
            ++gone;
        if (object->IsSelected())
            object->SetSelected(false);
    }
    if (gone == 0)
        return;
    // The short way needs both tests. With the list {A, B} and only B selected, gone is 1 but the
    // front is A, which find would not meet. All other cases take one pass that keeps the order.
    if (gone == 1 && list.size() == 1)
        selection_.erase(std::find(selection_.begin(), selection_.end(), list.front()));
    else
        selection_.erase(std::remove_if(selection_.begin(), selection_.end(),
                                        [this](QvObject *o) { return !IsSelectedHere(o); }),
                         selection_.end());
    // An empty selection brings hover selection back, however it came to be empty.
    if (selection_.empty())
        hoverSelects_ = ModeHoverSelects();
}

void QvView::SetGroupSelected(QvObject *object, bool on) {
    if (!object)
        return;
    ObjectList group;
    Shell().CollectGroupMembers(*this, object, group);
    if (!on) {
        // Handed over as one list, so a large group costs one pass over the selection instead of
        // one for each member.
        DeselectAll(group);
        return;
    }
    for (QvObject *member : group)
        SetSelected(member, true);
}

void QvView::Select(QvObject *object) { SetGroupSelected(object, true); }

void QvView::Deselect(QvObject *object) { SetGroupSelected(object, false); }

void QvView::ToggleSelected(QvObject *object) {
    // The object hit decides for its whole group, whatever the state of the other members.
    if (object && object->IsSelected())
        Deselect(object);
    else
        Select(object);
}

void QvView::SelectObjects(const ObjectList &list, bool toggle) {
    if (list.empty())
        return;
    const QvModeRow &row = GetModeRow(GetMode());
    // What is to be selected with its reading-order key, each object read once for its group,
    // its eligibility and its corner: a large view does not fit the cache, and every pass over
    // its objects costs their memory again.
    std::vector<std::pair<sortedHeap::Key, QvObject *>> toSelect;
    ObjectList toDeselect;
    // Every object already gathered: a group is gathered once, by its first member listed.
    ObjectSet gathered;
    ObjectList group;
    for (QvObject *object : list) {
        if (!gathered.empty() && gathered.contains(object))
            continue;
        group.clear();
        Shell().CollectGroupMembers(*this, object, group);
        // No selected state changes until the loop is done, so each decision uses the state from
        // before the call. The first member listed decides for its group.
        if (object->IsSelected() && toggle) {
            toDeselect.insert(toDeselect.end(), group.begin(), group.end());
        } else {
            for (QvObject *member : group) {
                // A group can bring in members that the mode does not accept; these end up
                // deselected.
                if (!row.eligible(member)) {
                    toDeselect.push_back(member);
                    continue;
                }
                QvRect b = member->GetBounds();
                toSelect.push_back({PositionKey(b.left, b.top, 1), member});
            }
        }
        // An object alone is in no other object's group: only groups need remembering.
        if (group.size() != 1 || group.front() != object)
            for (QvObject *member : group)
                gathered.insert(member);
    }
    // Sorted so that selection_ grows in reading order and not in the order of the list.
    SortKeyedObjects(toSelect);
    selected_.reserve(selected_.size() + toSelect.size());
    for (const auto &keyed : toSelect)
        SetSelected(keyed.second, true);
    DeselectAll(toDeselect);
    // Must come after DeselectAll, which resets hoverSelects_ when it empties the selection.
    SuspendHoverSelects();
}

void QvView::ClearSelection() {
    ClearStatusObject();
    ObjectList was;
    // Both containers are emptied before the objects are told, so the view already reports no
    // selection while their flags change.
    was.swap(selection_);
    selected_.clear();
    for (QvObject *object : was)
        object->SetSelected(false);
    hoverSelects_ = ModeHoverSelects();
}

void QvView::InvalidateSelection() {
    // Walks a copy, so a change to selection_ during Invalidate cannot upset the loop.
    for (QvObject *object : ObjectList(selection_))
        object->Invalidate();
}

// ---- Rubber band ----

QvPoint QvView::ClampToSize(int32_t x, int32_t y) const {
    // Only a view of fixed size limits the point, and only at the right and bottom: with a width
    // of 1000, x = 1200 becomes 1000.
    if (sizeMode_ == SizeFixed) {
        x = std::min(x, width_);
        y = std::min(y, height_);
    }
    return {x, y};
}

void QvView::BeginRubberBand(int32_t x, int32_t y, bool extend, bool toggle) {
    // With no record yet, a repaint set off by ClearSelection finds nothing to draw, as
    // DrawRubberBand returns on a null band_.
    band_.reset();
    rubberBand_ = true;
    if (window_)
        window_->SetScrollerAutoMode(true);
    if (!extend && !toggle)
        ClearSelection();
    QvPoint p = ClampToSize(x, y);
    band_ = std::make_unique<RubberBandRecord>();
    band_->startX = band_->endX = p.x;
    band_->startY = band_->endY = p.y;
    // Kept for EndRubberBand. Extending needs no such flag, since it only means that the selection
    // was not cleared above.
    band_->toggle = toggle;
}

// Callers make sure that band_ exists. The old outline has to be erased before the end moves,
// because inverting removes it only at the same coordinates.
void QvView::MoveRubberBandEnd(int32_t x, int32_t y) {
    if (band_->drawn)
        DrawRubberBand(nullptr);
    QvPoint p = ClampToSize(x, y);
    band_->endX = p.x;
    band_->endY = p.y;
}

void QvView::DropRubberBand() {
    rubberBand_ = false;
    band_.reset();
    if (window_)
        window_->SetScrollerAutoMode(ModeAutoScrolls());
}

void QvView::DragRubberBand(int32_t x, int32_t y) {
    if (!band_)
        return;
    MoveRubberBandEnd(x, y);
    DrawRubberBand(nullptr);
}

namespace {
// The end of a band: what it met, and where.
struct EndBoxStruct {
    ObjectList objects;
    QvRect rect;
};

void CollectMet(QvObject *object, void *arg) {
    EndBoxStruct *box = static_cast<EndBoxStruct *>(arg);
    if (object->Intersects(box->rect.left, box->rect.top, box->rect.right, box->rect.bottom))
        box->objects.push_back(object);
}
}  // namespace

void QvView::EndRubberBand(int32_t x, int32_t y) {
    if (!band_)
        return;
    // Also erases the outline, so nothing is left on the screen when the record goes.
    MoveRubberBandEnd(x, y);
    EndBoxStruct box;
    box.rect = band_->Normalized();
    ForEachEligible(CollectMet, &box);
    // If the band met nothing, SelectObjects returns at once and the selection stays as
    // BeginRubberBand left it. The record is dropped afterwards because its toggle flag is read
    // here.
    SelectObjects(box.objects, band_->toggle);
    DropRubberBand();
}

void QvView::CancelRubberBand() {
    if (band_ && band_->drawn)
        DrawRubberBand(nullptr);
    DropRubberBand();
}

// Given a dc, this repaints a band that is already showing and leaves drawn alone. Given null, it
// inverts the outline on the window and flips drawn, so calls alternate between showing and
// erasing.
void QvView::DrawRubberBand(QvDC *dc) {
    if (!band_)
        return;
    QvPen pen = QvPen::Solid(kQvBlack);
    // Inverting means that a second drawing at the same place restores what was there.
    pen.mix = kMixNot;
    if (dc) {
        if (band_->drawn)
            dc->Rectangle(band_->Normalized(), pen, QvBrush::None());
        return;
    }
    QvDC *viewDC = window_ ? window_->GetViewDC() : nullptr;
    if (!viewDC)
        return;
    // Flipped only once there is a DC to draw on, so the flag keeps matching the screen.
    band_->drawn = !band_->drawn;
    viewDC->Rectangle(band_->Normalized(), pen, QvBrush::None());
    window_->ReleaseViewDC(viewDC);
}

// ---- Status panes ----

void QvView::SetStatusObject(QvObject *object) {
    // A plain pointer, not owned. RemoveObjects clears it before it takes objects out of the view.
    statusObject_ = object;
    ShowStatusObject();
}

void QvView::ClearStatusObject() { SetStatusObject(nullptr); }

void QvView::ShowStatusObject() {
    if (!statusObject_) {
        SetStatusText(kObjectPane, "");
        SetStatusText(kCinemaObjectPane, "");  // the complemented pane too, or the cinema bar keeps a stale name
        SetStatusText(kObjectIdPane, "");
        return;
    }
    std::string text = statusObject_->ReadText(ChangeStringInfo::ValueText);
    if (text.empty())
        text = statusObject_->ReadText(ChangeStringInfo::Label);
    std::string shown = StatusText(text);
    SetStatusText(kObjectPane, shown.c_str());
    SetStatusText(kCinemaObjectPane, shown.c_str());
    // Outside edit mode the id pane is left as it was.
    if (GetMode() != MODE_EDIT)
        return;
    uint32_t id = statusObject_->GetId(IdParameter);
    // An id of 0 shows as blank. The temporary string lives until the call returns, so its c_str
    // stays valid.
    SetStatusText(kObjectIdPane, id ? IdText(id).c_str() : "");
}

// ---- The active view ----

QvView *QvView::GetActiveView() { return hasfocus; }

void QvView::SetActiveView(QvView *view) {
    // Paint draws selection marks for the active view alone, so the view being left must repaint
    // its selected objects.
    if (hasfocus && hasfocus != view)
        hasfocus->InvalidateSelection();
    hasfocus = view;
}

void QvView::LeaveActive() {
    // A view that is not active must not take the focus from the one that is.
    if (hasfocus == this)
        hasfocus = nullptr;
}
