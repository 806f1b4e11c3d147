/*
 * Implements the pins on a block's sides, which link the wires outside to what lies inside. A pin
 * is entered in the table under two ids: its node id, which wires refer to, and its linked id,
 * which the internal nodes standing for it refer to. Show and Trace look up those referrers
 * instead of holding pointers to them. The pictures are shared by all pins and exist between
 * InitClass and TermClass.
 */
#include "document/objxnode.h"

#include <algorithm>
#include <cstdio>

#include "document/contable.h"
#include "foundation/bitmap.h"
#include "qv/precond.h"

namespace {

constexpr QvColor kTransparentWhite = 0x00FFFFFF;
// By side: left, top, right, bottom.
const char *const kImageNames[4] = {"wireih.bmp", "wireiv.bmp", "wireoh.bmp", "wireov.bmp"};
QvBitMap *g_images[4] = {};

std::unique_ptr<QvExternalNodeObject> Make(uint16_t nt) {
    auto node = std::make_unique<QvExternalNodeObject>();
    node->SetNodeType(nt);
    return node;
}

}  // namespace

QvCollectable *NewExternalNode() { return new QvExternalNodeObject; }
std::unique_ptr<QvExternalNodeObject> NewAudioInExternalNode() {
    return Make(QvNodeObject::NtAudio | QvNodeObject::NtSink | QvNodeObject::NtLeft);
}
std::unique_ptr<QvExternalNodeObject> NewControlInExternalNode() {
    return Make(QvNodeObject::NtControl | QvNodeObject::NtSink | QvNodeObject::NtTop);
}
std::unique_ptr<QvExternalNodeObject> NewAudioOutExternalNode() {
    return Make(QvNodeObject::NtAudio | QvNodeObject::NtSource | QvNodeObject::NtRight);
}
std::unique_ptr<QvExternalNodeObject> NewControlOutExternalNode() {
    return Make(QvNodeObject::NtControl | QvNodeObject::NtSource | QvNodeObject::NtBottom);
}

void QvExternalNodeObject::InitClass() {
    QvCollectable::RegisterClass(kShortHand, NewExternalNode, nullptr);
    // Only empty slots are filled, so a repeated start does not fetch a picture twice; TermClass
    // empties them again.
    for (int i = 0; i < 4; ++i)
        if (!g_images[i])
            g_images[i] = FindProgramBitmap(kImageNames[i], kTransparentWhite);
}

void QvExternalNodeObject::TermClass() {
    for (QvBitMap *&image : g_images) {
        ReleaseBitmap(image);
        image = nullptr;
    }
}

QvBitMap *QvExternalNodeObject::GetBitmap() const {
    // A pin without a side, or one asked before the pictures are loaded, fails the requirement
    // below.
    Side side = GetSide();
    QvBitMap *bitmap = side == SideNone ? nullptr : g_images[side];
    QV_REQUIRE(bitmap != nullptr, "bitmap != NULL");
    return bitmap;
}

void QvExternalNodeObject::Register(const RegisterInfo &info) {
    QvNodeObject::Register(info);
    QV_REQUIRE(info.object != nullptr, "info->object != NULL");
    // Held until Unregister; GetNameText and Trace ask it what kind of block the pin belongs to.
    parent_ = info.object;
    if (GetTable())
        GetTable()->AddMember(IdExternalNode, GetLinkedId(), this);
}

void QvExternalNodeObject::RegisterIds(QvRegTable &table) const {
    QvNodeObject::RegisterIds(table);
    table.AddMember(IdExternalNode, GetLinkedId(), const_cast<QvExternalNodeObject *>(this));
}

void QvExternalNodeObject::Unregister() {
    parent_ = nullptr;
    if (GetTable())
        GetTable()->RemoveMember(IdExternalNode, GetLinkedId(), this);
    QvNodeObject::Unregister();
}

// Follows a renumbering of the pin's own linked id; the node id is left to the base.
void QvExternalNodeObject::ChangeId(const ChangeIdInfo &info) {
    QvNodeObject::ChangeId(info);
    if (info.kind == IdExternalNode && info.op == ChangeIdInfo::Owned && info.oldId == GetLinkedId())
        SetLinkedId(info.newId);
}

