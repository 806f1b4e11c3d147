/*
 * Draws and names a block's pin inside the block's child view, and carries a wire trace across the
 * border between that view and the one around it. The linked id joins the two sides: it is entered
 * in the registration table as a referrer, renumbered through ChangeId and looked up by Trace on
 * the way out. The side set by a factory decides the image, the place of the channel number and
 * the name. InitClass has to load the shared images before a node is painted, and TermClass
 * releases them.
 */
#include "document/objinode.h"

#include <algorithm>
#include <cstdio>

#include "document/contable.h"
#include "document/objhost.h"
#include "foundation/bitmap.h"
#include "foundation/fonts.h"
#include "qv/precond.h"
#include "ui/gfx/dc.h"

namespace {

constexpr QvColor kTransparentWhite = 0x00FFFFFF;
// By side: left, top, right, bottom.
const char *const kImageNames[4] = {"nodeoh.bmp", "nodeov.bmp", "nodeih.bmp", "nodeiv.bmp"};
QvBitMap *g_images[4] = {};
constexpr int kChannelFont = 2;

std::unique_ptr<QvInternalNodeObject> Make(uint16_t nt) {
    auto node = std::make_unique<QvInternalNodeObject>();
    node->SetNodeType(nt);
    return node;
}

// Unlike GetBitmap, this accepts a side whose image is not loaded and gives an empty size, so
// GetMaxBitmapSize also works before InitClass and after TermClass.
QvSize ImageSize(int side) {
    QvBitMap *b = g_images[side];
    return b ? QvSize{b->width, b->height} : QvSize{};
}

}  // namespace

// Sets no node type: the class registration uses it, and a restored node takes its type from the
// saved fields. The factories below each pass one kind, one role and one side, the three groups
// that Register demands.
QvCollectable *NewInternalNode() { return new QvInternalNodeObject; }
std::unique_ptr<QvInternalNodeObject> NewAudioInInternalNode() {
    return Make(QvNodeObject::NtAudio | QvNodeObject::NtSink | QvNodeObject::NtLeft);
}
std::unique_ptr<QvInternalNodeObject> NewControlInInternalNode() {
    return Make(QvNodeObject::NtControl | QvNodeObject::NtSink | QvNodeObject::NtTop);
}
std::unique_ptr<QvInternalNodeObject> NewAudioOutInternalNode() {
    return Make(QvNodeObject::NtAudio | QvNodeObject::NtSource | QvNodeObject::NtRight);
}
std::unique_ptr<QvInternalNodeObject> NewControlOutInternalNode() {
    return Make(QvNodeObject::NtControl | QvNodeObject::NtSource | QvNodeObject::NtBottom);
}

std::unique_ptr<QvInternalNodeObject> InternalNodeForBlockSide(int32_t side) {
    switch (side) {
    case QvNodeObject::SideLeft: return NewAudioOutInternalNode();
    case QvNodeObject::SideTop: return NewControlOutInternalNode();
    case QvNodeObject::SideRight: return NewAudioInInternalNode();
    case QvNodeObject::SideBottom: return NewControlInInternalNode();
    default: return nullptr;
    }
}

void QvInternalNodeObject::InitClass() {
    QvCollectable::RegisterClass(kShortHand, NewInternalNode, nullptr);
    // An image already loaded is kept, so a repeated call does not overwrite a pointer that
    // TermClass still has to release.
    for (int i = 0; i < 4; ++i)
        if (!g_images[i])
            g_images[i] = FindProgramBitmap(kImageNames[i], kTransparentWhite);
}

void QvInternalNodeObject::TermClass() {
    for (QvBitMap *&image : g_images) {
        ReleaseBitmap(image);
        // With the pointer cleared, a later InitClass loads the image again, and GetBitmap fails
        // its check instead of handing out a released bitmap.
        image = nullptr;
    }
}

QvBitMap *QvInternalNodeObject::GetBitmap() const {
    Side side = GetSide();
    QvBitMap *bitmap = side == SideNone ? nullptr : g_images[side];
    QV_REQUIRE(bitmap != nullptr, "bitmap != NULL");
    return bitmap;
}

QvSize QvInternalNodeObject::GetBitmapSize() const {
    QvBitMap *bitmap = GetBitmap();
    return {bitmap->width, bitmap->height};
}

QvSize QvInternalNodeObject::GetMaxBitmapSize() {
    return {std::max(ImageSize(SideTop).cx, ImageSize(SideBottom).cx),
            std::max(ImageSize(SideLeft).cy, ImageSize(SideRight).cy)};
}

void QvInternalNodeObject::Register(const RegisterInfo &info) {
    QvNodeObject::Register(info);
    // A linked id of 0 means no external node, so no referrer is entered. Unregister tests the
    // same condition, which keeps the two calls paired as long as the id changes only together
    // with the table.
    if (GetLinkedId() != 0 && GetTable())
        GetTable()->AddReferrer(IdExternalNode, GetLinkedId(), this);
}

