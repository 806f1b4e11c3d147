/*
 * Models a block that stands for several identical channels while its child view holds the nodes
 * of one. RectifyNodes derives both from channels_ and perChannel_: the block gets channels times
 * count pins on a side, the child view the count for one channel. Trace uses VirtualSetEntry to
 * turn a pin position into a channel and an inner node number, carries the channel in the trace
 * info, and uses VirtualSetExit to get back to a pin. Loading and the property page both hold
 * channels times count to kMaxNodeCount.
 */
#include "document/objvprnt.h"

#include <algorithm>
#include <cstdio>

#include "document/contable.h"
#include "document/objhost.h"
#include "qv/precond.h"
#include "resources/propedit_ids.h"

QvCollectable *NewVirtualSetParentObject() { return new QvVirtualSetParentObject; }

void QvVirtualSetParentObject::InitClass() {
    QvCollectable::RegisterClass(kShortHand, NewVirtualSetParentObject, "Virtual parent");
}

// The quotient is the channel and the remainder the place inside it: with 2 pins per channel,
// position 5 gives channel 2, the third, and number 2. A count of 0 is refused before it can
// divide, and on false the outputs are left untouched.
bool VirtualSetEntry(int32_t pos, int32_t perChannel, int32_t *channel, int32_t *number) {
    if (perChannel <= 0 || pos < 0)
        return false;
    *channel = pos / perChannel;
    *number = pos % perChannel + 1;
    return true;
}

// The inverse of VirtualSetEntry, except that the channel counts from 1: channel 3, 2 pins per
// channel and number 2 give (3 - 1) * 2 + (2 - 1) = 5. Channel 0, which Trace stores once a set
// has been left, is refused.
bool VirtualSetExit(int32_t sourceChannel, int32_t channels, int32_t perChannel, int32_t number, int32_t listSize,
                    int32_t *pos) {
    if (sourceChannel <= 0 || sourceChannel > channels)
        return false;
    // Computed in 64 bits so that large factors cannot overflow before the range test.
    const int64_t realin = int64_t{sourceChannel - 1} * perChannel + (int64_t{number} - 1);
    if (realin < 0 || realin >= listSize)
        return false;
    *pos = static_cast<int32_t>(realin);
    return true;
}

void QvVirtualSetParentObject::SaveFields(SaveInfo &info) const {
    QvParentWithNodesObject::SaveFields(info);
    info.Id(kTagSetId, GetSetId());
    info.Short(kTagChannels, channels_);
    info.Quad(kTagPerChannel, static_cast<int16_t>(perChannel_[0]), static_cast<int16_t>(perChannel_[1]),
              static_cast<int16_t>(perChannel_[2]), static_cast<int16_t>(perChannel_[3]));
}

void QvVirtualSetParentObject::RestoreField(int16_t tag, RestoreInfo &info) {
    switch (tag) {
    case kTagSetId: SetSetId(info.Id()); break;
    case kTagChannels: {
        int16_t n = info.Short();
        if (n < 1 || n > kMaxChannels)
            QV_FILE_ERROR(FileError::Corrupt);
        channels_ = n;
        break;
    }
    case kTagPerChannel: {
        int16_t v[4];
        info.Quad(v);
        // Each count is checked alone, because the channel count may not have been read yet; the
        // product waits for RestoreDone.
        for (int side = 0; side < 4; ++side) {
            if (v[side] < 0 || v[side] > kMaxNodeCount)
                QV_FILE_ERROR(FileError::Corrupt);
            perChannel_[side] = v[side];
        }
        break;
    }
    default: QvParentWithNodesObject::RestoreField(tag, info);
    }
}

// The block's pins are channels x per-channel counts: too many is not a real set.
void QvVirtualSetParentObject::RestoreDone(RestoreInfo &info) {
    QvParentWithNodesObject::RestoreDone(info);
    for (int32_t per : perChannel_)
        if (int64_t{channels_} * per > kMaxNodeCount)
            QV_FILE_ERROR(FileError::Corrupt);
}

