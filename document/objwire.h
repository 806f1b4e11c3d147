// Wires (class id 40): a wire joins two nodes of one view. It stores only the ids of its end
// nodes and its colour; its end points are the nodes' attach points, taken when it is shown and
// whenever an end node moves. With [Orvel] OrthoWiring on it is routed as an orthogonal path
// of up to six points. After Show the start node is the source end.
//
// QueryValue(QueryWireEnds) fills a uint32_t[2]: start node id, end node id.
#pragma once
#include <cstdint>
#include <memory>

#include "document/qvobject.h"

class QvWireObject : public QvObject {
public:
    enum : int16_t { kShortHand = 40 };
    enum : int16_t { kTagStartId = 2004, kTagEndId = 2005, kTagColor = 5000 };
    static constexpr QvColor kDefaultColor = 0x02000000;
    static constexpr QvColor kRed = 0x020000FF;
    static constexpr QvColor kGreen = 0x0200FF00;
    static constexpr QvColor kBlue = 0x02FF0000;
    static constexpr QvColor kYellow = 0x0200FFFF;

    struct OrthoParms {
        int32_t count = 0;
        QvPoint points[6];
    };

    QvWireObject() = default;
    QvWireObject(uint32_t startId, uint32_t endId) : startId_(startId), endId_(endId) {}

    int16_t GetShortHand() const override { return kShortHand; }
    void SaveFields(SaveInfo &info) const override;
    void RestoreField(int16_t tag, RestoreInfo &info) override;
    std::unique_ptr<QvObject> NewInstance() const override { return std::make_unique<QvWireObject>(); }
    QvObject &CopyTo(QvObject &other) const override;

    void Register(const RegisterInfo &info) override;
    void RegisterIds(QvRegTable &table) const override;
    void Unregister() override;
    void ChangeId(const ChangeIdInfo &info) override;

    void Show() override;
    void Invalidate() override;
    void Paint(const PaintInfo &info) override;
    bool Intersects(int32_t left, int32_t top, int32_t right, int32_t bottom) const override;
    QvRect GetBounds() const override;
    bool Contains(int32_t x, int32_t y) const override;
    bool Query(int32_t code) override;
    bool QueryValue(int32_t code, void *value) override;
    void Move(const MoveInfo &info) override;
    void Trace(TraceWireInfo &info) override;
    QvColor GetColor() const override { return color_; }
    void SetColor(QvColor color) override;

    // The orthogonal route between the end points: with OrthoWiring, and without it for a wire
    // between two pins of one block; nothing without a table.
    void RouteOrtho();
    static int32_t JogNearEnd(int32_t a, int32_t b, int32_t n);
    static int32_t JogNearStart(int32_t a, int32_t b, int32_t n);
    // Fills the path for end points s and e; control wires leave their start vertically.
    static void RoutePoints(QvPoint s, QvPoint e, bool control, OrthoParms &path);
    // Whether both nodes are pins of one block.
    static bool JoinsOneBlock(QvObject *a, QvObject *b);
    // Re-tests the orphan mark (set or cleared here only, not on the owner) and answers it.
    bool CheckOrphan();

    uint32_t GetStartId() const { return startId_; }
    uint32_t GetEndId() const { return endId_; }
    QvPoint GetStartPoint() const { return start_; }
    QvPoint GetEndPoint() const { return end_; }
    const OrthoParms *GetPath() const { return path_.get(); }

    // Reads OrthoWiring and registers class id 40.
    static void InitClass();
    static void TermClass() {}
    static bool IsOrthoWiring();

private:
    QvObject *FindNode(uint32_t id) const;

    uint32_t startId_ = 0;
    uint32_t endId_ = 0;
    QvPoint start_;
    QvPoint end_;
    QvColor color_ = kDefaultColor;
    std::unique_ptr<OrthoParms> path_;
};

QvCollectable *NewWireObject();
