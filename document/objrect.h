// QvRectangleObject: the base of every object that occupies a rectangle of a view (nodes and
// the pretty objects with all their descendants). It owns position, size and the group id,
// the rectangle hit tests and moves, and the marks drawn over the object. It has no class id
// of its own.
//
// Coordinates are 32-bit in memory but 16-bit in a record: a value outside -32768..32767 does
// not survive a save.
#pragma once
#include <cstdint>

#include "document/qvobject.h"
#include "ui/gfx/draw.h"

class QvRectangleObject : public QvObject {
public:
    enum : int16_t { kTagPosition = 4001, kTagSize = 4002, kTagGroupId = 2008 };
    static constexpr QvColor kFillColor = 0x02808080;
    static constexpr QvColor kErrorColor = 0x02FF0000;
    static constexpr QvColor kYellowColor = 0x0200FFFF;
    static constexpr QvColor kOrphanColor = 0x0200FF00;

    void SaveFields(SaveInfo &info) const override;
    void RestoreField(int16_t tag, RestoreInfo &info) override;
    QvObject &CopyTo(QvObject &other) const override;

    void Register(const RegisterInfo &info) override;
    void RegisterIds(QvRegTable &table) const override;
    void Unregister() override;
    void ChangeId(const ChangeIdInfo &info) override;
    uint32_t GetId(int32_t kind) const override;
    void AccessId(IdInfo &info) override;

    void Show() override;
    void Invalidate() override;
    void Redraw() override;
    void Paint(const PaintInfo &info) override;

    bool Intersects(int32_t left, int32_t top, int32_t right, int32_t bottom) const override;
    QvRect GetBounds() const override;
    bool Contains(int32_t px, int32_t py) const override;
    bool Query(int32_t code) override;
    void Move(const MoveInfo &info) override;

    // The marks and the selection over the bounds: error, yellow, orphan, then the outline.
    virtual void PaintState(const PaintInfo &info);
    // Takes the preferred size; the position stays.
    virtual void SizeToPreferred();
    // Here the current size; subclasses compute it.
    virtual QvSize GetPreferredSize();

    int32_t GetX() const { return x_; }
    int32_t GetY() const { return y_; }
    int32_t GetWidth() const { return width_; }
    int32_t GetHeight() const { return height_; }
    void SetPosition(int32_t x, int32_t y) { x_ = x, y_ = y; }
    void SetSize(int32_t w, int32_t h) { width_ = w, height_ = h; }
    uint32_t GetGroupId() const { return groupId_; }
    // Only for an object that is not registered; registered ones go through AccessId.
    void SetGroupId(uint32_t id) { groupId_ = id; }

private:
    int32_t x_ = 0;
    int32_t y_ = 0;
    int32_t width_ = 32;
    int32_t height_ = 32;
    uint32_t groupId_ = 0;
};
