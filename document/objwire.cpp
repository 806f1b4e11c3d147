/*
 * Draws and maintains the line between two nodes and passes a trace from one end to the other. The
 * node ids are the lasting data: Show looks the nodes up in the registration table, takes their
 * attach points and has RouteOrtho build path_, so the wire must be registered first. An empty
 * path_ means one straight line, and Paint, Invalidate and Intersects branch on that. Move updates
 * an end point and routes again.
 */
#include "document/objwire.h"

#include <algorithm>

#include "document/contable.h"
#include "document/docsettings.h"
#include "document/objxnode.h"
#include "document/view.h"
#include "foundation/palette.h"
#include "foundation/settings.h"
#include "qv/precond.h"
#include "ui/gfx/dc.h"

namespace {

bool g_orthoWiring = kOrthoWiring.def;

// The rectangle around two points with one pixel to spare.
QvRect Around(QvPoint a, QvPoint b) {
    // The spare pixel keeps the rectangle from being empty for a level or upright wire.
    return {std::min(a.x, b.x) - 1, std::min(a.y, b.y) - 1, std::max(a.x, b.x) + 1, std::max(a.y, b.y) + 1};
}

int32_t ChebyshevDistance(int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
    int64_t d = std::max(x1 > x2 ? x1 - x2 : x2 - x1, y1 > y2 ? y1 - y2 : y2 - y1);
    return d > INT32_MAX ? INT32_MAX : static_cast<int32_t>(d);
}

}  // namespace

QvCollectable *NewWireObject() { return new QvWireObject; }

void QvWireObject::InitClass() {
    g_orthoWiring = Read(kOrthoWiring);
    QvCollectable::RegisterClass(kShortHand, NewWireObject, nullptr);
}

bool QvWireObject::IsOrthoWiring() { return g_orthoWiring; }

void QvWireObject::SaveFields(SaveInfo &info) const {
    QvObject::SaveFields(info);
    info.Id(kTagStartId, startId_);
    info.Id(kTagEndId, endId_);
    // A wire saved without this field comes back with kDefaultColor, the member's initial value.
    if (color_ != kDefaultColor)
        info.Colour(kTagColor, color_);
}

void QvWireObject::RestoreField(int16_t tag, RestoreInfo &info) {
    switch (tag) {
    case kTagStartId: startId_ = info.Id(); break;
    case kTagEndId: endId_ = info.Id(); break;
    case kTagColor: color_ = info.Colour(); break;
    default: QvObject::RestoreField(tag, info);
    }
}

QvObject &QvWireObject::CopyTo(QvObject &other) const {
    QvObject::CopyTo(other);
    QvWireObject &w = CopyTarget<QvWireObject>(other);
    w.startId_ = startId_;
    w.endId_ = endId_;
    w.start_ = start_;
    w.end_ = end_;
    w.color_ = color_;
    w.path_ = path_ ? std::make_unique<OrthoParms>(*path_) : nullptr;
    return other;
}

void QvWireObject::Register(const RegisterInfo &info) {
    QvObject::Register(info);
    if (QvRegTable *table = GetTable()) {
        // These entries let a pin find its wires: QvExternalNodeObject::Trace asks for the
        // referrers of its node id.
        table->AddReferrer(IdNode, startId_, this);
        table->AddReferrer(IdNode, endId_, this);
    }
}

void QvWireObject::RegisterIds(QvRegTable &table) const {
    QvObject::RegisterIds(table);
    table.AddReferrer(IdNode, startId_, const_cast<QvWireObject *>(this));
    table.AddReferrer(IdNode, endId_, const_cast<QvWireObject *>(this));
}

void QvWireObject::Unregister() {
    if (QvRegTable *table = GetTable()) {
        table->RemoveReferrer(IdNode, startId_, this);
        table->RemoveReferrer(IdNode, endId_, this);
    }
    QvObject::Unregister();
}

