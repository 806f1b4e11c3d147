/*
 * Carries out the editing commands on a view's selection, with the current mode deciding whether
 * they act on objects, values, wires or a paint colour. Each command first asks its Can function
 * and returns without effect when refused. Two clipboards shared by all views carry data between
 * commands: a view of copied objects and a list of value texts. Commands that remove or replace
 * objects hand the view an undo object, while Paste in edit mode and Duplicate pass a copy to the
 * paste mode and end there. Property editing works on clones, which replace the originals only
 * after an OK that changed something.
 */
#include "shell/editor/viewedit.h"
#include "shell/editor/viewedit_testhooks.h"

#include <algorithm>

#include "document/collect.h"
#include "document/config.h"
#include "foundation/palwin.h"
#include "qv/bytestream.h"
#include "qv/facts.h"
#include "qv/precond.h"
#include "shell/editor/editstatus.h"
#include "shell/editor/viewpast.h"

namespace {

// Owned here and replaced as a whole by an edit mode Cut or Copy; null until one of them succeeds.
std::unique_ptr<QvView> g_clipboardView;
// Null, not empty, when there is nothing to paste: CanPaste tests just the pointer.
std::unique_ptr<std::vector<std::string>> g_clipboardValues;
// Never null, since the setter puts RunPropertyPage back for a null script.
PropertyPageScript g_propertyPage = RunPropertyPage;

bool AnySelectedHasValue(const QvView &view) {
    for (QvObject *object : view.GetSelection())
        if (object->Query(QueryHasValue))
            return true;
    return false;
}

// An OK that changed nothing is no edit: every copy would be written as its original is.
bool SameAsOriginals(const ObjectList &originals, const ObjectList &copies) {
    // An object that could not be cloned leaves the lists unequal, and pairs taken by index would
    // no longer match.
    if (originals.size() != copies.size())
        return false;
    // Two writers for every pair: a record apart for each object is an allocation each.
    ByteWriter original, copy;
    // One writer is cleared and used again, but each object gets a SaveInfo of its own, so nothing
    // noted while saving one carries over into the next.
    auto write = [](ByteWriter &out, const QvObject *object) {
        out.Clear();
        SaveInfo info(out);
        QvCollectable::SaveObject(object, &info);
    };
    try {
        for (size_t i = 0; i < originals.size(); ++i) {
            write(original, originals[i]);
            write(copy, copies[i]);
            if (original.size() != copy.size() || original.data() != copy.data())
                return false;
        }
    } catch (const Qverror &) {  // a copy that cannot be written differs from one that can
        return false;
    }
    return true;
}

// Commits the text as the object's value. Cut passes the empty text, Paste an entry of the value
// clipboard.
void WriteValue(QvObject *object, const std::string &text) {
    ChangeStringInfo info;
    info.selector = ChangeStringInfo::ValueText;
    info.op = ChangeStringInfo::Commit;
    info.text = text;
    object->AccessText(info);
}

// Control mode: the selected values into the value clipboard, in selection order; a Cut then
// writes the empty text to each. True when the clipboard holds something.
bool CopyValues(QvView &view, bool cut) {
    if (!g_clipboardValues)
        g_clipboardValues = std::make_unique<std::vector<std::string>>();
    // The earlier values go even if this selection turns out to have none.
    g_clipboardValues->clear();
    // Runs over a copy of the selection, so that a write which alters the selection cannot upset
    // the loop.
    for (QvObject *object : ObjectList(view.GetSelection())) {
        if (!object->Query(QueryHasValue))
            continue;
        // The read must come before the cut's write, or the clipboard would receive the emptied
        // value. Objects without a value leave no gap: "3", a node without a value and "7" give
        // the list "3", "7".
        g_clipboardValues->push_back(object->ReadText(ChangeStringInfo::ValueText));
        if (cut)
            WriteValue(object, "");
    }
    bool done = !g_clipboardValues->empty();
    // Dropping the empty list keeps the rule that a value clipboard which exists has something in
    // it.
    if (!done)
        g_clipboardValues.reset();
    view.ShowStatusObject();
    return done;
}

// The callback SelectAll gives to ForEachEligible; `arg` must be the ObjectList that collects the
// objects.
void AppendObjectToList(QvObject *object, void *arg) {
    QV_REQUIRE(object != nullptr, "object != NULL");
    QV_REQUIRE(arg != nullptr, "list != NULL");
    static_cast<ObjectList *>(arg)->push_back(object);
}

// A list without repeats, in the order of first mention.
struct UniqueList {
    ObjectList list;
    ObjectSet seen;
    void Add(QvObject *object) {
        // The set accepts an object once, and the list grows only then. The list alone keeps the
        // order.
        if (seen.insert(object))
            list.push_back(object);
    }
    bool empty() const { return list.empty(); }
};

// Wire mode: the selected wires, or else every wire on the selected nodes (or on the nodes of
// the selected blocks when no node is selected).
void DeleteWires(QvView &view, QvConfig &config, bool &done) {
    UniqueList wireSet, nodes, parents;
    // An object falls into the first kind that fits; one that is none of the three is passed over.
    for (QvObject *object : view.GetSelection()) {
        if (object->Query(QueryIsWire))
            wireSet.Add(object);
        else if (object->Query(QueryIsNode))
            nodes.Add(object);
        else if (object->Query(QueryIsParentWithNodes))
            parents.Add(object);
    }
    // Selected wires settle the matter: nodes and blocks selected along with them are then
    // ignored.
    if (wireSet.empty()) {
        // Blocks count only when no node was selected. With node A and block B selected, just A's
        // wires go, not those on B's nodes.
        if (nodes.empty())
            for (QvObject *parent : parents.list) {
                ObjectList dependents;
                parent->CollectDependents(dependents);
                for (QvObject *node : dependents)
                    if (node->Query(QueryIsNode))
                        nodes.Add(node);
            }
        // A wire between two nodes of the list is found once from each end; the unique list keeps
        // it from being removed twice.
        for (QvObject *node : nodes.list) {
            ObjectList referrers;
            config.GetReferrers(IdNode, node->GetId(IdNode), referrers);
            // Only wires: whatever else refers to the node stays.
            for (QvObject *referrer : referrers)
                if (referrer->Query(QueryIsWire))
                    wireSet.Add(referrer);
        }
    }
    ObjectList wires;
    wires.swap(wireSet.list);
    // The wires leave the selection before they leave the view, so it does not go on naming
    // removed objects.
    view.ClearSelection();
    // Nothing removed means no undo step, and `done` stays false, so Delete ends with an empty
    // status.
    if (view.RemoveObjects(wires) == 0)
        return;
    const char *name = wires.size() == 1 ? "delete wire" : "delete wires";
    view.AddUndo(std::make_unique<UndoRemoveObject>(&view, wires, name, MODE_WIRE));
    done = true;
}

}  // namespace

