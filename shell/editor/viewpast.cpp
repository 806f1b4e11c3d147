/*
 * Carries out a paste in two steps: StartPaste keeps the objects in a holder view while their
 * outline follows the pointer, and PasteAtPoint puts them into the target view. If the set has
 * exactly one object that answers QueryIsParentWithNodes, and the group hit at the point has
 * exactly one too, the user is asked whether to replace that group. Insert adds the set as it is,
 * while Replace also hands the old group's wires to matching new nodes; each makes one undo
 * record. The state lives in the one PasteMode that GetPasteMode returns, so a single paste is
 * pending at a time.
 */
#include "shell/editor/viewpast.h"

#include <algorithm>
#include <climits>

#include "document/config.h"
#include "document/undo.h"
#include "document/view.h"
#include "foundation/shellhooks.h"
#include "qv/facts.h"
#include "qv/precond.h"
#include "ui/gfx/dc.h"
#include "shell/editor/editorshell.h"
#include "shell/editor/editstatus.h"

namespace {

void MoveAll(const ObjectList &list, int32_t dx, int32_t dy) {
    MoveInfo info;
    info.mode = MoveInfo::Offset;
    info.x = dx;
    info.y = dy;
    for (QvObject *object : list)
        object->Move(info);
}

// The old node a new one takes the wires of: the first with its channel, direction and class.
QvObject *FindPartner(QvObject *node, const ObjectList &oldNodes) {
    int32_t channel = 0;
    node->QueryValue(QueryChannel, &channel);
    bool source = node->Query(QueryIsSourceNode), audio = node->Query(QueryIsAudioNode);
    for (QvObject *old : oldNodes) {
        int32_t c = 0;
        old->QueryValue(QueryChannel, &c);
        if (c == channel && old->Query(QueryIsSourceNode) == source && old->Query(QueryIsAudioNode) == audio)
            return old;
    }
    return nullptr;
}

PasteMode::PointerQuery g_pointer = PointerInView;

}  // namespace

// Null puts PointerInView back.
void PasteMode::SetPointerQuery(PointerQuery query) { g_pointer = query ? query : PointerInView; }

std::vector<QvRect> PasteMode::OutlineRects() const {
    std::vector<QvRect> rects;
    const QvPoint at = QvView::SnapPoint(outlineAt_.x, outlineAt_.y);
    for (const QvRect &r : outline_)
        rects.push_back({r.left + at.x, r.top + at.y, r.right + at.x, r.bottom + at.y});
    return rects;
}

// Drawn by inverting, so drawing it again takes it away.
void PasteMode::ToggleOutline(QvView &view, QvDC *dc) {
    // Stays null when the caller brings the context, so that only a context fetched here is
    // released at the end.
    QvViewWindow *window = dc ? nullptr : view.GetWindow();
    QvDC *target = dc ? dc : window ? window->GetViewDC() : nullptr;
    if (!target)
        return;
    QvPen pen = QvPen::Solid(kQvBlack);
    pen.mix = kMixNot;
    const QvRect visible = target->VisibleRect();
    std::vector<QvRect> shown;
    for (const QvRect &r : OutlineRects())
        if (OutlineMeets(r, visible))
            shown.push_back(r);
    target->Outlines(shown.data(), static_cast<int>(shown.size()), pen);
    if (window)
        window->ReleaseViewDC(target);
}

void PasteMode::HideOutline() {
    // A set outlineView_ also means that an outline is up, so a second call doesn't invert it back
    // into view.
    if (outlineView_)
        ToggleOutline(*outlineView_, nullptr);
    outlineView_ = nullptr;
}

void PasteMode::Drag(QvView &view, int32_t x, int32_t y) {
    if (!pasteready_)
        return;
    // Has to come before outlineAt_ changes: the outline vanishes only if it is inverted at the
    // very place where it was drawn.
    HideOutline();
    outlineAt_ = {x, y};
    outlineView_ = &view;
    ToggleOutline(view, nullptr);
}