void QvWireObject::ChangeId(const ChangeIdInfo &info) {
    QvObject::ChangeId(info);
    if (info.kind != IdNode || info.op != ChangeIdInfo::Referred)
        return;
    if (startId_ == info.oldId)
        startId_ = info.newId;
    else if (endId_ == info.oldId)
        endId_ = info.newId;
}

QvObject *QvWireObject::FindNode(uint32_t id) const {
    return GetTable() ? GetTable()->FindMember(IdNode, id) : nullptr;
}

void QvWireObject::Show() {
    if (!IsRegistered() || IsShown())
        return;
    QV_REQUIRE(GetTable() != nullptr, "config != NULL");
    SetOwnStateBit(StateOrphan, false);
    QvObject *startNode = FindNode(startId_);
    QvObject *endNode = FindNode(endId_);
    // Makes the start the source end. The same two ids stay registered, so the table needs no
    // change. The points are taken after the swap, so that start_ belongs to the new startId_.
    if (startNode && startNode->Query(QueryIsSinkNode)) {
        std::swap(startId_, endId_);
        std::swap(startNode, endNode);
    }
    bool orphan = false;
    // Both ends are tried even if the first fails, so an end that exists still gets its current
    // point; a missing node leaves its point as it was.
    if (!startNode || !startNode->QueryValue(QueryAttachPoint, &start_))
        orphan = true;
    if (!endNode || !endNode->QueryValue(QueryAttachPoint, &end_))
        orphan = true;
    if (orphan)
        SetOwnStateBit(StateOrphan, true);
    RouteOrtho();
    QvObject::Show();
}

QvRect QvWireObject::GetBounds() const { return Around(start_, end_); }

void QvWireObject::Invalidate() {
    QvView *v = GetView();
    if (!v)
        return;
    if (!path_) {
        QvRect r = GetBounds();
        v->InvalidateRect(r.left, r.top, r.right, r.bottom);
        return;
    }
    // A routed path can leave the rectangle of its end points, for instance on a detour, so its
    // segments are invalidated one by one.
    for (int32_t i = 0; i + 1 < path_->count; ++i) {
        QvRect r = Around(path_->points[i], path_->points[i + 1]);
        v->InvalidateRect(r.left, r.top, r.right, r.bottom);
    }
}

void QvWireObject::Paint(const PaintInfo &info) {
    QvColor color = color_;
    if (color == kDefaultColor) {
        color = info.ink;
    } else if (ColorRgbPart(color) == ColorRgbPart(info.background)) {
        // The wire would vanish against this background, so an edge colour derived from the
        // background replaces its own. The RGB parts alone are compared, because the upper byte
        // can differ for the same visible colour.
        QvColor light = 0, dark = 0;
        GetEdgeColors(info.background, &light, &dark);
        color = info.lightInk ? light : dark;
    }
    // The first matching mark wins: an orphan wire stays dotted green even when it is selected.
    QvPen pen = QvPen::Solid(color);
    if (HasOrphanMark())
        pen = QvPen::Dotted(kGreen);
    else if (HasErrorMark())
        pen = QvPen::Dashed(kBlue);
    else if (HasYellowMark())
        pen = QvPen::Dashed(kYellow);
    else if (IsSelected())
        pen = QvPen::Solid(kRed);
    if (path_)
        info.dc->Polyline(path_->points, path_->count, pen);
    else
        info.dc->Line(start_, end_, pen);
}