// The clipboard keeps ownership: the pointer holds until a Cut or Copy replaces the view or
// DeleteClipboards drops it.
const QvView *GetClipboardView() { return g_clipboardView.get(); }
const std::vector<std::string> *GetClipboardValues() { return g_clipboardValues.get(); }

// Leaves both pointers null, so CanPaste refuses until something is copied again.
void DeleteClipboards() {
    g_clipboardView.reset();
    g_clipboardValues.reset();
}

// A null script brings back the real property page.
void SetPropertyPageForTest(PropertyPageScript script) { g_propertyPage = script ? script : RunPropertyPage; }

// ---- Enablers ----

bool CanCut(QvView &view) {
    if (view.IsGestureActive() || view.GetSelection().empty())
        return false;
    // Control mode needs a selected object with a value, edit mode takes any selection, and the
    // wire and paint modes have no Cut.
    switch (QvView::GetMode()) {
    case MODE_GESTURE: return AnySelectedHasValue(view);
    case MODE_EDIT: return true;
    default: return false;
    }
}

bool CanCopy(QvView &view) {
    // Paint mode copies one colour, so two or more selected objects are refused. No selection is
    // allowed and stands for the background. Other modes follow Cut.
    if (QvView::GetMode() == MODE_PAINT)
        return !view.IsGestureActive() && view.GetSelection().size() <= 1;
    return CanCut(view);
}

bool CanPaste(QvView &view) {
    if (view.IsGestureActive())
        return false;
    switch (QvView::GetMode()) {
    // Values need somewhere to go, so control mode also asks for a selected object that has one.
    // Edit mode needs just the clipboard, as pasted objects come in new.
    case MODE_GESTURE: return g_clipboardValues && !view.GetSelection().empty() && AnySelectedHasValue(view);
    case MODE_EDIT: return g_clipboardView != nullptr;
    default: return false;
    }
}

bool CanDelete(QvView &view) {
    int32_t mode = QvView::GetMode();
    // Unlike Cut, this covers wire mode and leaves out control mode.
    return !view.IsGestureActive() && (mode == MODE_WIRE || mode == MODE_EDIT) && !view.GetSelection().empty();
}

bool CanSelectAll(QvView &view) { return !view.IsGestureActive() && !view.Objects().empty(); }

