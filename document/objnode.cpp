/*
 * Keeps what block pins have in common: a type word combining kind, role and side, an id, a
 * channel and a name. The type is checked when a file is restored and again on registration,
 * because images, names and wiring answers depend on it. A registered node is a member under its
 * id and the wires at it are referrers of that id, which is how Move and the wire questions find
 * them. A derived class has to supply the image before Paint can be used.
 */
#include "document/objnode.h"

#include <algorithm>
#include <cstdio>

#include "document/contable.h"
#include "foundation/bitmap.h"
#include "qv/precond.h"
#include "ui/gfx/dc.h"
#include "ui/gfx/image.h"

// One bit from each of the three groups is enough; audio with left but neither sink nor source is
// refused. Several bits of one group are not rejected.
bool QvNodeObject::IsUsableType(uint16_t nt) {
    return (nt & (NtAudio | NtControl)) && (nt & (NtSink | NtSource)) && (nt & (NtLeft | NtTop | NtRight | NtBottom));
}

// If several side bits are set, the first in the order left, top, right, bottom wins, so left with
// bottom counts as left.
QvNodeObject::Side QvNodeObject::SideOf(uint16_t nt) {
    if (nt & NtLeft)
        return SideLeft;
    if (nt & NtTop)
        return SideTop;
    if (nt & NtRight)
        return SideRight;
    if (nt & NtBottom)
        return SideBottom;
    return SideNone;
}

void QvNodeObject::SaveFields(SaveInfo &info) const {
    QvRectangleObject::SaveFields(info);
    info.Short(kTagNodeType, static_cast<int16_t>(nt_));
    info.Id(kTagNodeId, nodeId_);
    info.Id(kTagLinkedId, linkedId_);
    info.Short(kTagChannel, channel_);
    info.Text(kTagName, name_);
}

void QvNodeObject::RestoreField(int16_t tag, RestoreInfo &info) {
    switch (tag) {
    // The type is saved as a signed short; the cast back gives the same 16 bits, even with the top
    // one set.
    case kTagNodeType: nt_ = static_cast<uint16_t>(info.Short()); break;
    case kTagNodeId: nodeId_ = info.Id(); break;
    case kTagLinkedId: linkedId_ = info.Id(); break;
    case kTagChannel: channel_ = info.Short(); break;
    case kTagName: name_ = info.Text(); break;
    default: QvRectangleObject::RestoreField(tag, info);
    }
}

void QvNodeObject::RestoreDone(RestoreInfo &info) {
    QvRectangleObject::RestoreDone(info);
    // Checked only now because the fields arrive one tag at a time. A bad type is thus reported as
    // a corrupt file before it can fail the preconditions of Register.
    if (!IsUsableType(nt_))
        QV_FILE_ERROR(FileError::Corrupt);
}

QvObject &QvNodeObject::CopyTo(QvObject &other) const {
    QvRectangleObject::CopyTo(other);
    QvNodeObject &n = CopyTarget<QvNodeObject>(other);
    n.nt_ = nt_;
    // The copy carries the same ids as the original, so it needs new ones, through ChangeId,
    // before both can stand in one table as separate nodes.
    n.nodeId_ = nodeId_;
    n.linkedId_ = linkedId_;
    n.channel_ = channel_;
    n.name_ = name_;
    return other;
}

void QvNodeObject::Register(const RegisterInfo &info) {
    QV_REQUIRE(nt_ & (NtAudio | NtControl), "nt.audio || nt.control");
    QV_REQUIRE(nt_ & (NtSink | NtSource), "nt.sink || nt.source");
    QV_REQUIRE(nt_ & (NtLeft | NtTop | NtRight | NtBottom), "nt.left || nt.top || nt.right || nt.bottom");
    QvRectangleObject::Register(info);
    if (GetTable())
        GetTable()->AddMember(IdNode, nodeId_, this);
}

void QvNodeObject::RegisterIds(QvRegTable &table) const {
    QvRectangleObject::RegisterIds(table);
    table.AddMember(IdNode, nodeId_, const_cast<QvNodeObject *>(this));
}

void QvNodeObject::Unregister() {
    // Must use the id that Register entered, and comes before the base call so that the table is
    // still at hand.
    if (GetTable())
        GetTable()->RemoveMember(IdNode, nodeId_, this);
    QvRectangleObject::Unregister();
}

void QvNodeObject::ChangeId(const ChangeIdInfo &info) {
    QvRectangleObject::ChangeId(info);
    // The node owns this id, so a change in the Referred role, meant for wires, leaves it alone.
    if (info.kind == IdNode && info.op == ChangeIdInfo::Owned && info.oldId == nodeId_)
        nodeId_ = info.newId;
}

