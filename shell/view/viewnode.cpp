/*
 * Brings the internal nodes of a view into line with a block's pins, side by side, keeping as many
 * existing nodes as it can. RectifyNodesOnGrid sorts the nodes it finds into four classes and runs
 * each through SideById or SideByChannel, which keep, re-link or renumber nodes at once and call
 * Make for missing ones. Additions and leftovers gather in two lists shared by all four sides. The
 * view's own list changes only after the last side: leftovers and their wires go first, then the
 * new nodes enter. Two separate lookups follow, one outward through owning blocks, one for a sink
 * node by channel.
 */
#include "shell/view/viewnode.h"

#include <algorithm>
#include <unordered_set>

#include "document/objinode.h"
#include "document/objxnode.h"
#include "document/undo.h"
#include "qv/precond.h"
#include "qv/sortedheap.h"

namespace {

using Maker = std::unique_ptr<QvInternalNodeObject> (*)();

// The working state of one side. x and y are the place of the next node made, dx and dy the step
// from one place to the next; created and spare refer to the lists common to all sides.
struct SideRun {
    ObjectList &partners;
    ObjectList &created;
    ObjectList &spare;
    Maker maker;
    int32_t x, y, dx, dy;
};

// The node leaves its unique_ptr here, so until InsertObjects takes the created list nothing else
// frees it. It is not yet in the view when it is moved.
QvObject *Make(SideRun &run) {
    QvObject *node = run.maker().release();
    run.created.push_back(node);
    node->Move(MoveInfo{MoveInfo::Absolute, run.x, run.y});
    run.x += run.dx;
    run.y += run.dy;
    return node;
}

// A node that leaves the value untouched reads as channel 0, which no channel counted from 1
// matches.
int32_t ChannelOf(QvObject *node) {
    int32_t c = 0;
    node->QueryValue(QueryChannel, &c);
    return c;
}

// Two passes, so that a pin without a match cannot take a node that a later pin matches. With pins
// 7 and 9 and nodes linked to 9 and 4, pin 9 keeps its node and pin 7 then gets the node that was
// linked to 4.
void SideById(const NodeList &pins, SideRun &run) {
    std::vector<QvExternalNodeObject *> left;
    for (const auto &pin : pins)
        left.push_back(pin.get());
    // Matched pairs first: each match moves the next place one step past it.
    for (auto it = left.begin(); it != left.end();) {
        uint32_t id = (*it)->GetId(IdExternalNode);
        auto found = std::find_if(run.partners.begin(), run.partners.end(),
                                  [id](QvObject *n) { return n->GetId(IdExternalNode) == id; });
        if (found == run.partners.end()) {
            ++it;
            continue;
        }
        // The bounds are read before the erase, which invalidates found.
        QvRect b = (*found)->GetBounds();
        run.x = b.left + run.dx;
        run.y = b.top + run.dy;
        run.partners.erase(found);
        it = left.erase(it);
    }
    for (QvExternalNodeObject *pin : left) {
        QvObject *node;
        // Leftover nodes are reused in their sorted order before any new one is made, so they keep
        // their place and their wires.
        if (!run.partners.empty()) {
            node = run.partners.front();
            run.partners.erase(run.partners.begin());
        } else {
            node = Make(run);
        }
        // Reused and new nodes alike are linked to the pin here; only the id they refer to
        // changes, not their own.
        ChangeIdInfo change;
        change.kind = IdExternalNode;
        change.op = ChangeIdInfo::Referred;
        change.oldId = node->GetId(IdExternalNode);
        change.newId = pin->GetId(IdExternalNode);
        node->ChangeId(change);
    }
    run.spare.insert(run.spare.end(), run.partners.begin(), run.partners.end());
    run.partners.clear();
}

// For a count of 3 and nodes on channels 1 and 3, both are kept and a new node is placed one step
// past the first. Nodes above the count, and second nodes on a channel already taken, become
// spare.
void SideByChannel(int32_t count, SideRun &run) {
    ObjectList numbering;
    for (int32_t c = 1; c <= count; ++c) {
        auto found = std::find_if(run.partners.begin(), run.partners.end(),
                                  [c](QvObject *n) { return ChannelOf(n) == c; });
        if (found != run.partners.end()) {
            QvObject *node = *found;
            run.partners.erase(found);
            numbering.push_back(node);
            QvRect b = node->GetBounds();
            run.x = b.left + run.dx;
            run.y = b.top + run.dy;
        } else {
            numbering.push_back(Make(run));
        }
    }
    run.spare.insert(run.spare.end(), run.partners.begin(), run.partners.end());
    run.partners.clear();
    // The list holds one node per channel in order, so kept nodes get the number they had and new
    // ones get theirs.
    int32_t number = 1;
    for (QvObject *node : numbering) {
        node->QueryValue(QuerySetChannel, &number);
        ++number;
    }
}

QvRect BoundsOf(QvObject *o) { return o->GetBounds(); }

}  // namespace

