// Paste mode (editor mode 3): one pending set of objects, process-wide, placed by the next
// click in whichever view gets it. The click inserts the set with fresh ids at the snapped
// point, or, when the set is one block with nodes and the clicked group holds one too and the
// user agrees, replaces that block and moves its wires over to the new block's nodes. Either
// way one undo step is recorded and the view is left in Edit mode with the new objects
// selected.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "document/contable.h"
#include "shell/editor/modes.h"

class PasteMode : public PasteModeHandler {
public:
    // The click that places the set. The view has already committed any typing.
    void Press(QvView &view, int32_t x, int32_t y) override { PasteAtPoint(view, x, y); }
    // Escape, or an undo about to run: the set is dropped and the view returns to Edit mode.
    void Cancel(QvView &view) override;
    // Any change of mode drops what is still pending.
    void Leave() override;
    // A move over a view: the pending set's outline follows the pointer there.
    void Drag(QvView &view, int32_t x, int32_t y) override;
    // A repaint of the view that shows the outline draws it again.
    void DrawFeedback(QvView &view, QvDC &dc) override;

    // Takes the source (a view of no configuration and no window); an empty one is dropped.
    // A set already pending is replaced. `operation` names the undo step of an insertion.
    void StartPaste(QvView &view, std::unique_ptr<QvView> source, const char *operation);
    void StartPasteObject(QvView &view, std::unique_ptr<QvObject> object, const char *operation);
    void PasteAtPoint(QvView &view, int32_t x, int32_t y);

    const QvView *Pending() const { return pasteready_.get(); }
    const char *PendingName() const { return pastename_; }

    // Where the pointer is in a view's units; false when it is not over the view's window.
    using PointerQuery = bool (*)(QvView &view, QvPoint *at);
    static void SetPointerQuery(PointerQuery query);
    // The outline as drawn: the view it is in (null when none) and its rectangles there.
    const QvView *OutlineView() const { return outlineView_; }
    std::vector<QvRect> OutlineRects() const;

private:
    void ToggleOutline(QvView &view, QvDC *dc);
    void HideOutline();
    void Insert(QvView &view, ObjectList &set, int32_t x, int32_t y, const std::string &name);
    void Replace(QvView &view, ObjectList &set, const ObjectList &oldGroup, QvObject *oldBlock, QvObject *newBlock);

    std::unique_ptr<QvView> pasteready_;
    const char *pastename_ = nullptr;
    // The pending objects' bounds with the set's corner at (0, 0), and where the outline is.
    std::vector<QvRect> outline_;
    QvView *outlineView_ = nullptr;
    QvPoint outlineAt_;
};

PasteMode &GetPasteMode();

// The one object of the list that is a block with nodes; null for none or several.
QvObject *FindSoleParentWithNodes(const ObjectList &list);
