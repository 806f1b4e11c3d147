// Internal nodes (class id 22): a block's pins as seen from inside its child view. Each points
// at the external node it stands for by that node's linked id (kind 4, as a referrer).
//
// The direction is seen from inside the child view: the inside end of a block input gives the
// signal to the wires inside, so it is a source, and the inside end of a block output is a sink.
// InternalNodeForBlockSide is the one place that pairs the block sides with the factories.
#pragma once
#include <memory>

#include "document/objnode.h"

class QvInternalNodeObject : public QvNodeObject {
public:
    enum : int16_t { kShortHand = 22 };

    int16_t GetShortHand() const override { return kShortHand; }
    std::unique_ptr<QvObject> NewInstance() const override { return std::make_unique<QvInternalNodeObject>(); }

    void Register(const RegisterInfo &info) override;
    void RegisterIds(QvRegTable &table) const override;
    void Unregister() override;
    void ChangeId(const ChangeIdInfo &info) override;
    uint32_t GetId(int32_t kind) const override;
    bool Query(int32_t code) override;
    void Paint(const PaintInfo &info) override;
    void AccessText(ChangeStringInfo &info) override;
    void Trace(TraceWireInfo &info) override;

    QvBitMap *GetBitmap() const override;
    QvSize GetBitmapSize() const override;
    // The larger width of the top and bottom images, the larger height of the left and right ones.
    static QvSize GetMaxBitmapSize();
    // Where the channel number is drawn inside the bounds, for a font of height h.
    QvRect ChannelTextRect(int32_t h) const;
    std::string GetNameText() const;

    // Registers class id 22 and loads the side images; the exit hook releases them.
    static void InitClass();
    static void TermClass();
};

QvCollectable *NewInternalNode();
std::unique_ptr<QvInternalNodeObject> NewAudioInInternalNode();
std::unique_ptr<QvInternalNodeObject> NewControlInInternalNode();
std::unique_ptr<QvInternalNodeObject> NewAudioOutInternalNode();
std::unique_ptr<QvInternalNodeObject> NewControlOutInternalNode();
// The internal node for a pin on the given side of a block (QvNodeObject::Side): a block's
// audio input (left) is an audio-out node inside, its control input (top) a control-out node,
// its audio output (right) an audio-in node and its control output (bottom) a control-in node.
std::unique_ptr<QvInternalNodeObject> InternalNodeForBlockSide(int32_t side);
