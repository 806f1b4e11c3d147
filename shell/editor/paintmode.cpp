/*
 * Paints objects or the view background with the current paint colour and records how to put the
 * old colours back. A press repaints the selection, and a double click repaints the background
 * unless it hits an object, which only beeps. Each undo object carries the old colours it needs,
 * and entering or leaving the mode opens or closes the palette.
 */
#include "shell/editor/paintmode.h"
#include "shell/editor/paintmode_testhooks.h"

#include "foundation/palwin.h"
#include "shell/base/beep.h"

namespace {
bool g_paletteAsked = false;
}

void PaintModeHandler::Enter() {
    g_paletteAsked = true;
    ShowPalette();
}

void PaintModeHandler::Leave() {
    g_paletteAsked = false;
    ClosePalette();
}

bool IsPaletteShownForTest() { return g_paletteAsked; }

void PaintModeHandler::PaintBegin(QvView &view, int32_t, int32_t) {
    ObjectList objects = view.GetSelection();
    std::vector<QvColor> colours;
    const QvColor paint = GetPaintColor();
    for (QvObject *object : objects) {
        // The old colour must be read before the new one is set; entry k here belongs to object k
        // of the selection.
        colours.push_back(object->GetColor());
        object->SetColor(paint);
    }
    // Recorded even when nothing changed colour: each press is a step.
    view.AddUndo(std::make_unique<UndoPaintingObject>(&view, objects, std::move(colours)));
}

void PaintModeHandler::PaintDoubleClick(QvView &view, int32_t x, int32_t y) {
    if (view.FindObjectAt(x, y)) {
        ShellBeep(kDefaultBeep);
        return;
    }
    const QvColor paint = GetPaintColor();
    const QvColor previous = view.GetBackgroundColor();
    // Unlike a press on objects, an unchanged background adds no undo step.
    if (paint == previous)
        return;
    view.AddUndo(std::make_unique<UndoPaintViewObject>(&view, previous));
    view.SetBackgroundColor(paint);
    view.InvalidateWindow();
}

UndoPaintingObject::UndoPaintingObject(QvView *view, const ObjectList &objects, std::vector<QvColor> colours)
    : UndoObject(view, objects, "painting", MODE_PAINT), colours_(std::move(colours)) {}

void UndoPaintingObject::Undo() {
    view_->PrepareUndo(mode_);
    ObjectList restored;
    // Colours pair with objects by position, and the shorter list sets the limit.
    for (size_t k = 0; k < objects_.size() && k < colours_.size(); ++k) {
        objects_[k]->SetColor(colours_[k]);
        restored.push_back(objects_[k]);
    }
    // With both lists emptied, another call would recolour nothing. The repainted objects are then
    // selected again from the local copy.
    objects_.clear();
    colours_.clear();
    view_->SelectObjects(restored, true);
}

UndoPaintViewObject::UndoPaintViewObject(QvView *view, QvColor previous)
    : UndoObject(view, {}, "paint background", MODE_PAINT), previous_(previous) {}

void UndoPaintViewObject::Undo() {
    view_->PrepareUndo(mode_);
    view_->SetBackgroundColor(previous_);
    view_->InvalidateWindow();
}