bool CanDuplicate(QvView &view) {
    return !view.IsGestureActive() && QvView::GetMode() == MODE_EDIT && !view.GetSelection().empty();
}

bool CanEditProperties(QvView &view) { return CanDuplicate(view); }

// ---- Commands ----

void Cut(QvView &view) {
    if (!CanCut(view))
        return;
    EditWaitCursor wait;
    ShowEditStatus("Cutting...");
    bool done = false;
    if (QvView::GetMode() == MODE_EDIT) {
        // The copy is taken first, while the objects are still selected in the view. When none is
        // made the clipboard keeps what it held.
        if (std::unique_ptr<QvView> copy = view.CopySelected())
            g_clipboardView = std::move(copy);
        ObjectList removed;
        // `removed` receives the objects taken out, and the undo object is built from that list.
        if (view.RemoveSelected(removed) > 0) {
            view.AddUndo(std::make_unique<UndoRemoveObject>(&view, removed, "cut", MODE_EDIT));
            done = true;
        }
    } else {
        done = CopyValues(view, true);
    }
    // The empty text wipes "Cutting..." when nothing was cut.
    ShowEditOutcome(done ? "Cut" : "");
}

void Copy(QvView &view) {
    if (!CanCopy(view))
        return;
    EditWaitCursor wait;
    ShowEditStatus("Copying...");
    bool done = false;
    switch (QvView::GetMode()) {
    case MODE_EDIT:
        if (std::unique_ptr<QvView> copy = view.CopySelected()) {
            g_clipboardView = std::move(copy);
            done = true;
        }
        break;
    case MODE_PAINT:
        // CanCopy let at most one object through, so the front is the whole selection.
        SetPaintColor(view.GetSelection().empty() ? view.GetBackgroundColor()
                                                  : view.GetSelection().front()->GetColor());
        done = true;
        break;
    // Control mode is the one mode left here, since CanCopy has refused the others.
    default: done = CopyValues(view, false); break;
    }
    ShowEditOutcome(done ? "Copied" : "");
}

void Paste(QvView &view) {
    if (!CanPaste(view))
        return;
    if (QvView::GetMode() == MODE_EDIT) {
        // The paste mode gets a clone of its own, so the clipboard can be pasted again.
        GetPasteMode().StartPaste(view, g_clipboardView->Clone(), "paste");
        return;
    }
    EditWaitCursor wait;
    ShowEditStatus("Pasting...");
    // Copied first: a value written may change what the engine reports, never the clipboard.
    std::vector<std::string> values = *g_clipboardValues;
    // Counts the values used. Objects without a value use none up, and surplus values or objects
    // are left alone: "3" and "7" over three value objects set the first two.
    size_t next = 0;
    for (QvObject *object : ObjectList(view.GetSelection())) {
        if (next == values.size())
            break;
        if (object->Query(QueryHasValue))
            WriteValue(object, values[next++]);
    }
    view.ShowStatusObject();
    ShowEditOutcome(next > 0 ? "Pasted" : "");
}

void Delete(QvView &view) {
    if (!CanDelete(view))
        return;
    QvConfig *config = view.GetConfiguration();
    QV_REQUIRE(config != nullptr, "config != NULL");
    EditWaitCursor wait;
    ShowEditStatus("Deleting...");
    bool done = false;
    if (QvView::GetMode() == MODE_EDIT) {
        ObjectList removed;
        if (view.RemoveSelected(removed) > 0) {
            const char *name = removed.size() == 1 ? "delete object" : "delete objects";
            view.AddUndo(std::make_unique<UndoRemoveObject>(&view, removed, name, MODE_EDIT));
            done = true;
        }
    } else {
        // CanDelete lets through edit and wire mode alone, so this is wire mode.
        DeleteWires(view, *config, done);
    }
    ShowEditOutcome(done ? "Deleted" : "");
}

void SelectAll(QvView &view) {
    if (!CanSelectAll(view))
        return;
    view.ClearSelection();
    // Collected first and selected in one call, so the selection does not change while the view is
    // being walked.
    ObjectList all;
    view.ForEachEligible(AppendObjectToList, &all);
    view.SelectObjects(all, false);
}

void Duplicate(QvView &view) {
    if (!CanDuplicate(view))
        return;
    EditWaitCursor wait;
    ShowEditStatus("Duplicating...");
    // This copy never enters the clipboard, so what was cut or copied before can still be pasted.
    std::unique_ptr<QvView> copy = view.CopySelected();
    ShowEditStatus("");
    if (copy)
        GetPasteMode().StartPaste(view, std::move(copy), "duplicate");
}

