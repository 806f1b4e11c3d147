// Wire mode's handlers and the target search. Everything here works on view coordinates and
// the objects' own answers; only the state of the keys comes from the platform.
#include "shell/editor/viewwire.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <memory>

#include "document/objwire.h"
#include "document/undo.h"
#include "foundation/statusbar.h"
#include "qv/precond.h"
#include "qv/sortedheap.h"
#include "ui/gfx/dc.h"

namespace {

// Works in 64 bits, as the difference of two 32-bit coordinates may not fit in 32.
int64_t Distance(int32_t a, int32_t b) {
    int64_t d = static_cast<int64_t>(a) - b;
    return d < 0 ? -d : d;
}

// The edges are added in 64 bits before halving; edges 10 and 15 give 12.
QvPoint Centre(QvObject *node) {
    QvRect b = node->GetBounds();
    return {static_cast<int32_t>((static_cast<int64_t>(b.left) + b.right) / 2),
            static_cast<int32_t>((static_cast<int64_t>(b.top) + b.bottom) / 2)};
}

// Wires are passed over, so a node or block lying under a wire can still be hit.
bool IsNonWireAt(QvObject *object, void *arg) {
    QV_REQUIRE(object != nullptr, "object != NULL");
    QV_REQUIRE(arg != nullptr, "parm != NULL");
    const QvPoint *p = static_cast<const QvPoint *>(arg);
    return !object->Query(QueryIsWire) && object->Contains(p->x, p->y);
}

// Collects nodes of any class; FindWireTargets must filter the result afterwards.
void AddNodeInSearchRect(QvObject *object, void *arg) {
    QV_REQUIRE(object != nullptr, "object != NULL");
    QV_REQUIRE(arg != nullptr, "parm != NULL");
    NodeSearchData *search = static_cast<NodeSearchData *>(arg);
    const QvRect &r = search->rect;
    if (object->Query(QueryIsNode) && object->Intersects(r.left, r.top, r.right, r.bottom))
        search->nodes.push_back(object);
}

// Forgets the wiring and ends the view's operation.
void EndWiring(QvView &view, WireModeData *data) {
    // The data is gone after this call, so callers must not touch it again. Drawn lines have to be
    // erased before, because DrawWireFeedback finds them only through the view's record.
    view.wireRecord = nullptr;
    view.SetModeOperation(false);
    delete data;
}

void ShowConnected(size_t count) {
    char text[64];
    if (count == 0)
        std::snprintf(text, sizeof text, "No wires connected");
    else if (count == 1)
        std::snprintf(text, sizeof text, "One wire connected");
    else
        std::snprintf(text, sizeof text, "%i wires connected", static_cast<int>(count));
    SetStatusNotice(kProgressPane, text);
}

}  // namespace

// ---- WireModeData ----

WireModeData::WireModeData(int32_t x, int32_t y, ObjectList sources)
    : startX(x), startY(y), sourcelist(std::move(sources)) {}

// Sorts the start nodes into four classes, takes the one the drag points to, and falls back to
// another when that one is empty. A drag from (100, 100) to (130, 90) has dx 30 and dy -10, so it
// picks the audio sources. Equal distances count as vertical.
bool WireModeData::CommitDirection(int32_t x, int32_t y) {
    QV_REQUIRE(!sourcelist.empty(), "!sourcelist.isEmpty()");
    QV_REQUIRE(wiringfrom == uncommitted, "wiringfrom == uncommitted");
    ObjectList audioSources, audioSinks, controlSources, controlSinks;
    for (QvObject *node : sourcelist) {
        QV_REQUIRE(node->Query(QueryIsNode), "node->Query( QueryIsNode )");
        if (!node->Query(QueryCanAcceptWire))
            continue;
        // A node that answers to both roles counts as a source.
        bool source = node->Query(QueryIsSourceNode), sink = node->Query(QueryIsSinkNode);
        if (node->Query(QueryIsAudioNode)) {
            if (source)
                audioSources.push_back(node);
            else if (sink)
                audioSinks.push_back(node);
        } else if (node->Query(QueryIsControlNode)) {
            if (source)
                controlSources.push_back(node);
            else if (sink)
                controlSinks.push_back(node);
        }
    }
    // The list is refilled below from the chosen class. On a false return it stays empty, so the
    // caller has to end the wiring.
    sourcelist.clear();
    const int64_t dx = static_cast<int64_t>(x) - startX, dy = static_cast<int64_t>(y) - startY;
    const int64_t adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
    if (adx > ady)
        wiringfrom = dx > 0 ? FromAudioSources : FromAudioSinks;
    else
        wiringfrom = dy > 0 ? FromControlSources : FromControlSinks;
    // Indexed by the wiringfrom values, so the order here must follow the enum; slot 0 stands for
    // uncommitted and is never read.
    ObjectList *byClass[5] = {nullptr, &audioSinks, &controlSinks, &audioSources, &controlSources};
    if (byClass[wiringfrom]->empty()) {
        wiringfrom = uncommitted;
        // The first class with nodes wins, in this order. If only control sinks were pressed, a
        // drag to the right still wires from them.
        for (int32_t from : {FromAudioSources, FromAudioSinks, FromControlSinks, FromControlSources})
            if (!byClass[from]->empty()) {
                wiringfrom = from;
                break;
            }
    }
    // Nodes of no class at all (damaged data): nothing can be wired.
    if (wiringfrom == uncommitted)
        return false;
    sourcelist = std::move(*byClass[wiringfrom]);
    QV_ENSURE(!sourcelist.empty(), "!sourcelist.isEmpty()");
    QV_ENSURE(wiringfrom != uncommitted, "wiringfrom != uncommitted");
    // Sorting depends on wiringfrom, so it can only come after the class is settled.
    SortSources();
    return true;
}