uint32_t QvNodeObject::GetId(int32_t kind) const {
    return kind == IdNode ? nodeId_ : QvRectangleObject::GetId(kind);
}

// There is no image at this level; a class that is painted overrides this and GetBitmapSize.
QvBitMap *QvNodeObject::GetBitmap() const {
    QV_REQUIRE(false, "bitmap != NULL");
    return nullptr;
}

QvSize QvNodeObject::GetBitmapSize() const {
    QV_REQUIRE(false, "bitmap != NULL");
    return {};
}

QvPoint QvNodeObject::GetAttachPoint() const {
    QvRect r = GetBounds();
    // The right and bottom edges lie outside the bounds, hence the 1 taken off: left 100 and right
    // 109 cover 100 to 108 and give 104, the middle pixel.
    return {(r.left + r.right - 1) / 2, (r.top + r.bottom - 1) / 2};
}

// The images are black on white: ANDed on light backgrounds, inverted and ORed on dark ones.
void QvNodeObject::Paint(const PaintInfo &info) {
    QvBitMap *bitmap = GetBitmap();
    info.dc->DrawImage(*bitmap->image, {GetX(), GetY()}, info.lightInk ? kRopMergePaint : kRopSrcAnd);
    PaintState(info);
}

void QvNodeObject::Move(const MoveInfo &info) {
    // Moved first, so that the attach point sent to the wires is the new one. They receive it as
    // an absolute position, with the node id to tell which end moved.
    QvRectangleObject::Move(info);
    QvRegTable *table = IsRegistered() ? GetTable() : nullptr;
    if (!table)
        return;
    ObjectList wires;
    table->GetReferrers(IdNode, nodeId_, wires);
    QvPoint at = GetAttachPoint();
    MoveInfo moved{MoveInfo::EndNodeMoved, at.x, at.y, nodeId_};
    for (QvObject *wire : wires)
        wire->Move(moved);
}

bool QvNodeObject::Query(int32_t code) {
    switch (code) {
    case QueryIsNode: return true;
    case QueryIsSourceNode: return IsSource();
    case QueryIsSinkNode: return IsSink();
    case QueryIsAudioNode: return IsAudio();
    case QueryIsControlNode: return IsControl();
    // A source feeds any number of wires, a sink takes one.
    case QueryCanAcceptWire:
        // Tested before the sink bit, so a node with both roles accepts any number of wires.
        if (IsSource())
            return true;
        if (IsSink())
            return !(GetTable() && GetTable()->HasReferrers(IdNode, nodeId_));
        return false;
    case QueryCanEditProperties:
    case QueryCanDelete:
    case QueryCanCopy: return false;
    default: return QvRectangleObject::Query(code);
    }
}

bool QvNodeObject::QueryValue(int32_t code, void *value) {
    switch (code) {
    case QueryAttachPoint: *static_cast<QvPoint *>(value) = GetAttachPoint(); return true;
    case QueryChannel: *static_cast<int32_t *>(value) = channel_; return true;
    case QuerySetChannel:
        // Only the low 16 bits are kept: 65537 becomes channel 1.
        channel_ = static_cast<int16_t>(*static_cast<int32_t *>(value) & 0xFFFF);
        Invalidate();
        return true;
    default: return QvRectangleObject::QueryValue(code, value);
    }
}

// Called at the start of a trace step, so that the step can use the last object and the table
// without testing them for null.
void QvNodeObject::RequireTraceStep(const TraceWireInfo &info) const {
    QV_REQUIRE(info.currobject == this, "info.currobject == this");
    QV_REQUIRE(info.state == TraceWireInfo::stateworking, "info.state == info.stateworking");
    QV_REQUIRE(info.lastobject != nullptr, "info.lastobject != NULL");
    QV_REQUIRE(GetTable() != nullptr, "config != NULL");
}

// With exactly one candidate the state stays at working and the walk goes on to it; otherwise the
// state ends the walk and nextobject is left as it was.
void QvNodeObject::TraceToOne(TraceWireInfo &info, const ObjectList &list) {
    if (list.empty())
        info.state = TraceWireInfo::StateUnconnected;
    else if (list.size() > 1)
        info.state = TraceWireInfo::StateAmbiguous;
    else
        info.nextobject = list.front();
}

// The kind comes from the side, not from the audio and control bits: left and right read "Audio",
// anything else "Cntrl". The caller picks the direction word, since an internal node shows the
// opposite of its own role.
std::string QvNodeObject::KindDirectionName(bool input) const {
    Side side = GetSide();
    const char *kind = side == SideLeft || side == SideRight ? "Audio" : "Cntrl";
    char text[64];
    std::snprintf(text, sizeof text, "%s %s %i", kind, input ? "Input" : "Output", channel_);
    return text;
}
