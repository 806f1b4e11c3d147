/*
 * Exercises the pool through its public calls and its two counters, live blocks and held bytes.
 * The counters are static, so each test notes the starting value and compares against that instead
 * of expecting zero. Blocks are allocated, filled, checked and freed with the size they were asked
 * for, because the pool is told the size again on each free.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <unordered_map>
#include <vector>

#include "qv/blockpool.h"

// Blocks of every size up to the largest are distinct, aligned for any field, keep what is
// written into them, and a freed block goes to the next request of its own size only.
TEST(BlockPool, BlocksAreDistinctAlignedAndReusedBySize) {
    const size_t live = QvBlockPool::LiveBlocks();
    std::vector<std::pair<unsigned char *, size_t>> blocks;
    for (size_t size : {size_t{1}, size_t{15}, size_t{16}, size_t{17}, size_t{104}, size_t{312}, size_t{424},
                        QvBlockPool::kLargest})
        for (int i = 0; i < 300; ++i) {  // several chunks' worth of the larger sizes
            auto *b = static_cast<unsigned char *>(QvBlockPool::Allocate(size));
            ASSERT_EQ(reinterpret_cast<uintptr_t>(b) % 16, 0u) << size;
            // The fill byte is the index the block is about to get in the list, modulo 256, so
            // block 257 is filled with 1. The check below recomputes it from the index, and an
            // overlap with a later block shows up as a wrong byte.
            std::memset(b, static_cast<int>(blocks.size() & 0xFF), size);
            blocks.emplace_back(b, size);
        }
    EXPECT_EQ(QvBlockPool::LiveBlocks(), live + blocks.size());
    std::set<unsigned char *> distinct;
    for (size_t i = 0; i < blocks.size(); ++i) {
        distinct.insert(blocks[i].first);
        for (size_t at = 0; at < blocks[i].second; ++at)
            ASSERT_EQ(blocks[i].first[at], static_cast<unsigned char>(i & 0xFF)) << "block " << i << " overwritten";
    }
    EXPECT_EQ(distinct.size(), blocks.size());

    // The list was filled in size order, so the front block has size 1 and the back one the
    // largest size. They are freed small first and requested large first, so a pool that ignored
    // size would fail here.
    unsigned char *small = blocks.front().first, *large = blocks.back().first;
    QvBlockPool::Free(small, 1);
    QvBlockPool::Free(large, QvBlockPool::kLargest);
    EXPECT_EQ(QvBlockPool::Allocate(QvBlockPool::kLargest), large);
    EXPECT_EQ(QvBlockPool::Allocate(16), small);  // 1 and 16 share a size
    // Both freed blocks were handed out again at their old addresses, so the list is valid once
    // more and each block is freed exactly once.
    for (auto &[b, size] : blocks)
        QvBlockPool::Free(b, size);
    EXPECT_EQ(QvBlockPool::LiveBlocks(), live);

    // Read while no block of this test is live. The same sizes are then requested in the same
    // numbers, which the memory already held must cover.
    const size_t held = QvBlockPool::HeldBytes();
    for (auto &[b, size] : blocks)
        b = static_cast<unsigned char *>(QvBlockPool::Allocate(size));
    EXPECT_EQ(QvBlockPool::HeldBytes(), held) << "freed blocks are used again before new memory";
    for (auto &[b, size] : blocks)
        QvBlockPool::Free(b, size);
}

TEST(BlockPool, LargerBlocksAndNullGoToTheHeap) {
    const size_t live = QvBlockPool::LiveBlocks(), held = QvBlockPool::HeldBytes();
    void *big = QvBlockPool::Allocate(QvBlockPool::kLargest + 1);
    std::memset(big, 1, QvBlockPool::kLargest + 1);
    EXPECT_EQ(QvBlockPool::LiveBlocks(), live);
    EXPECT_EQ(QvBlockPool::HeldBytes(), held);
    QvBlockPool::Free(big, QvBlockPool::kLargest + 1);
    // A null pointer with a size the pool would serve must not lower the live count.
    QvBlockPool::Free(nullptr, 8);
    EXPECT_EQ(QvBlockPool::LiveBlocks(), live);
}

// Containers on the allocator: short lists and map nodes from the pool, long lists beyond it.
TEST(BlockPool, ContainersGrowPastThePoolAndGiveEverythingBack) {
    // The inner scope destroys both containers before the count is compared.
    const size_t live = QvBlockPool::LiveBlocks();
    {
        std::vector<uint32_t, QvPoolAllocator<uint32_t>> list;
        std::unordered_map<uint32_t, std::vector<uint32_t, QvPoolAllocator<uint32_t>>, std::hash<uint32_t>,
                           std::equal_to<uint32_t>,
                           QvPoolAllocator<std::pair<const uint32_t, std::vector<uint32_t, QvPoolAllocator<uint32_t>>>>>
            map;
        // 5000 is 7 * 700 + 100, so keys 0 to 99 get eight values and the others seven. Key 3 ends
        // with 3 + 7 * 700 = 4903.
        for (uint32_t i = 0; i < 5000; ++i) {
            list.push_back(i);
            map[i % 700].push_back(i);
        }
        for (uint32_t i = 0; i < 5000; ++i)
            ASSERT_EQ(list[i], i);
        ASSERT_EQ(map.size(), 700u);
        EXPECT_EQ(map[699].size(), 7u);
        EXPECT_EQ(map[3].back(), 4903u);
        for (uint32_t i = 0; i < 700; i += 2)
            map.erase(i);
        EXPECT_EQ(map.size(), 350u);
    }
    EXPECT_EQ(QvBlockPool::LiveBlocks(), live);
}