void EditProperties(QvView &view) {
    if (!CanEditProperties(view))
        return;
    // A copy, because the next line empties the selection it comes from.
    ObjectList selected(view.GetSelection());
    view.ClearSelection();
    ObjectList oldObjects, newObjects, reselect;
    // The pages in the order of their first objects, each with its objects in selection order:
    // each object's page is asked once, however many pages come.
    std::vector<std::pair<std::string, ObjectList>> pages;
    for (QvObject *object : selected) {
        // Objects without editable properties see no page but are selected again at the end.
        if (!object->Query(QueryCanEditProperties)) {
            reselect.push_back(object);
            continue;
        }
        std::string name;
        object->GetPropertyDialogName(name);
        // A new page goes to the end. Objects A, B and C with pages x, y and x give x with A and
        // C, then y with B, so two pages open.
        auto at = std::find_if(pages.begin(), pages.end(), [&name](const auto &p) { return p.first == name; });
        if (at == pages.end())
            at = pages.insert(pages.end(), {name, ObjectList()});
        at->second.push_back(object);
    }
    for (auto &[page, batch] : pages) {
        ObjectList clones;
        {
            // The inner block ends the wait cursor before the page opens for the user.
            EditWaitCursor wait;
            // The list takes over the raw clones. Each batch either puts them into the view or
            // deletes them, so none is left without an owner.
            for (QvObject *object : batch)
                if (std::unique_ptr<QvObject> clone = object->Clone())
                    clones.push_back(clone.release());
        }
        view.SelectObjects(batch, true);
        // The page writes into the clones, so the originals are untouched whatever the user does.
        // A Cancel affects this batch alone: earlier pages keep their changes and later ones still
        // open.
        const bool ok = g_propertyPage(view, page, clones);
        if (ok && !SameAsOriginals(batch, clones)) {
            // The originals leave the view but are not deleted: the undo object takes them over to
            // put them back.
            view.RemoveObjects(batch);
            oldObjects.insert(oldObjects.end(), batch.begin(), batch.end());
            view.InsertAndNumber(clones);
            newObjects.insert(newObjects.end(), clones.begin(), clones.end());
            reselect.insert(reselect.end(), clones.begin(), clones.end());
        } else {
            DeleteAll(clones);
            reselect.insert(reselect.end(), batch.begin(), batch.end());
        }
    }
    // One undo step covers all the pages, so a single Undo brings back the originals of each
    // changed batch. If no page changed anything, no step is added.
    if (!oldObjects.empty() || !newObjects.empty()) {
        view.RemoveOrphans(oldObjects);
        view.AddUndo(std::make_unique<UndoEditPropertiesObject>(&view, oldObjects, newObjects));
    }
    // The last batch is still selected from its page, perhaps with originals that have since left
    // the view, so the selection is built afresh.
    view.ClearSelection();
    view.SelectObjects(reselect, true);
    // An editing command ends with its own word or none: an earlier command's text (a wiring's
    // count) would otherwise stand as if it told of this one.
    ShowEditStatus("");
}

// The base class gets an empty list; the objects of this step are in old_ and new_, which
// RefersToAny searches.
UndoEditPropertiesObject::UndoEditPropertiesObject(QvView *view, const ObjectList &oldObjects,
                                                   const ObjectList &newObjects)
    : UndoObject(view, ObjectList(), "edit properties", MODE_EDIT), old_(oldObjects), new_(newObjects) {}

// While the step can still be undone, the originals are outside the view and belong to it, so they
// are deleted here. The replacements belong to the view and are only forgotten. After Undo old_ is
// empty, so restored objects survive.
UndoEditPropertiesObject::~UndoEditPropertiesObject() {
    DeleteAll(old_);
    new_.clear();
}

void UndoEditPropertiesObject::Undo() { UndoEditProperties(*view_, old_, new_, mode_); }

bool UndoEditPropertiesObject::RefersToAny(const ObjectSet &objects) const {
    for (const ObjectList *list : {&old_, &new_})
        for (const QvObject *o : *list)
            if (objects.contains(o))
                return true;
    return false;
}

// The replacements must leave the view before they are deleted, or it would hold dead pointers.
// The final clear gives the restored originals back to the view; without it the undo object's
// destructor would delete objects in use.
void UndoEditProperties(QvView &view, ObjectList &oldObjects, ObjectList &newObjects, int32_t mode) {
    view.PrepareUndo(mode);
    view.RemoveObjects(newObjects);
    DeleteAll(newObjects);
    view.InsertObjects(oldObjects);
    view.SelectObjects(oldObjects, true);
    oldObjects.clear();
}
