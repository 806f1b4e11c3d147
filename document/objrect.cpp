/*
 * Holds an object's position, size and group id, and keeps the view and the registration table in
 * step with them. Changes of geometry made through Move and SizeToPreferred invalidate the old and
 * the new bounds, and group changes made through AccessId move the object between table entries. A
 * group id of 0 means no group and is not entered in the table. Painting draws the body first and
 * the state marks over it.
 */
#include "document/objrect.h"

#include "document/contable.h"
#include "document/view.h"
#include "foundation/palette.h"
#include "qv/precond.h"
#include "ui/gfx/dc.h"

void QvRectangleObject::SaveFields(SaveInfo &info) const {
    QvObject::SaveFields(info);
    // The casts keep the low 16 bits: an x of 40000 is written as -25536.
    info.Pair(kTagPosition, static_cast<int16_t>(x_), static_cast<int16_t>(y_));
    info.Pair(kTagSize, static_cast<int16_t>(width_), static_cast<int16_t>(height_));
    if (groupId_ != 0)
        info.Id(kTagGroupId, groupId_);
}

void QvRectangleObject::RestoreField(int16_t tag, RestoreInfo &info) {
    int16_t a = 0, b = 0;
    switch (tag) {
    case kTagPosition:
        info.Pair(&a, &b);
        x_ = a, y_ = b;
        break;
    case kTagSize:
        info.Pair(&a, &b);
        width_ = a, height_ = b;
        break;
    case kTagGroupId: groupId_ = info.Id(); break;
    default: QvObject::RestoreField(tag, info);
    }
}

QvObject &QvRectangleObject::CopyTo(QvObject &other) const {
    QvObject::CopyTo(other);
    QvRectangleObject &r = CopyTarget<QvRectangleObject>(other);
    r.x_ = x_;
    r.y_ = y_;
    r.width_ = width_;
    r.height_ = height_;
    r.groupId_ = groupId_;
    return other;
}

void QvRectangleObject::Register(const RegisterInfo &info) {
    QvObject::Register(info);
    if (groupId_ != 0 && GetTable())
        GetTable()->AddMember(IdGroup, groupId_, this);
}

void QvRectangleObject::RegisterIds(QvRegTable &table) const {
    QvObject::RegisterIds(table);
    if (groupId_ != 0)
        table.AddMember(IdGroup, groupId_, const_cast<QvRectangleObject *>(this));
}

// Runs in the reverse order of Register: the group entry is taken out before the base class
// unregisters.
void QvRectangleObject::Unregister() {
    if (groupId_ != 0 && GetTable())
        GetTable()->RemoveMember(IdGroup, groupId_, this);
    QvObject::Unregister();
}

// Only the stored id changes here; the table is not touched.
void QvRectangleObject::ChangeId(const ChangeIdInfo &info) {
    QvObject::ChangeId(info);
    if (info.kind == IdGroup && info.op == ChangeIdInfo::Owned && info.oldId == groupId_)
        groupId_ = info.newId;
}

uint32_t QvRectangleObject::GetId(int32_t kind) const {
    return kind == IdGroup ? groupId_ : QvObject::GetId(kind);
}

// Both Get and Set return the id held so far in info.oldId. Set also updates the table, but only
// for a registered object whose id really changes: going from 5 to 0 leaves group 5 and joins
// none.
void QvRectangleObject::AccessId(IdInfo &info) {
    if (info.which != IdInfo::GroupId) {
        QvObject::AccessId(info);
        return;
    }
    if (info.op == IdInfo::Get) {
        info.oldId = groupId_;
        return;
    }
    if (info.op != IdInfo::Set)
        return;
    info.oldId = groupId_;
    uint32_t old = groupId_;
    groupId_ = info.newId;
    if (IsRegistered() && GetTable() && old != groupId_) {
        if (old != 0)
            GetTable()->RemoveMember(IdGroup, old, this);
        if (groupId_ != 0)
            GetTable()->AddMember(IdGroup, groupId_, this);
    }
}