bool QvWireObject::Intersects(int32_t l, int32_t t, int32_t r, int32_t b) const {
    if (path_) {
        for (int32_t i = 0; i + 1 < path_->count; ++i) {
            QvPoint p = path_->points[i], q = path_->points[i + 1];
            // Routed segments run along an axis, so testing the rectangle they span is exact.
            // Touching an edge counts.
            if (std::min(p.x, q.x) <= r && std::max(p.x, q.x) >= l && std::min(p.y, q.y) <= b &&
                std::max(p.y, q.y) >= t)
                return true;
        }
        return false;
    }
    const int64_t sx = start_.x, sy = start_.y, ex = end_.x, ey = end_.y;
    // Upright and level wires are settled first, because the slanted case divides by ex - sx and
    // ey - sy.
    if (sx == ex)
        return l <= sx && sx <= r && std::max(sy, ey) > t && std::min(sy, ey) < b;
    if (sy == ey)
        return t <= sy && sy <= b && std::max(sx, ex) > l && std::min(sx, ex) < r;
    // The rectangle's edges as positions along the wire, 0 at the start and 32767 at the end.
    const int64_t tl = (l - sx) * 32767 / (ex - sx), tr = (r - sx) * 32767 / (ex - sx);
    const int64_t tt = (t - sy) * 32767 / (ey - sy), tb = (b - sy) * 32767 / (ey - sy);
    // The wire is hit when its stretch within the rectangle's columns, its stretch within the rows
    // and 0 to 32767 share a part. For a wire from (0, 0) to (100, 50) and a rectangle of x 20 to
    // 40, y 30 to 40, the columns give 6553 to 13106 and the rows 19660 to 26213: nothing shared,
    // so false.
    const int64_t minX = std::min(tl, tr), maxX = std::max(tl, tr);
    const int64_t minY = std::min(tt, tb), maxY = std::max(tt, tb);
    return minX <= std::min<int64_t>(maxY, 32767) && maxX >= std::max<int64_t>(minY, 0) &&
           minY <= std::min<int64_t>(maxX, 32767) && maxY >= std::max<int64_t>(minX, 0);
}

// A click on or near an end reaches the node there, not the wire.
bool QvWireObject::Contains(int32_t x, int32_t y) const {
    // The click may miss the wire by 2 pixels but must be more than 6 from both ends, so a level
    // wire 12 pixels long cannot be hit at all. The 64-bit sums are clamped to keep the box valid
    // at the coordinate limits.
    const int64_t px = x, py = y;
    if (!Intersects(static_cast<int32_t>(std::max<int64_t>(px - 2, INT32_MIN)),
                    static_cast<int32_t>(std::max<int64_t>(py - 2, INT32_MIN)),
                    static_cast<int32_t>(std::min<int64_t>(px + 2, INT32_MAX)),
                    static_cast<int32_t>(std::min<int64_t>(py + 2, INT32_MAX))))
        return false;
    return ChebyshevDistance(px, py, start_.x, start_.y) > 6 && ChebyshevDistance(px, py, end_.x, end_.y) > 6;
}

bool QvWireObject::CheckOrphan() {
    // Without a table the nodes cannot be looked up; the wire then counts as joined and the mark
    // is cleared.
    bool orphan = GetTable() && (!FindNode(startId_) || !FindNode(endId_));
    SetOwnStateBit(StateOrphan, orphan);
    return orphan;
}

bool QvWireObject::Query(int32_t code) {
    switch (code) {
    case QueryIsEditable:
    case QueryCanEditProperties: return false;
    case QueryIsPaintable:
    case QueryIsWire: return true;
    case QueryCheckOrphan:
    case QueryCheckOrphanWire: return CheckOrphan();
    default: return QvObject::Query(code);
    }
}

bool QvWireObject::QueryValue(int32_t code, void *value) {
    if (code == QueryWireEnds) {
        uint32_t *ends = static_cast<uint32_t *>(value);
        ends[0] = startId_;
        ends[1] = endId_;
        return true;
    }
    return QvObject::QueryValue(code, value);
}

// A wire moves with its nodes: only an end node's move counts.
void QvWireObject::Move(const MoveInfo &info) {
    if (info.mode != MoveInfo::EndNodeMoved)
        return;
    // Invalidated before and after the change, so that both the old course and the new one are
    // repainted.
    Invalidate();
    if (info.nodeId == startId_)
        start_ = {info.x, info.y};
    else if (info.nodeId == endId_)
        end_ = {info.x, info.y};
    RouteOrtho();
    Invalidate();
}