QvObject &QvVirtualSetParentObject::CopyTo(QvObject &other) const {
    QvParentWithNodesObject::CopyTo(other);
    QvVirtualSetParentObject &v = CopyTarget<QvVirtualSetParentObject>(other);
    v.channels_ = channels_;
    for (int side = 0; side < 4; ++side)
        v.perChannel_[side] = perChannel_[side];
    return other;
}

// The base goes first here and last in Unregister, so the set's own entry is added last and taken
// out first.
void QvVirtualSetParentObject::Register(const RegisterInfo &info) {
    QvParentWithNodesObject::Register(info);
    if (GetTable())
        GetTable()->AddMember(IdVirtualSet, GetSetId(), this);
}

void QvVirtualSetParentObject::RegisterIds(QvRegTable &table) const {
    QvParentWithNodesObject::RegisterIds(table);
    table.AddMember(IdVirtualSet, GetSetId(), const_cast<QvVirtualSetParentObject *>(this));
}

void QvVirtualSetParentObject::Unregister() {
    if (GetTable())
        GetTable()->RemoveMember(IdVirtualSet, GetSetId(), this);
    QvParentWithNodesObject::Unregister();
}

void QvVirtualSetParentObject::ChangeId(const ChangeIdInfo &info) {
    QvParentWithNodesObject::ChangeId(info);
    if (info.kind == IdVirtualSet && info.op == ChangeIdInfo::Owned && info.oldId == GetSetId())
        SetSetId(info.newId);
}

bool QvVirtualSetParentObject::Query(int32_t code) {
    return code == QueryIsVirtualSet || QvParentWithNodesObject::Query(code);
}

bool QvVirtualSetParentObject::QueryValue(int32_t code, void *value) {
    // What value points to depends on the code, so this cast holds for the count codes only;
    // QueryAlgorithmString casts again.
    int32_t *count = static_cast<int32_t *>(value);
    switch (code) {
    case QueryAlgorithmString: {
        char text[32];
        std::snprintf(text, sizeof text, "VIRCHNSEL %i", static_cast<int>(channels_));
        *static_cast<std::string *>(value) = text;
        return true;
    }
    case QueryChannelCount: *count = channels_; return true;
    case QueryChannelNodesLeft: *count = perChannel_[Left]; return true;
    case QueryChannelNodesRight: *count = perChannel_[Right]; return true;
    case QueryChannelNodesTop: *count = perChannel_[Top]; return true;
    case QueryChannelNodesBottom: *count = perChannel_[Bottom]; return true;
    default: return QvParentWithNodesObject::QueryValue(code, value);
    }
}

void QvVirtualSetParentObject::RectifyNodes() {
    // With 4 channels and 2 audio inputs per channel the left side gets 8 pins, while the child
    // view below is told 2.
    for (int side = 0; side < 4; ++side)
        SetNodeCount(side, channels_ * perChannel_[side]);
    QvParentWithNodesObject::RectifyNodes();
    if (!GetChildView())
        return;
    RectifyNodeInfo info;
    info.mode = RectifyNodeInfo::VirtualSet;
    info.parent = this;
    info.view = GetChildView();
    for (int side = 0; side < 4; ++side)
        info.counts[side] = perChannel_[side];
    ParentHost().RectifyNodes(*GetChildView(), info);
}

namespace {
// Per channel, by side: audio inputs, control inputs, audio outputs, control outputs.
const int kPerChannelEdits[4] = {IDC_PROP_CHANNEL_AUDIO_INPUTS, IDC_PROP_CHANNEL_CONTROL_INPUTS,
                                 IDC_PROP_CHANNEL_AUDIO_OUTPUTS, IDC_PROP_CHANNEL_CONTROL_OUTPUTS};
}  // namespace

