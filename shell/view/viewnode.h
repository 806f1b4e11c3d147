// The internal nodes of a block's inside view: matched to the block's pins, re-linked, made
// and placed where missing, removed with their wires when left over. Also the walks between
// a view and the block that owns it.
#pragma once
#include <cstdint>

#include "document/contable.h"
#include "document/parenthost.h"
#include "document/view.h"

// A 32-bit number as the key of a set of node ids.
struct CollectableLong {
    int32_t value = 0;
    // Negative, zero or positive as the first is below, equal to or above the second (a plain
    // subtraction would overflow for numbers far apart).
    static int Compare(const CollectableLong &a, const CollectableLong &b) {
        return a.value < b.value ? -1 : a.value > b.value ? 1 : 0;
    }
    uint32_t Hash() const { return static_cast<uint32_t>((value >> 16) ^ value); }
    friend bool operator==(const CollectableLong &a, const CollectableLong &b) { return a.value == b.value; }
};
struct CollectableLongHash {
    size_t operator()(const CollectableLong &c) const { return c.Hash(); }
};

// The internal nodes of `view` made to partner the pins in `info`. `cell` is the grid of the
// new nodes' places (the largest internal-node image).
void RectifyNodes(QvView &view, const RectifyNodeInfo &info);
void RectifyNodesOnGrid(QvView &view, const RectifyNodeInfo &info, int32_t cellW, int32_t cellH);

// Whether `view` lies inside `outer` at any depth; a view is not inside itself.
bool IsInside(const QvView &view, const QvView *outer);

// The first internal sink node of the kind whose channel number is `channel`.
QvObject *FindInternalSinkNode(QvView &view, int32_t channel, bool control);