void PasteMode::DrawFeedback(QvView &view, QvDC &dc) {
    // A repaint of another view must not get an outline that nothing would take away there.
    if (pasteready_ && outlineView_ == &view)
        ToggleOutline(view, &dc);
}

PasteMode &GetPasteMode() {
    static PasteMode mode;
    return mode;
}

// Null both for no such object and for more than one, because in either case there is no clear
// pair of blocks to swap.
QvObject *FindSoleParentWithNodes(const ObjectList &list) {
    QvObject *found = nullptr;
    for (QvObject *object : list) {
        if (!object->Query(QueryIsParentWithNodes))
            continue;
        if (found)
            return nullptr;
        found = object;
    }
    return found;
}

void PasteMode::StartPaste(QvView &view, std::unique_ptr<QvView> source, const char *operation) {
    if (!source || source->Objects().empty())
        return;
    view.ChangeMode(MODE_PASTE);
    // An earlier paste may still have its outline up, and it can be inverted away only while
    // outline_ holds the rectangles it was drawn with.
    HideOutline();
    pasteready_ = std::move(source);
    pastename_ = operation;
    // With the set at the origin its bounds serve as offsets from the pointer: a rectangle from 10
    // to 40 shows from 110 to 140 when the snapped pointer is at 100.
    pasteready_->PlaceObjectsAt(0, 0);
    outline_.clear();
    for (const auto &object : pasteready_->Objects())
        outline_.push_back(object->GetBounds());
    if (QvViewShell *shell = GetViewShell())
        shell->SetViewCursor(QvView::GetModeCursor());
    ShowEditStatus("Select Location");
    // Shown at once where the pointer is, not only after it moves.
    QvPoint at;
    if (g_pointer(view, &at))
        Drag(view, at.x, at.y);
}

void PasteMode::StartPasteObject(QvView &view, std::unique_ptr<QvObject> object, const char *operation) {
    if (!object)
        return;
    // A temporary view owns the single object, so it takes the same path as a whole set.
    auto holder = std::make_unique<QvView>();
    holder->AppendObject(std::move(object));
    StartPaste(view, std::move(holder), operation);
}

void PasteMode::Cancel(QvView &view) {
    ShowEditStatus("");
    view.ChangeMode(MODE_EDIT);
    // Already in Edit mode no leave hook ran.
    Leave();
}

// May run twice for one paste, from the mode's leave hook and from Cancel; the second run finds
// nothing to hide or free.
void PasteMode::Leave() {
    HideOutline();
    pasteready_.reset();
    pastename_ = nullptr;
}

void PasteMode::PasteAtPoint(QvView &view, int32_t x, int32_t y) {
    QV_REQUIRE(pasteready_ != nullptr, "pasteready != NULL");
    QV_REQUIRE(view.GetConfiguration() != nullptr, "config != NULL");
    HideOutline();
    // Insert and Replace move the set by an offset, which gives the right place only if it starts
    // from the origin.
    pasteready_->PlaceObjectsAt(0, 0);
    ObjectList set;
    for (const auto &object : pasteready_->Objects())
        set.push_back(object.get());
    // The objects must leave the holder before it is destroyed. From here on the bare pointers in
    // set are theirs to lose: each way out has to insert the objects or delete them.
    pasteready_->RemoveObjects(set);
    pasteready_.reset();
    // Kept before the change of mode, whose leave hook forgets it.
    std::string name = pastename_ ? pastename_ : "";
    pastename_ = nullptr;
    view.ChangeMode(MODE_EDIT);

    QvObject *newBlock = FindSoleParentWithNodes(set);
    // The point is tested only when the pasted set has a sole block; otherwise oldBlock ends up
    // null and the set is simply inserted.
    QvObject *hit = newBlock ? view.FindObjectAt(x, y) : nullptr;
    ObjectList group;
    if (hit)
        GetViewShell()->CollectGroupMembers(view, hit, group);
    QvObject *oldBlock = hit ? FindSoleParentWithNodes(group) : nullptr;
    if (!oldBlock) {
        Insert(view, set, x, y, name);
        return;
    }
    view.ClearSelection();
    view.SelectObjects(group, true);
    std::string text = "Do you want to replace \"" + oldBlock->ReadText() + "\" with \"" + newBlock->ReadText() + "\" ?";
    std::string shown;
    // Keeps the question on one line: a line feed becomes a space and a carriage return is
    // dropped, so a name broken by both gets a single space.
    for (char c : text)
        if (c == '\n')
            shown += ' ';
        else if (c != '\r')
            shown += c;
    int answer = ShowMessageBox(view.GetWindowHandle(), shown.c_str(), "Replace Device?",
                                kMbYesNoCancel | kMbIconQuestion);
    if (answer == kIdYes) {
        Replace(view, set, group, oldBlock, newBlock);
    } else if (answer == kIdNo) {
        Insert(view, set, x, y, name);
    } else {
        // No view owns the set at this point, so cancelling has to delete it.
        DeleteAll(set);
        ShowEditOutcome("Canceled");
    }
}