// The pin counts follow from the channels and the counts per channel, so the page has no
// fields for them and the transfer of a block with pins, which asks for those, is passed over.
void QvVirtualSetParentObject::TransferToDialog(PropertyEditor &editor) {
    QvParentObject::TransferToDialog(editor);
    for (int side = 0; side < 4; ++side)
        editor.SetInt(kPerChannelEdits[side], perChannel_[side]);
    editor.SetInt(IDC_PROP_CHANNELS, channels_);
}

void QvVirtualSetParentObject::TransferFromDialog(PropertyEditor &editor) {
    QvParentObject::TransferFromDialog(editor);
    for (int side = 0; side < 4; ++side)
        perChannel_[side] = std::clamp(editor.GetInt(kPerChannelEdits[side], perChannel_[side]), 0,
                                       static_cast<int32_t>(kMaxNodeCount));
    // The lower bound of 1 also keeps the division below from dividing by zero. The quotient
    // rounds down, so channels times count cannot pass the limit: were it 100, 8 channels would
    // cap a count of 20 at 12, or 96 pins.
    channels_ = static_cast<int16_t>(std::clamp(editor.GetInt(IDC_PROP_CHANNELS, channels_), 1,
                                                static_cast<int32_t>(kMaxChannels)));
    // Every side keeps to what a block can hold, whatever the channel count.
    for (int32_t &per : perChannel_)
        per = std::min(per, kMaxNodeCount / channels_);
}

// Every way the view's data can make the step impossible (node numbers, counts, missing inner
// nodes) ends the trace as unfollowable, so the compile reports it.
void QvVirtualSetParentObject::Trace(TraceWireInfo &info) {
    QV_REQUIRE(info.currobject == this, "info.currobject == this");
    // The trace runs against the signal, in by an output pin and out by an input pin. The object
    // it came from tells the two apart: an external node is a pin of the block, an internal node
    // lies in the child view.
    QvObject *last = info.lastobject;
    const bool control = info.kind == 1;
    if (info.state != TraceWireInfo::stateworking || !last || !last->Query(QueryIsSourceNode) ||
        !(last->Query(QueryIsExternalNode) || last->Query(QueryIsInternalNode))) {
        info.state = TraceWireInfo::StateUnfollowable;
        return;
    }
    if (last->Query(QueryIsExternalNode)) {
        // In through one of the block's outputs: on at the inner sink of that channel's output.
        const int side = control ? Bottom : Right;
        int32_t channel = 0, number = 0;
        QvObject *next = nullptr;
        // Position 5 with 2 outputs per channel looks for inner sink number 2. That sink serves
        // all channels alike, so the channel has to travel in info.
        if (GetChildView() && VirtualSetEntry(IndexOfNode(side, last), perChannel_[side], &channel, &number))
            next = ParentHost().FindInternalSinkNode(*GetChildView(), number, control);
        if (!next) {
            info.state = TraceWireInfo::StateUnfollowable;
            return;
        }
        info.nextobject = next;
        info.sourceSetId = GetSetId();
        // Stored from 1, so that 0 can mean no channel.
        info.sourcechanid = channel + 1;
        // Recorded but not tested for a loop, since the same set is met again when the trace
        // leaves it.
        info.visited.push_back(this);
        return;
    }
    // Out through the inside end of one of the block's inputs, on the trace's channel.
    const int side = control ? Top : Left;
    int32_t number = 0, pos = 0;
    // The inner node's number picks the pin within the channel: number 1 on channel 3 with 2
    // inputs per channel leads to position 4.
    if (!last->QueryValue(QueryChannel, &number) ||
        !VirtualSetExit(info.sourcechanid, channels_, perChannel_[side], number,
                        static_cast<int32_t>(GetNodes(side).size()), &pos)) {
        info.state = TraceWireInfo::StateUnfollowable;
        return;
    }
    info.nextobject = GetNodes(side)[static_cast<size_t>(pos)].get();
    // Cleared so that a later exit cannot reuse this channel; VirtualSetExit refuses channel 0.
    info.sourceSetId = 0;
    info.sourcechanid = 0;
    info.visited.push_back(this);
}
