// Control mode: pointer motion turned into gesture records for the selected objects that
// react to a press. The objects decide what a record means (a control's value, a block
// opening, a launcher starting); this handler only accumulates and delivers.
#pragma once
#include <cstdint>
#include <memory>

#include "document/view.h"
#include "shell/editor/modes.h"

// The state of one gesture; the view refers to it through gestureRecord while it runs.
class GestModeData : public QvModeRecord {
public:
    ObjectList objects;  // referred to, in selection order
    int32_t lastX = 0, lastY = 0;
    int32_t dx = 0, dy = 0;  // totals since the press, 12 units a pixel (1 at fine speed)
    int32_t scale = 12;
};

class ControlGestureHandler : public ControlModeHandler {
public:
    void Press(QvView &view, int32_t x, int32_t y) override { GestureBegin(view, x, y); }
    void Drag(QvView &view, int32_t x, int32_t y) override { GestureMove(view, x, y); }
    void Release(QvView &view, int32_t x, int32_t y) override { GestureEnd(view, x, y); }
    void DoubleClick(QvView &view, int32_t x, int32_t y) override { GestureDoubleClick(view, x, y); }
    void Cancel(QvView &view) override { GestureCancel(view); }

    void GestureBegin(QvView &view, int32_t x, int32_t y);
    void GestureMove(QvView &view, int32_t x, int32_t y);
    void GestureEnd(QvView &view, int32_t x, int32_t y);
    void GestureCancel(QvView &view);
    void GestureDoubleClick(QvView &view, int32_t x, int32_t y);

private:
    GestModeData *Data(QvView &view) const;
    void Finish(QvView &view);

    std::unique_ptr<GestModeData> data_;
};
