// Virtual-set parents (class id 53, "Virtual parent"): a block whose child view describes one
// channel of a circuit that the sound engine runs once per channel. The block shows the pins of
// every channel, channel after channel along each side; its child view holds the internal
// nodes of one channel. A trace entering through channel c's pins runs inside the child view
// and leaves through channel c's pins again, the channel travelling with it.
#pragma once
#include "document/objparnt.h"

class QvVirtualSetParentObject : public QvParentWithNodesObject {
public:
    enum : int16_t { kShortHand = 53 };
    enum : int16_t { kTagSetId = 2010, kTagChannels = 1015, kTagPerChannel = 9002 };
    static constexpr int16_t kMaxChannels = 255;

    int16_t GetShortHand() const override { return kShortHand; }
    void SaveFields(SaveInfo &info) const override;
    void RestoreField(int16_t tag, RestoreInfo &info) override;
    void RestoreDone(RestoreInfo &info) override;
    std::unique_ptr<QvObject> NewInstance() const override { return std::make_unique<QvVirtualSetParentObject>(); }
    QvObject &CopyTo(QvObject &other) const override;

    void Register(const RegisterInfo &info) override;
    void RegisterIds(QvRegTable &table) const override;
    void Unregister() override;
    void ChangeId(const ChangeIdInfo &info) override;
    bool Query(int32_t code) override;
    // QueryAlgorithmString fills a std::string; the counts an int32_t.
    bool QueryValue(int32_t code, void *value) override;
    void Trace(TraceWireInfo &info) override;
    void GetPropertyDialogName(std::string &name) const override { name = kVirtualParentPropEditDlg; }
    void RectifyNodes() override;
    void TransferToDialog(PropertyEditor &editor) override;
    void TransferFromDialog(PropertyEditor &editor) override;

    int16_t GetChannels() const { return channels_; }
    void SetChannels(int16_t channels) { channels_ = channels; }
    // Per channel, by side: audio inputs, control inputs, audio outputs, control outputs.
    int32_t GetPerChannel(int side) const { return perChannel_[side]; }
    void SetPerChannel(int side, int32_t count) { perChannel_[side] = count; }

    // Registers class id 53, "Virtual parent".
    static void InitClass();
    static void TermClass() {}

private:
    int16_t channels_ = 1;
    int32_t perChannel_[4] = {};
};

// Where a trace goes through a set. Entering at position `pos` of an output side with
// `perChannel` outputs per channel: the channel (from 0) and the inner node number (from 1).
// False when the position cannot be mapped.
bool VirtualSetEntry(int32_t pos, int32_t perChannel, int32_t *channel, int32_t *number);
// Leaving through inner node `number` (from 1) on channel `sourceChannel` (from 1): the
// position in the input side of `listSize` pins. False when it lies outside.
bool VirtualSetExit(int32_t sourceChannel, int32_t channels, int32_t perChannel, int32_t number, int32_t listSize,
                    int32_t *pos);

QvCollectable *NewVirtualSetParentObject();