void RectifyNodes(QvView &view, const RectifyNodeInfo &info) {
    QvSize cell = QvInternalNodeObject::GetMaxBitmapSize();
    RectifyNodesOnGrid(view, info, cell.cx, cell.cy);
}

void RectifyNodesOnGrid(QvView &view, const RectifyNodeInfo &info, int32_t w, int32_t h) {
    // Partners by class: audio sources, control sources, audio sinks, control sinks (the
    // order of the block's sides left, top, right, bottom).
    ObjectList partners[4];
    for (const auto &o : view.Objects()) {
        QvObject *n = o.get();
        if (!n->Query(QueryIsInternalNode))
            continue;
        bool sink = n->Query(QueryIsSinkNode);
        if (n->Query(QueryIsAudioNode))
            partners[sink ? 2 : 0].push_back(n);
        else if (n->Query(QueryIsControlNode))
            partners[sink ? 3 : 1].push_back(n);
        // Neither audio nor control: no pin can be its partner, and it is left alone.
    }
    // The order decides which node is reused first and which of two on the same channel is kept.
    SortObjectsByPosition(partners[0], 1, BoundsOf);
    SortObjectsByPosition(partners[2], 1, BoundsOf);
    SortObjectsByPosition(partners[1], 0, BoundsOf);
    SortObjectsByPosition(partners[3], 0, BoundsOf);

    auto sizeOf = [&](int side) -> int32_t {
        return info.lists[side] ? static_cast<int32_t>(info.lists[side]->size()) : 0;
    };
    // The right and bottom sides start beyond the longer of the two sides running towards them:
    // with 4 pins on top and 2 at the bottom, the right column is at (4 + 3) * w = 7w.
    const int32_t first[4][2] = {{0, 2 * h},
                                 {2 * w, 0},
                                 {(std::max(sizeOf(1), sizeOf(3)) + 3) * w, 2 * h},
                                 {2 * w, (std::max(sizeOf(0), sizeOf(2)) + 3) * h}};
    const int32_t step[4][2] = {{0, h}, {w, 0}, {0, h}, {w, 0}};
    const Maker makers[4] = {NewAudioOutInternalNode, NewControlOutInternalNode, NewAudioInInternalNode,
                             NewControlInInternalNode};

    ObjectList created, spare;
    for (int side = 0; side < 4; ++side) {
        SideRun run{partners[side], created,        spare,         makers[side],
                    first[side][0], first[side][1], step[side][0], step[side][1]};
        if (info.mode == RectifyNodeInfo::Hierarchical) {
            // A missing list counts as no pins, so the existing nodes of that side all become
            // spare.
            static const NodeList none;
            SideById(info.lists[side] ? *info.lists[side] : none, run);
        } else {
            SideByChannel(info.counts[side], run);
        }
    }

    if (!spare.empty()) {
        std::unordered_set<CollectableLong, CollectableLongHash> ids;
        for (QvObject *n : spare)
            ids.insert(CollectableLong{static_cast<int32_t>(n->GetId(IdNode))});
        // Wires are found by the node ids at their ends, while the spare nodes still exist; a wire
        // between two spare nodes is listed once.
        ObjectList wires;
        for (const auto &o : view.Objects()) {
            if (!o->Query(QueryIsWire))
                continue;
            uint32_t ends[2] = {0, 0};
            o->QueryValue(QueryWireEnds, ends);
            if (ids.count(CollectableLong{static_cast<int32_t>(ends[0])}) ||
                ids.count(CollectableLong{static_cast<int32_t>(ends[1])}))
                wires.push_back(o.get());
        }
        // No undo step may be left pointing at what goes now.
        ObjectList doomed = spare;
        doomed.insert(doomed.end(), wires.begin(), wires.end());
        UndoList::ForgetObjects(doomed);
        // RemoveObjects only detaches the objects, and the deletes after it free them.
        view.RemoveObjects(spare);
        for (QvObject *n : spare)
            delete n;
        if (!wires.empty()) {
            view.RemoveObjects(wires);
            for (QvObject *wire : wires)
                delete wire;
        }
    }
    if (!created.empty())
        view.InsertObjects(created);
}

bool IsInside(const QvView &view, const QvView *outer) {
    if (!outer)
        return false;
    // Climbs from a view to its owning block and on to the view holding that block, until outer is
    // met or a block has no view or a view no owner.
    for (QvObject *owner = view.GetOwnerObject(); owner;) {
        QvView *holder = owner->GetView();
        if (!holder)
            return false;
        if (holder == outer)
            return true;
        owner = holder->GetOwnerObject();
    }
    return false;
}

// Searches in the view's own object order, not by position, and returns null when no node fits.
QvObject *FindInternalSinkNode(QvView &view, int32_t channel, bool control) {
    for (const auto &o : view.Objects()) {
        QvObject *n = o.get();
        if (n->Query(QueryIsInternalNode) && n->Query(control ? QueryIsControlNode : QueryIsAudioNode) &&
            n->Query(QueryIsSinkNode) && ChannelOf(n) == channel)
            return n;
    }
    return nullptr;
}