// The size is settled after the base call because Invalidate does nothing until IsShown holds.
void QvRectangleObject::Show() {
    QvObject::Show();
    SizeToPreferred();
}

void QvRectangleObject::Invalidate() {
    if (QvView *v = GetView(); v && IsShown()) {
        QvRect r = GetBounds();
        v->InvalidateRect(r.left, r.top, r.right, r.bottom);
    }
}

void QvRectangleObject::Redraw() {
    if (QvView *v = GetView(); v && IsShown()) {
        QvRect r = GetBounds();
        v->PaintRect(r.left, r.top, r.right, r.bottom);
    }
}

// An override that does not call this one has to call PaintState itself, or the marks and the
// selection outline are not drawn.
void QvRectangleObject::Paint(const PaintInfo &info) {
    info.dc->Rectangle(GetBounds(), QvPen::Frame(kQvBlack), QvBrush::Solid(kFillColor));
    PaintState(info);
}

void QvRectangleObject::PaintState(const PaintInfo &info) {
    QvRect r = GetBounds();
    if (HasErrorMark())
        DrawHatchedRect(*info.dc, r, kErrorColor, kHatchFDiagonal);
    if (HasYellowMark())
        DrawHatchedRect(*info.dc, r, kYellowColor, kHatchDiagCross);
    if (HasOrphanMark())
        DrawHatchedRect(*info.dc, r, kOrphanColor, kHatchBDiagonal);
    if (IsSelected() && info.drawSelection)
        DrawHighlightOutline(*info.dc, r);
}

// The first Invalidate covers the area being given up, the second the area gained. Going from
// 32x32 to 50x20, the first reaches the 12 rows vacated and the second the 18 new columns. An
// unchanged size returns early and repaints nothing.
void QvRectangleObject::SizeToPreferred() {
    QvSize size = GetPreferredSize();
    if (size.cx == width_ && size.cy == height_)
        return;
    Invalidate();
    width_ = size.cx;
    height_ = size.cy;
    Invalidate();
}

QvSize QvRectangleObject::GetPreferredSize() { return {width_, height_}; }

// In 64 bits: stored coordinates are 16-bit, but moves and layouts may take them further.
bool QvRectangleObject::Intersects(int32_t left, int32_t top, int32_t right, int32_t bottom) const {
    // Edges count as touching: an object at x 10 with width 32 still meets a rectangle whose left
    // is 42.
    int64_t x = x_, y = y_;
    return x + width_ >= left && x <= right && y + height_ >= top && y <= bottom;
}

QvRect QvRectangleObject::GetBounds() const { return {x_, y_, x_ + width_, y_ + height_}; }

bool QvRectangleObject::Contains(int32_t px, int32_t py) const {
    int64_t x = x_, y = y_;
    return x <= px && px <= x + width_ && y <= py && py <= y + height_;
}

bool QvRectangleObject::Query(int32_t code) {
    if (code == QueryIsGrouped)
        return groupId_ != 0;
    // Goes back through the virtual Query, so a subclass that answers QueryIsEditable also decides
    // this one.
    if (code == 33)  // may join a group: the same answer as whether it is editable
        return Query(QueryIsEditable);
    return QvObject::Query(code);
}

// Offset adds to the position and Absolute replaces it; any other mode fails the precondition. The
// position must change between the two Invalidate calls, since each reads the current bounds.
void QvRectangleObject::Move(const MoveInfo &info) {
    switch (info.mode) {
    case MoveInfo::Offset:
        Invalidate();
        x_ += info.x;
        y_ += info.y;
        Invalidate();
        break;
    case MoveInfo::Absolute:
        Invalidate();
        x_ = info.x;
        y_ = info.y;
        Invalidate();
        break;
    default: QV_REQUIRE(false, "0");
    }
}
