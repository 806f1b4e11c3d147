// External nodes (class id 21): a block's pins as seen from the view that holds the block. They
// come and go with their block, which registers them with itself as their parent object.
#pragma once
#include <memory>

#include "document/objnode.h"

class QvExternalNodeObject : public QvNodeObject {
public:
    enum : int16_t { kShortHand = 21 };
    static constexpr int32_t kNodeSize = 12;

    int16_t GetShortHand() const override { return kShortHand; }
    std::unique_ptr<QvObject> NewInstance() const override { return std::make_unique<QvExternalNodeObject>(); }

    void Register(const RegisterInfo &info) override;
    void RegisterIds(QvRegTable &table) const override;
    void Unregister() override;
    void ChangeId(const ChangeIdInfo &info) override;
    uint32_t GetId(int32_t kind) const override;
    void Show() override;
    bool Query(int32_t code) override;
    QvExternalNodeObject *AsExternalNode() override { return this; }
    void AccessText(ChangeStringInfo &info) override;
    void Trace(TraceWireInfo &info) override;

    QvBitMap *GetBitmap() const override;
    QvSize GetBitmapSize() const override { return GetNodeSize(); }
    // Every external node, whatever its image; the block layout uses it too.
    static QvSize GetNodeSize() { return {kNodeSize, kNodeSize}; }

    QvObject *GetParentObject() const { return parent_; }
    // The node's name as a block shows it.
    std::string GetNameText() const;

    // Registers class id 21 and loads the side images; the exit hook releases them.
    static void InitClass();
    static void TermClass();

private:
    QvObject *parent_ = nullptr;
};

QvCollectable *NewExternalNode();
std::unique_ptr<QvExternalNodeObject> NewAudioInExternalNode();
std::unique_ptr<QvExternalNodeObject> NewControlInExternalNode();
std::unique_ptr<QvExternalNodeObject> NewAudioOutExternalNode();
std::unique_ptr<QvExternalNodeObject> NewControlOutExternalNode();