// A target must have the same signal type as the start nodes and the opposite role: FromAudioSinks
// keeps only audio sources. While uncommitted, nothing fits and the list ends up empty.
void WireModeData::FilterTargets() {
    auto fits = [this](QvObject *node) {
        if (!node->Query(QueryCanAcceptWire))
            return false;
        switch (wiringfrom) {
        case FromAudioSinks:
            return node->Query(QueryIsAudioNode) && node->Query(QueryIsSourceNode);
        case FromControlSinks:
            return node->Query(QueryIsControlNode) && node->Query(QueryIsSourceNode);
        case FromAudioSources:
            return node->Query(QueryIsAudioNode) && node->Query(QueryIsSinkNode);
        case FromControlSources:
            return node->Query(QueryIsControlNode) && node->Query(QueryIsSinkNode);
        default:
            return false;
        }
    };
    targets.erase(std::remove_if(targets.begin(), targets.end(), [&](QvObject *n) { return !fits(n); }),
                  targets.end());
}

// Start nodes and targets are sorted by the same rule, which is what makes pairing them by index
// in WireMove and WireEnd join the first with the first, the second with the second.
void WireModeData::SortNodeList(ObjectList &list) const {
    SortObjectsByPosition(list, IsAudioDirection() ? 1 : 0, [](QvObject *o) { return o->GetBounds(); });
}

// ---- The handlers ----

WireModeData *WireModeHandler::GetWireData(QvView &view) { return static_cast<WireModeData *>(view.wireRecord); }

// Nodes selected themselves take precedence: with one such node and two blocks selected, only the
// node is wired. The blocks' own nodes are used when there is none. If nothing can take a wire, no
// record is made and no operation starts, and both are required by WireMove and WireEnd.
void WireModeHandler::WireBegin(QvView &view, int32_t x, int32_t y) {
    QV_REQUIRE(GetWireData(view) == nullptr, "wiredata == NULL");
    ObjectList selection = view.GetSelection();
    ObjectList nodes, blocks;
    for (QvObject *object : selection) {
        if (object->Query(QueryIsNode) && object->Query(QueryCanAcceptWire))
            nodes.push_back(object);
        else if (object->Query(QueryIsParentWithNodes))
            blocks.push_back(object);
    }
    if (nodes.empty())
        for (QvObject *block : blocks) {
            ObjectList pins;
            block->CollectDependents(pins);
            for (QvObject *pin : pins)
                if (pin->Query(QueryCanAcceptWire))
                    nodes.push_back(pin);
        }
    if (nodes.empty())
        return;
    // The view's record owns the data until EndWiring deletes it.
    view.wireRecord = new WireModeData(x, y, std::move(nodes));
    view.SetModeOperation(true);
}