void QvWireObject::SetColor(QvColor color) {
    // White becomes the default colour, so the wire is drawn in the view's ink and SaveFields
    // writes no colour. Mapping first lets white on a default wire pass as no change.
    if (color == kQvWhite)
        color = kDefaultColor;
    if (color == color_)
        return;
    color_ = color;
    Invalidate();
}

// ---- Routing ----

int32_t QvWireObject::JogNearEnd(int32_t a, int32_t b, int32_t n) {
    // Picks where between a and b a wire bends, so that neighbours bend apart: 12 units of n move
    // the bend back by 6. For 0 to 200 the margin m is 18 and k is 154; n 120 gives 182 - 60 =
    // 122, n 132 gives 116.
    const int64_t m = std::min<int64_t>((int64_t{b} - a) / 8, 18);
    const int64_t a1 = a + m, b1 = b - m;
    // Being 2 less than a multiple of 12, k makes offsets that wrap land beside the earlier ones:
    // 156 becomes 2, not 0. A short span gives k 1 and so offset 0: 0 to 10 bends at 9.
    const int64_t k = std::max<int64_t>(12 * ((b1 - a1 + 2) / 12) - 2, 1);
    const int64_t s = ((int64_t{n} / 12) * 6) % k;
    return static_cast<int32_t>(b1 - s);
}

// The mirror of JogNearEnd, counting forward from the near margin: 0, 200 and n 120 give 18 + 60 =
// 78. For n from 0 up the bend stays between a and b.
int32_t QvWireObject::JogNearStart(int32_t a, int32_t b, int32_t n) {
    const int64_t m = std::min<int64_t>((int64_t{b} - a) / 8, 18);
    const int64_t a1 = a + m, b1 = b - m;
    const int64_t k = std::max<int64_t>(12 * ((b1 - a1 + 2) / 12) - 2, 1);
    const int64_t s = ((int64_t{n} / 12) * 6) % k;
    return static_cast<int32_t>(a1 + s);
}

// Null nodes answer false, and so do two pins without a parent, whose equal null parents must not
// pass for a shared block.
bool QvWireObject::JoinsOneBlock(QvObject *a, QvObject *b) {
    QvExternalNodeObject *pa = a ? a->AsExternalNode() : nullptr;
    QvExternalNodeObject *pb = b ? b->AsExternalNode() : nullptr;
    return pa && pb && pa->GetParentObject() && pa->GetParentObject() == pb->GetParentObject();
}