void QvInternalNodeObject::RegisterIds(QvRegTable &table) const {
    QvNodeObject::RegisterIds(table);
    if (GetLinkedId() != 0)
        table.AddReferrer(IdExternalNode, GetLinkedId(), const_cast<QvInternalNodeObject *>(this));
}

void QvInternalNodeObject::Unregister() {
    // Taken out before the base call, the reverse of Register, so the table is asked for while the
    // node is still registered.
    if (GetLinkedId() != 0 && GetTable())
        GetTable()->RemoveReferrer(IdExternalNode, GetLinkedId(), this);
    QvNodeObject::Unregister();
}

void QvInternalNodeObject::ChangeId(const ChangeIdInfo &info) {
    QvNodeObject::ChangeId(info);
    // The link is only a reference, so it follows a renumbering in the Referred role; the node's
    // own id is handled by the base in the Owned role. Only the field changes here, not the table
    // entry.
    if (info.kind == IdExternalNode && info.op == ChangeIdInfo::Referred && info.oldId == GetLinkedId())
        SetLinkedId(info.newId);
}

uint32_t QvInternalNodeObject::GetId(int32_t kind) const {
    return kind == IdExternalNode ? GetLinkedId() : QvNodeObject::GetId(kind);
}

bool QvInternalNodeObject::Query(int32_t code) {
    switch (code) {
    case QueryIsEditable: return true;
    case QueryCanEditProperties:
    case QueryCanDelete:
    case QueryCanCopy: return false;
    case QueryIsInternalNode: return true;
    default: return QvNodeObject::Query(code);
    }
}

// With bounds 100, 50, 120, 66 and h = 8 the centre is 110, 58. A left node gives 113, 54, 115, 66
// and a right node 103, 54, 105, 66: strips only 2 wide, on which the number is centred and may
// spill over, since Paint draws without clipping. Top and bottom nodes use the full width and
// start at 61 and 53.
QvRect QvInternalNodeObject::ChannelTextRect(int32_t h) const {
    QvRect b = GetBounds();
    int32_t cx = (b.left + b.right) / 2, cy = (b.top + b.bottom) / 2;
    switch (GetSide()) {
    case SideTop: return {b.left, cy + 3, b.right, b.bottom};
    case SideBottom: return {b.left, b.top + 3, b.right, b.bottom};
    case SideLeft: return {cx + 3, cy - h / 2, (cx + b.right) / 2, b.bottom};
    case SideRight: return {b.left + 3, cy - h / 2, (b.left + cx) / 2, b.bottom};
    default: return b;
    }
}

void QvInternalNodeObject::Paint(const PaintInfo &info) {
    QvNodeObject::Paint(info);
    char text[16];
    // An int takes at most 11 characters and the terminator, so 16 bytes are enough.
    std::snprintf(text, sizeof text, "%i", static_cast<int>(GetChannel()));
    const QvTextMetrics &m = GetFontMetrics(kChannelFont);
    info.dc->DrawTextIn(text, ChannelTextRect(m.height), kDtCenter | kDtTop | kDtNoClip, GetFontLogFont(kChannelFont),
                        info.ink);
}

// Named from inside the block: the opposite direction word of the external node it stands for.
std::string QvInternalNodeObject::GetNameText() const {
    Side side = GetSide();
    // A left node is a sink inside, the end of a block output, so on channel 2 it reads "Audio
    // Output 2"; a right node reads "Audio Input 2".
    return KindDirectionName(!(side == SideLeft || side == SideTop));
}

void QvInternalNodeObject::AccessText(ChangeStringInfo &info) {
    // The name is derived from side and channel, so Set and Commit are ignored, and Get answers
    // alike for every selector.
    if (info.op == ChangeStringInfo::Get)
        info.text = GetNameText();
}

void QvInternalNodeObject::Trace(TraceWireInfo &info) {
    RequireTraceStep(info);
    // Recorded before the branches, so the node is on the list even when the trace ends here.
    info.visited.push_back(this);
    QvObject *last = info.lastobject;
    ObjectList next;
    if (last->Query(QueryIsExternalNode) || last->Query(QueryIsVirtualSet)) {
        // Entering the child view: on along the wires at this node.
        GetTable()->GetReferrers(IdNode, GetNodeId(), next);
        // The walk runs against the signal, so it enters at a block output, whose inside end is a
        // sink: one wire is expected, none ends the trace as unconnected and several as ambiguous.
        TraceToOne(info, next);
    } else if (last->Query(QueryIsWire)) {
        // Leaving the child view: a virtual set maps the channel itself, a block's pin is found by id.
        QvObjectHost *host = GetObjectHost();
        QV_REQUIRE(host != nullptr, "the view's object host (SetObjectHost)");
        QvObject *owner = GetView() ? host->GetOwnerObject(GetView()) : nullptr;
        if (owner && owner->Query(QueryIsVirtualSet)) {
            info.nextobject = owner;
            return;
        }
        // Also reached when the view has no owner. Exactly one external node must carry the linked
        // id for the trace to go on.
        GetTable()->GetMembers(IdExternalNode, GetLinkedId(), next);
        TraceToOne(info, next);
    } else {
        info.state = TraceWireInfo::StateUnfollowable;
    }
}
