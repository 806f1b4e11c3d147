// Edit mode: dragging the selection. While the pointer moves only an XOR outline follows it,
// snapped to the grid and kept inside the view's left and top edges; the objects themselves
// follow once the pointer has rested for ObjectMoveDelay ms, and at the release. One undo
// record "move" puts the objects of the press back.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "document/undo.h"
#include "document/view.h"
#include "shell/editor/modes.h"

struct TimerAction;

// One moved object and its bounds at the press.
struct CollRect {
    QvRect rect;
    QvObject *object = nullptr;  // referred to
};

class MoveModeData : public QvModeRecord {
public:
    ~MoveModeData() override;
    QvView *view = nullptr;
    int32_t startX = 0, startY = 0;
    int32_t dx = 0, dy = 0;            // offset of the outline
    int32_t leastDx = 0, leastDy = 0;  // the box stops at the view's left and top edges
    int32_t remainderX = 0, remainderY = 0;
    // Right and bottom start at the least value, for objects left of or above the origin.
    QvRect bounds{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    bool drawn = false;
    bool movedLive = false;
    bool inStep = true;
    TimerAction *delayAction = nullptr;
    int32_t delay = 100;
    std::vector<CollRect> rects;
};

class EditMoveHandler : public EditModeHandler {
public:
    void Press(QvView &view, int32_t x, int32_t y) override { MoveBegin(view, x, y); }
    void Drag(QvView &view, int32_t x, int32_t y) override { MoveDrag(view, x, y); }
    void Release(QvView &view, int32_t x, int32_t y) override { MoveEnd(view, x, y); }
    void DoubleClick(QvView &view, int32_t x, int32_t y) override { MoveDoubleClick(view, x, y); }
    void Cancel(QvView &view) override { MoveCancel(view); }
    void DrawFeedback(QvView &view, QvDC &dc) override { DrawMoveFeedback(view, &dc); }

    void MoveBegin(QvView &view, int32_t x, int32_t y);
    void MoveDrag(QvView &view, int32_t x, int32_t y);
    void MoveEnd(QvView &view, int32_t x, int32_t y);
    void MoveCancel(QvView &view);
    void MoveDoubleClick(QvView &view, int32_t x, int32_t y);
    // Null dc: on the window's own context, flipping the drawn flag.
    void DrawMoveFeedback(QvView &view, QvDC *dc);
    // The objects to the outline; 0, so that as a timer action it goes.
    static int32_t ApplyMove(MoveModeData &data);

    MoveModeData *Data(QvView &view) const;

private:
    static int32_t MoveDelayAction(void *data);
    void Finish(QvView &view);

    std::unique_ptr<MoveModeData> data_;
};

// Moves the objects back by the offset of the move.
class UndoMoveObject : public UndoObject {
public:
    UndoMoveObject(QvView *view, const ObjectList &objects, int32_t dx, int32_t dy, int32_t mode);
    void Undo() override;
    int32_t dx, dy;
};