void QvWireObject::RoutePoints(QvPoint s, QvPoint e, bool control, OrthoParms &path) {
    const int32_t sx = s.x, sy = s.y, ex = e.x, ey = e.y;
    auto set = [&path](std::initializer_list<QvPoint> points) {
        path = OrthoParms{};
        for (QvPoint p : points)
            path.points[path.count++] = p;
    };
    if (!control) {
        // With the end to the right, one upright stretch joins the two heights. Of parallel wires
        // going down the lower one bends first, and going up the upper one, so that they do not
        // cross while the jog offsets have not wrapped.
        if (sx < ex) {
            if (sy == ey)
                return set({s, e});
            int32_t x1 = sy < ey ? JogNearEnd(sx, ex, sy) : JogNearStart(sx, ex, sy);
            return set({s, {x1, sy}, {x1, ey}, e});
        }
        int32_t x1, x2, ym;
        // The wire goes out to the right, across, and in again from the left. Heights more than
        // 107 apart are crossed midway, closer ones 107 below the lower end. From (300, 100) to
        // (100, 120) the bends are (364, 100), (364, 227), (48, 227) and (48, 120).
        if (sy + 107 < ey) {
            x1 = JogNearEnd(sx, sx + 75, sy), x2 = JogNearEnd(ex - 75, ex, ey), ym = (sy + ey) / 2;
        } else if (ey + 107 < sy) {
            x1 = JogNearStart(sx, sx + 75, sy), x2 = JogNearStart(ex - 75, ex, ey), ym = (sy + ey) / 2;
        } else {
            x1 = JogNearEnd(sx, sx + 75, sy), x2 = JogNearStart(ex - 75, ex, ey), ym = std::max(sy, ey) + 107;
        }
        return set({s, {x1, sy}, {x1, ym}, {x2, ym}, {x2, ey}, e});
    }
    // Control wires follow the same scheme with the axes exchanged; ends in nearby columns are
    // passed 107 to the right of the further one.
    if (sy < ey) {
        if (sx == ex)
            return set({s, e});
        int32_t y1 = sx < ex ? JogNearEnd(sy, ey, sx) : JogNearStart(sy, ey, sx);
        return set({s, {sx, y1}, {ex, y1}, e});
    }
    int32_t y1, y2, xm;
    if (sx + 107 < ex || ex + 107 < sx) {
        // Both far rows take the start-side jog at each end.
        y1 = JogNearStart(sy, sy + 75, sx), y2 = JogNearStart(ey - 75, ey, ex), xm = (sx + ex) / 2;
    } else {
        y1 = JogNearEnd(sy, sy + 75, sx), y2 = JogNearStart(ey - 75, ey, ex), xm = std::max(sx, ex) + 107;
    }
    set({s, {sx, y1}, {xm, y1}, {xm, y2}, {ex, y2}, e});
}

void QvWireObject::RouteOrtho() {
    // Without a table the end nodes cannot be found, and path_ stays as it is.
    if (!GetTable())
        return;
    QvObject *startNode = FindNode(startId_);
    // Straight, a wire between two pins of one block runs under the block and is never seen:
    // it goes around the block as every routed wire does.
    if (!g_orthoWiring && !JoinsOneBlock(startNode, FindNode(endId_))) {
        path_.reset();
        return;
    }
    if (!path_)
        path_ = std::make_unique<OrthoParms>();
    RoutePoints(start_, end_, startNode && startNode->Query(QueryIsControlNode), *path_);
}

// ---- Trace ----

void QvWireObject::Trace(TraceWireInfo &info) {
    QV_REQUIRE(info.currobject == this, "info.currobject == this");
    QV_REQUIRE(info.state == TraceWireInfo::stateworking, "info.state == info.stateworking");
    QV_REQUIRE(info.lastobject != nullptr, "info.lastobject != NULL");
    QV_REQUIRE(GetTable() != nullptr, "config != NULL");
    // Meeting a wire a second time means that the circuit closes on itself.
    if (std::find(info.visited.begin(), info.visited.end(), this) != info.visited.end()) {
        info.state = TraceWireInfo::StateLoop;
        return;
    }
    info.visited.push_back(this);
    QvObject *last = info.lastobject;
    if (!last->Query(QueryIsNode)) {
        info.state = TraceWireInfo::StateUnfollowable;
        return;
    }
    // The trace may arrive at either end and goes on from the opposite one.
    const uint32_t from = last->GetId(IdNode);
    uint32_t other;
    if (from == startId_)
        other = endId_;
    else if (from == endId_)
        other = startId_;
    else {
        info.state = TraceWireInfo::StateUnfollowable;
        return;
    }
    info.nextobject = FindNode(other);
    if (!info.nextobject)
        info.state = TraceWireInfo::StateUnconnected;
    // Flags are added to those of wires passed earlier. The match is exact, so another shade of
    // red sets nothing.
    if (color_ == kRed)
        info.wireFlags |= TraceWireInfo::WireRed;
    else if (color_ == kGreen)
        info.wireFlags |= TraceWireInfo::WireGreen;
    else if (color_ == kBlue)
        info.wireFlags |= TraceWireInfo::WireBlue;
}
