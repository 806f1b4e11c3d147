/*
 * Keeps pairs in a tree laid out in an array, where slot i has its children at 2i and 2i + 1 and
 * no parent's key is above a child's. Insert appends a pair and lifts it; ExtractMin takes the
 * root, puts the last pair there and sinks it.
 */
#include "qv/sortedheap.h"

#include <cstddef>
#include <utility>

sortedHeap::sortedHeap(int32_t capacity)
    : entries_(static_cast<size_t>(capacity < 2 ? 1 : capacity) + 1), capacity_(capacity < 2 ? 1 : capacity) {}

void *sortedHeap::Insert(void *item, Key key) {
    if (last_ == capacity_)
        return nullptr;
    ++last_;
    entries_[last_] = {item, key};
    SiftUp(last_);
    return item;
}

void *sortedHeap::ExtractMin() {
    if (last_ == 0)
        return nullptr;
    void *item = entries_[first_].item;
    entries_[first_] = entries_[last_];
    entries_[last_] = {};
    --last_;
    SiftDown(first_);
    return item;
}

void sortedHeap::SiftUp(int32_t i) {
    // Ends at the root, as 1 / 2 gives 0, below first_.
    while (i / 2 >= first_ && entries_[i / 2].key > entries_[i].key) {
        std::swap(entries_[i / 2], entries_[i]);
        i /= 2;
    }
}

void sortedHeap::SiftDown(int32_t i) {
    for (;;) {
        int32_t l = 2 * i, r = 2 * i + 1;
        bool takeL = l <= last_ && entries_[i].key > entries_[l].key;
        bool takeR = r <= last_ && entries_[i].key > entries_[r].key;
        int32_t c;
        // The smaller child must rise, or it would lie under a larger key; on a tie the left one
        // does.
        if (takeL && takeR)
            c = entries_[r].key < entries_[l].key ? r : l;
        else if (takeL)
            c = l;
        else if (takeR)
            c = r;
        else
            return;
        std::swap(entries_[i], entries_[c]);
        i = c;
    }
}