void PasteMode::Insert(QvView &view, ObjectList &set, int32_t x, int32_t y, const std::string &name) {
    {
        EditWaitCursor wait;
        ShowEditStatus("Inserting...");
        QvPoint at = QvView::SnapPoint(x, y);
        MoveAll(set, at.x, at.y);
        view.InsertAndNumberAll(set);
        view.AddUndo(std::make_unique<UndoInsertObject>(&view, set, name, MODE_EDIT));
        ShowEditOutcome("Inserted");
    }
    view.SelectObjects(set, true);
}

void PasteMode::Replace(QvView &view, ObjectList &set, const ObjectList &oldGroup, QvObject *oldBlock,
                        QvObject *newBlock) {
    {
        EditWaitCursor wait;
        ShowEditStatus("Replacing...");
        // The new set takes the top left corner of the old group, not the point of the click.
        int32_t left = INT32_MAX, top = INT32_MAX;
        for (QvObject *object : oldGroup) {
            QvRect b = object->GetBounds();
            left = std::min(left, b.left);
            top = std::min(top, b.top);
        }
        MoveAll(set, left, top);

        ObjectList removed(oldGroup);
        view.RemoveObjects(removed);
        view.RemoveOrphans(removed);
        // A list of its own, because it also takes the rewired wires below, while set keeps just
        // the pasted objects for the final selection.
        ObjectList added(set);
        view.InsertAndNumberAll(added);

        // The removed wires themselves go into the undo record unchanged, so copies of them are
        // connected to the new nodes.
        ObjectList clones;
        for (QvObject *object : removed)
            if (object->Query(QueryIsWire))
                if (std::unique_ptr<QvObject> clone = object->Clone())
                    clones.push_back(clone.release());
        ObjectList oldNodes, newNodes;
        oldBlock->CollectDependents(oldNodes);
        newBlock->CollectDependents(newNodes);
        for (QvObject *node : newNodes) {
            QvObject *partner = FindPartner(node, oldNodes);
            // A new node without a counterpart takes over no wires.
            if (!partner)
                continue;
            ChangeIdInfo info;
            info.kind = IdNode;
            info.op = ChangeIdInfo::Referred;
            // If the partner has id 7 and the new node 21, clones that refer to 7 now refer to 21.
            // The new id is read after InsertAndNumberAll, so it is the one the node has in this
            // view.
            info.oldId = partner->GetId(IdNode);
            info.newId = node->GetId(IdNode);
            for (QvObject *clone : clones)
                clone->ChangeId(info);
        }
        view.InsertObjects(clones);
        ObjectList orphans;
        // Checked only once the clones are in the view and their ids changed. Those reported as
        // orphans are taken out and deleted; the others join added, so that the undo record covers
        // them too.
        for (QvObject *clone : clones)
            (clone->Query(QueryCheckOrphanWire) ? orphans : added).push_back(clone);
        view.RemoveObjects(orphans);
        DeleteAll(orphans);
        view.AddUndo(std::make_unique<UndoReplaceObject>(&view, removed, added, MODE_EDIT));
        ShowEditOutcome("Replaced");
    }
    view.SelectObjects(set, true);
}