void WireModeHandler::WireMove(QvView &view, int32_t x, int32_t y) {
    WireModeData *data = GetWireData(view);
    QV_REQUIRE(view.IsModeOperation(), "gesturing == TRUE");
    QV_REQUIRE(data != nullptr, "wiredata != NULL");
    if (data->wiringfrom == WireModeData::uncommitted) {
        // The longer axis counts, and the limit itself still waits: from (100, 100), a move to
        // (124, 110) does nothing yet and (125, 110) commits.
        if (std::max(Distance(x, data->startX), Distance(y, data->startY)) <= WireModeData::kCommitDistance)
            return;
        if (!data->CommitDirection(x, y)) {
            // No start node can be wired in any direction: over, as if cancelled.
            view.ClearStatusObject();
            // No line has been drawn before the direction is committed, so there is nothing to
            // erase here.
            EndWiring(view, data);
            ShowConnected(0);
            return;
        }
    }
    FindWireTargets(view, x, y);
    // The old lines must be drawn over with their old coordinates before the list is replaced;
    // otherwise they would stay on the screen.
    if (data->drawn)
        DrawWireFeedback(view, nullptr);
    data->lines.clear();
    const ObjectList &from = data->sourcelist, &to = data->targets;
    auto line = [data](QvPoint a, QvPoint b) { data->lines.push_back({a.x, a.y, b.x, b.y}); };
    // Without a target, each start node's line follows the pointer.
    if (to.empty()) {
        for (QvObject *node : from)
            line(Centre(node), {x, y});
    } else if (!data->singleTarget) {
        // Surplus nodes on either side get no line: three start nodes and two targets show two
        // lines, just as WireEnd would make two wires.
        for (size_t k = 0; k < from.size() && k < to.size(); ++k)
            line(Centre(from[k]), Centre(to[k]));
    } else {
        for (QvObject *node : from)
            line(Centre(node), Centre(to.front()));
    }
    DrawWireFeedback(view, nullptr);
}

// Rebuilds the target list from scratch for the object under the pointer: the node itself, or the
// fitting nodes of a block. A single fit is widened to the nodes lined up with it. Every way out
// with no target clears the status object.
void WireModeHandler::FindWireTargets(QvView &view, int32_t x, int32_t y) {
    WireModeData *data = GetWireData(view);
    QV_REQUIRE(data != nullptr, "wiredata != NULL");
    QV_REQUIRE(!data->sourcelist.empty(), "!wiredata->sourcelist.isEmpty()");
    data->targets.clear();
    QvPoint at{x, y};
    QvObject *hit = view.FindEligible(IsNonWireAt, &at);
    if (!hit) {
        view.ClearStatusObject();
        return;
    }
    if (hit->Query(QueryIsNode))
        data->targets.push_back(hit);
    data->FilterTargets();
    // A block comes here with an empty list, and so does a node that did not fit; only an object
    // with nodes of its own gets a second try.
    if (data->targets.empty() && hit->Query(QueryIsParentWithNodes)) {
        hit->CollectDependents(data->targets);
        data->FilterTargets();
    }
    if (data->targets.empty()) {
        view.ClearStatusObject();
        return;
    }
    // A block that offers several fitting nodes is limited to those; one that offers a single node
    // is treated as if that node had been hit.
    if (data->targets.size() == 1) {
        // The nodes lined up with the one under the pointer: below it for audio, to its right
        // for control, however far.
        QvRect b = data->targets.front()->GetBounds();
        NodeSearchData search;
        const int32_t s = WireModeData::kBandSlack;
        // For a node at (200, 100) to (210, 110), the audio search covers x 176 to 234 from y 101
        // down, so a node that ends at y 100 stays out. Clamp32 keeps the widened edges within 32
        // bits.
        if (data->IsAudioDirection())
            search.rect = {Clamp32(int64_t{b.left} - s), Clamp32(int64_t{b.top} + 1), Clamp32(int64_t{b.right} + s),
                           INT32_MAX};
        else
            search.rect = {Clamp32(int64_t{b.left} + 1), Clamp32(int64_t{b.top} - s), INT32_MAX,
                           Clamp32(int64_t{b.bottom} + s)};
        view.ForEachEligible(AddNodeInSearchRect, &search);
        data->targets = std::move(search.nodes);
        // The band search took in nodes of every class, so the filter must run again, and the list
        // may come out empty; the code below relies on a first element.
        data->FilterTargets();
        if (data->targets.empty()) {
            view.ClearStatusObject();
            return;
        }
    }
    // Has to come before the list is cut to one, since resize keeps whichever node is sorted
    // first.
    data->SortTargets();
    QvViewShell *shell = GetViewShell();
    const bool fromInputs = data->wiringfrom == WireModeData::FromAudioSinks ||
                            data->wiringfrom == WireModeData::FromControlSinks;
    // Many inputs may share one output, so this applies only when dragging from inputs; wires from
    // outputs are always paired. Without a shell, only the right button can ask for it.
    if (fromInputs && ((shell && shell->IsShiftDown()) || IsRightButtonDown())) {
        data->singleTarget = true;
        data->targets.resize(1);
    } else {
        data->singleTarget = false;
    }
    view.SetStatusObject(data->targets.front());
}

