/*
 * Checks a fixed-capacity heap that hands back caller-owned pointers in ascending key order, and a
 * sort that puts object pointers in order by position. The heap tests recognise items by address,
 * so the items' own values are never read. The sort tests pass Bounds as the callback that
 * supplies each object's coordinates.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "qv/sortedheap.h"

namespace {
struct Box {
    int32_t left, top;
};
Box Bounds(const Box *b) { return *b; }
}  // namespace

TEST(SortedHeap, ExtractsInKeyOrder) {
    int items[4];
    sortedHeap h(4);
    sortedHeap::Key keys[] = {5, 3, 8, 3};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(h.Insert(&items[i], keys[i]), &items[i]);
    // Items 1 and 3 share the key 3, and their order between themselves is left open, so either is
    // accepted.
    void *a = h.ExtractMin(), *b = h.ExtractMin();
    EXPECT_TRUE((a == &items[1] && b == &items[3]) || (a == &items[3] && b == &items[1]));
    EXPECT_EQ(h.ExtractMin(), &items[0]);
    EXPECT_EQ(h.ExtractMin(), &items[2]);
    EXPECT_EQ(h.ExtractMin(), nullptr);
}

TEST(SortedHeap, CapacityIsAtLeastOneAndRefusesWhenFull) {
    int x, y;
    for (int32_t cap : {-3, 0, 1}) {
        sortedHeap h(cap);
        EXPECT_EQ(h.capacity(), 1);
        EXPECT_EQ(h.Insert(&x, 1), &x);
        // The key 0 is smaller than the stored 1 but is still refused: a full heap does not push
        // out an item to make room.
        EXPECT_EQ(h.Insert(&y, 0), nullptr);
        EXPECT_EQ(h.ExtractMin(), &x);
    }
}

TEST(SortedHeap, RandomKeysComeOutSorted) {
    std::mt19937 rng(7);
    std::vector<int> items(200);
    sortedHeap h(200);
    std::vector<sortedHeap::Key> keys;
    for (auto &it : items) {
        // The cast comes before the subtraction because the generator's result is unsigned and
        // would wrap below zero; the keys run from -25 to 24.
        sortedHeap::Key k = static_cast<int32_t>(rng() % 50) - 25;  // many ties, negatives
        keys.push_back(k);
        h.Insert(&it, k);
    }
    std::vector<sortedHeap::Key> out;
    while (void *p = h.ExtractMin())
        out.push_back(keys[static_cast<int *>(p) - items.data()]);
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(out, keys);
}

TEST(SortObjects, ReadingOrder) {
    Box a{10, 50}, b{10, 20}, c{5, 90};
    struct {
        int flag;
        std::vector<Box *> order;
    } cases[] = {{0, {&c, &b, &a}}, {1, {&b, &a, &c}}, {2, {&b, &a, &c}}};
    for (auto &k : cases) {
        std::vector<Box *> list{&a, &b, &c};
        SortObjectsByPosition(list, k.flag, Bounds);
        EXPECT_EQ(list, k.order) << k.flag;
    }
    std::vector<Box *> empty;
    SortObjectsByPosition(empty, 0, Bounds);
    EXPECT_TRUE(empty.empty());
}

TEST(SortObjects, FarAndNegativeCoordinatesKeepTheirOrder) {
    // left x 65536 + top in 32 bits would overflow at 40000; a top of 70000 or -1 would spill
    // into the left part.
    Box far{40000, 0}, near{39999, 70000}, neg{0, -1}, zero{0, 0};
    // Packed as left x 65536 + top, near would equal a left of 40000 with a top of 4464 and
    // wrongly land after far.
    std::vector<Box *> list{&far, &zero, &near, &neg};
    SortObjectsByPosition(list, 0, Bounds);
    EXPECT_EQ(list, (std::vector<Box *>{&neg, &zero, &near, &far}));
}
