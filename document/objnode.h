// Nodes: the connection points that wires join. An external node sits on the border of a block
// and is its pin as seen from the view holding the block; an internal node sits inside the
// block's child view and is the same pin seen from inside, pointing at its external node by id.
// A signal runs wire, external node, internal node, wire inside, and so on; the compile follows
// it node by node with each object's trace step.
//
// QueryValue types: QueryAttachPoint a QvPoint, QueryChannel and QuerySetChannel an int32_t
// (the set takes its low 16 bits).
#pragma once
#include <cstdint>
#include <string>

#include "document/contable.h"
#include "document/objrect.h"

class QvBitMap;

class QvNodeObject : public QvRectangleObject {
public:
    // Node type bits.
    enum : uint16_t {
        NtAudio = 0x01,
        NtControl = 0x02,
        NtSink = 0x04,
        NtSource = 0x08,
        NtLeft = 0x10,
        NtTop = 0x20,
        NtRight = 0x40,
        NtBottom = 0x80,
    };
    enum Side : int32_t { SideNone = -1, SideLeft = 0, SideTop = 1, SideRight = 2, SideBottom = 3 };
    enum : int16_t { kTagNodeType = 1009, kTagNodeId = 2003, kTagLinkedId = 2006, kTagChannel = 1005, kTagName = 6000 };

    // Whether the bits name a kind (audio or control), a direction and a side: what registration
    // requires of a node.
    static bool IsUsableType(uint16_t nt);
    // The first side bit in the order left, top, right, bottom.
    static Side SideOf(uint16_t nt);

    void SaveFields(SaveInfo &info) const override;
    void RestoreField(int16_t tag, RestoreInfo &info) override;
    // A node read without a usable type would stop the program when registered: it is bad data.
    void RestoreDone(RestoreInfo &info) override;
    QvObject &CopyTo(QvObject &other) const override;

    void Register(const RegisterInfo &info) override;
    void RegisterIds(QvRegTable &table) const override;
    void Unregister() override;
    void ChangeId(const ChangeIdInfo &info) override;
    uint32_t GetId(int32_t kind) const override;

    void Paint(const PaintInfo &info) override;
    void Move(const MoveInfo &info) override;
    bool Query(int32_t code) override;
    bool QueryValue(int32_t code, void *value) override;
    QvSize GetPreferredSize() override { return GetBitmapSize(); }

    // The image of the node's side; a node without one is a defect of the caller.
    virtual QvBitMap *GetBitmap() const;
    virtual QvSize GetBitmapSize() const;
    virtual QvPoint GetAttachPoint() const;

    uint16_t GetNodeType() const { return nt_; }
    void SetNodeType(uint16_t nt) { nt_ = nt; }
    uint32_t GetNodeId() const { return nodeId_; }
    void SetNodeId(uint32_t id) { nodeId_ = id; }
    uint32_t GetLinkedId() const { return linkedId_; }
    void SetLinkedId(uint32_t id) { linkedId_ = id; }
    int16_t GetChannel() const { return channel_; }
    void SetChannel(int16_t channel) { channel_ = channel; }
    const std::string &GetName() const { return name_; }
    void SetName(const std::string &name) { name_ = name; }
    bool IsSink() const { return nt_ & NtSink; }
    bool IsSource() const { return nt_ & NtSource; }
    bool IsAudio() const { return nt_ & NtAudio; }
    bool IsControl() const { return nt_ & NtControl; }
    Side GetSide() const { return SideOf(nt_); }

    static void InitClass() {}
    static void TermClass() {}

protected:
    // What both trace steps require of the compile's record; a failure is a defect of the compile.
    void RequireTraceStep(const TraceWireInfo &info) const;
    // One object of the list goes on; none and several end the trace.
    static void TraceToOne(TraceWireInfo &info, const ObjectList &list);
    // "Audio"/"Cntrl", then the direction word, then the channel.
    std::string KindDirectionName(bool input) const;

private:
    uint16_t nt_ = 0;
    uint32_t nodeId_ = 0;
    uint32_t linkedId_ = 0;
    int16_t channel_ = 0;
    std::string name_;
};
