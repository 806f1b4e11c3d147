// A fixed-capacity binary min-heap of (item, key) pairs, and the sort of view objects into
// reading order that is built on it.
#pragma once
#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

class sortedHeap {
public:
    // Keys are 64-bit so that a key made of two 32-bit coordinates cannot overflow.
    using Key = int64_t;

    explicit sortedHeap(int32_t capacity);

    // The item, or null when the heap is full (nothing changes then).
    void *Insert(void *item, Key key);
    // The item of the smallest key, or null when empty. Equal keys come out in heap order.
    void *ExtractMin();

    int32_t capacity() const { return capacity_; }
    int32_t size() const { return last_; }

private:
    struct Pair {
        void *item = nullptr;
        Key key = 0;
    };
    void SiftUp(int32_t i);
    void SiftDown(int32_t i);

    std::vector<Pair> entries_;  // index 0 unused; the root is at 1
    int32_t capacity_;
    int32_t first_ = 1;
    int32_t last_ = 0;
};

// Columns then rows with flag 0 (left, then top), rows then columns otherwise. The order is
// that of left x 65536 + top for coordinates 0-65535; the wider shift keeps it for far and
// negative coordinates too, where the 16-bit split would let one part spill into the other.
inline sortedHeap::Key PositionKey(int32_t left, int32_t top, int flag) {
    int64_t major = flag == 0 ? left : top, minor = flag == 0 ? top : left;
    return major * (int64_t{1} << 32) + minor;
}

// Puts keyed objects into the order of their keys, in place; objects of equal keys come in the
// heap's order of them, as SortObjectsByPosition gives them.
template <typename T>
void SortKeyedObjects(std::vector<std::pair<sortedHeap::Key, T *>> &keyed) {
    // Distinct keys have one order, which a plain sort finds faster than the heap; only where
    // two objects share a key does the heap's order of equal keys decide.
    std::vector<std::pair<sortedHeap::Key, T *>> sorted(keyed);
    std::sort(sorted.begin(), sorted.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    auto tie = std::adjacent_find(sorted.begin(), sorted.end(),
                                  [](const auto &a, const auto &b) { return a.first == b.first; });
    if (tie == sorted.end()) {
        keyed.swap(sorted);
        return;
    }
    sortedHeap heap(static_cast<int32_t>(keyed.size()));
    for (const auto &k : keyed)
        heap.Insert(k.second, k.first);
    for (auto &k : keyed) {
        k.second = static_cast<T *>(heap.ExtractMin());
        k.first = 0;
    }
}

// Puts the objects into reading order by the top-left corner of their bounds. `bounds(object)`
// returns anything with `left` and `top` (a QvRect for view objects).
template <typename T, typename Bounds>
void SortObjectsByPosition(std::vector<T *> &objects, int flag, Bounds bounds) {
    std::vector<std::pair<sortedHeap::Key, T *>> keyed;
    keyed.reserve(objects.size());
    for (T *object : objects) {
        auto r = bounds(object);
        keyed.push_back({PositionKey(r.left, r.top, flag), object});
    }
    SortKeyedObjects(keyed);
    for (size_t i = 0; i < keyed.size(); ++i)
        objects[i] = keyed[i].second;
}
