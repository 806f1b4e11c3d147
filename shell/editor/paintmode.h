// Paint mode: objects and the view's background take the colour picked in the palette window,
// which is open exactly while the application is in this mode. Each press paints the selection
// as one undo step "painting"; a double-click on empty space paints the background ("paint
// background").
#pragma once
#include <cstdint>
#include <vector>

#include "document/undo.h"
#include "shell/editor/modes.h"

class PaintModeHandler : public ModeHandlerBase {
public:
    void Press(QvView &view, int32_t x, int32_t y) override { PaintBegin(view, x, y); }
    void DoubleClick(QvView &view, int32_t x, int32_t y) override { PaintDoubleClick(view, x, y); }
    void Enter() override;
    void Leave() override;

    static void PaintBegin(QvView &view, int32_t x, int32_t y);
    static void PaintDoubleClick(QvView &view, int32_t x, int32_t y);
    // The palette window of the platform.
    static void ShowPalette();
    static void ClosePalette();
};

// The colours of the objects before a painting, in selection order.
class UndoPaintingObject : public UndoObject {
public:
    UndoPaintingObject(QvView *view, const ObjectList &objects, std::vector<QvColor> colours);
    void Undo() override;

private:
    std::vector<QvColor> colours_;
};

class UndoPaintViewObject : public UndoObject {
public:
    UndoPaintViewObject(QvView *view, QvColor previous);
    void Undo() override;

private:
    QvColor previous_;
};