uint32_t QvExternalNodeObject::GetId(int32_t kind) const {
    return kind == IdExternalNode ? GetLinkedId() : QvNodeObject::GetId(kind);
}

// The internal nodes standing for this pin show its channel number.
void QvExternalNodeObject::Show() {
    QvNodeObject::Show();
    if (!GetTable())
        return;
    ObjectList inside;
    GetTable()->GetReferrers(IdExternalNode, GetLinkedId(), inside);
    int32_t channel = GetChannel();
    // Here QueryValue carries a value in: the node is handed the number through the pointer.
    for (QvObject *node : inside)
        node->QueryValue(QuerySetChannel, &channel);
}

template <>
QvExternalNodeObject *CollectableAs<QvExternalNodeObject>(QvCollectable *object) {
    // Answers null for an object of another class, but object itself must not be null.
    QvObject *asObject = object->AsObject();
    return asObject ? asObject->AsExternalNode() : nullptr;
}

bool QvExternalNodeObject::Query(int32_t code) {
    switch (code) {
    case QueryIsEditable:
    case QueryCanEditProperties:
    case QueryCanDelete:
    case QueryCanCopy: return false;
    case QueryIsExternalNode: return true;
    default: return QvNodeObject::Query(code);
    }
}

std::string QvExternalNodeObject::GetNameText() const {
    Side side = GetSide();
    bool input = side == SideLeft || side == SideTop;
    if (parent_ && parent_->Query(QueryIsVirtualSet)) {
        // Indexed by side, so the codes must keep the order left, top, right, bottom.
        static const int32_t kPerChannelCode[4] = {QueryChannelNodesLeft, QueryChannelNodesTop, QueryChannelNodesRight,
                                                   QueryChannelNodesBottom};
        int32_t perchan = 0;
        // A set that has no nodes per channel on this side cannot number the node by channel:
        // it gets the plain name instead of a division by zero.
        if (side != SideNone && parent_->QueryValue(kPerChannelCode[side], &perchan) && perchan != 0) {
            // The pins lie channel after channel: channel number 6 with 2 inputs per channel makes
            // c 5, which gives "Ch. 3 Input 2".
            int32_t c = GetChannel() - 1;
            char text[64];
            std::snprintf(text, sizeof text, "Ch. %i %s %i", static_cast<int>(c / perchan + 1),
                          input ? "Input" : "Output", static_cast<int>(c % perchan + 1));
            return text;
        }
    }
    return KindDirectionName(input);
}

void QvExternalNodeObject::AccessText(ChangeStringInfo &info) {
    // The name is computed from the pin's place and not stored, so other operations change
    // nothing.
    if (info.op == ChangeStringInfo::Get)
        info.text = GetNameText();
}

void QvExternalNodeObject::Trace(TraceWireInfo &info) {
    RequireTraceStep(info);
    // Entering and leaving a block use different pins, so meeting the same pin twice is a loop.
    if (std::find(info.visited.begin(), info.visited.end(), this) != info.visited.end()) {
        info.state = TraceWireInfo::StateLoop;
        return;
    }
    info.visited.push_back(this);
    QvObject *last = info.lastobject;
    ObjectList next;
    // The kind of object the trace came from decides its direction: from inside the block it goes
    // out, from a wire it goes in.
    if (last->Query(QueryIsAlgorithm) || last->Query(QueryIsInternalNode) || last->Query(QueryIsVirtualSet)) {
        // Leaving the block: on along the wires that start here.
        GetTable()->GetReferrers(IdNode, GetNodeId(), next);
        TraceToOne(info, next);
    } else if (last->Query(QueryIsWire)) {
        // Entering the block: the block itself, or the internal node standing for this pin.
        QV_REQUIRE(parent_ != nullptr, "parentobject != NULL");
        // An algorithm or a virtual set takes the next step itself. A set has to, because it works
        // out the channel from this pin's position, and a jump straight to the inner node would
        // lose it. Other parents are passed through by way of the linked id.
        if (parent_->Query(QueryIsAlgorithm) || parent_->Query(QueryIsVirtualSet)) {
            info.nextobject = parent_;
            return;
        }
        GetTable()->GetReferrers(IdExternalNode, GetLinkedId(), next);
        TraceToOne(info, next);
    } else {
        info.state = TraceWireInfo::StateUnfollowable;
    }
}