// The release point is not searched again: the wires go to the targets that the last WireMove
// found and showed. A click that never passed the commit distance has start nodes but no targets,
// so it makes no wire and reports none.
void WireModeHandler::WireEnd(QvView &view, int32_t x, int32_t y) {
    WireModeData *data = GetWireData(view);
    QV_REQUIRE(view.IsModeOperation(), "gesturing == TRUE");
    QV_REQUIRE(data != nullptr, "wiredata != NULL");
    // The lines must still be in the list here, as drawing them once more is what erases them.
    if (data->drawn)
        DrawWireFeedback(view, nullptr);
    data->lines.clear();
    ObjectList wires;
    const ObjectList &from = data->sourcelist, &to = data->targets;
    if (!from.empty() && !to.empty()) {
        if (!data->singleTarget) {
            // The shorter list sets the number of wires. A wire gets the ids of its two nodes, the
            // start node's first.
            for (size_t k = 0; k < from.size() && k < to.size(); ++k)
                wires.push_back(new QvWireObject(from[k]->GetId(IdNode), to[k]->GetId(IdNode)));
        } else {
            for (QvObject *node : from)
                wires.push_back(new QvWireObject(node->GetId(IdNode), to.front()->GetId(IdNode)));
        }
    }
    // An empty wiring leaves no undo step behind.
    if (!wires.empty()) {
        view.InsertObjects(wires);
        view.AddUndo(std::make_unique<UndoInsertObject>(&view, wires, "wiring", MODE_WIRE));
    }
    ShowConnected(wires.size());
    view.ClearStatusObject();
    // Must stay last: from and to refer to lists inside the data that this deletes.
    EndWiring(view, data);
}

// Nothing is inserted before the release, so a cancel only has to erase the lines and free the
// record.
void WireModeHandler::WireCancel(QvView &view) {
    WireModeData *data = GetWireData(view);
    QV_REQUIRE(view.IsModeOperation(), "gesturing == TRUE");
    QV_REQUIRE(data != nullptr, "wiredata != NULL");
    if (data->drawn)
        DrawWireFeedback(view, nullptr);
    EndWiring(view, data);
}

void WireModeHandler::WireDoubleClick(QvView &view, int32_t, int32_t) {
    // A copy of the selection, so an object whose Gesture changes the view's selection does not
    // disturb the loop.
    ObjectList selection = view.GetSelection();
    GestureInfo info;
    info.kind = GestureInfo::EditDoubleClick;
    info.scale = 1;
    for (QvObject *object : selection)
        if (object->Query(QueryOpensInEditMode))
            object->Gesture(info);
}

// Works in two ways. With a null dc it toggles: the same call shows the lines or erases them, and
// drawn records which. With a caller's dc, as in a repaint, it draws them again only if they are
// meant to be visible and leaves drawn alone.
void WireModeHandler::DrawWireFeedback(QvView &view, QvDC *dc) {
    WireModeData *data = GetWireData(view);
    if (!data || data->lines.empty())
        return;
    QvViewWindow *window = nullptr;
    if (dc) {
        if (!data->drawn)
            return;
    } else {
        window = view.GetWindow();
        dc = window ? window->GetViewDC() : nullptr;
        if (!dc)
            return;
        // Flipped only once there is a context to draw on, so without a window the lines never
        // count as drawn.
        data->drawn = !data->drawn;
    }
    QvPen pen = QvPen::Solid(kQvBlack);
    // The pen inverts what is under it, so drawing the same line twice restores the picture.
    pen.mix = kMixNot;
    const QvRect visible = dc->VisibleRect();
    for (const CollLine &l : data->lines) {
        // A line may run left or up, so its ends are put in order before the test against the
        // visible area.
        const QvRect around{std::min(l.fromX, l.toX), std::min(l.fromY, l.toY), std::max(l.fromX, l.toX),
                            std::max(l.fromY, l.toY)};
        if (OutlineMeets(around, visible))
            dc->Line({l.fromX, l.fromY}, {l.toX, l.toY}, pen);
    }
    // Set only when the context was fetched here; a caller's dc is not released.
    if (window)
        window->ReleaseViewDC(dc);
}
