#include "qv/blockpool.h"

#include <atomic>
#include <new>

namespace QvBlockPool {
namespace {

constexpr size_t kGrain = 16;
constexpr size_t kClasses = kLargest / kGrain;
constexpr size_t kChunkBytes = 64 * 1024;

struct FreeBlock {
    FreeBlock *next;
};

struct SizeClass {
    FreeBlock *free = nullptr;
    char *bump = nullptr;  // the unused end of the newest chunk
    char *end = nullptr;
};

SizeClass g_classes[kClasses];
size_t g_live = 0, g_held = 0;
// Document objects are made on one thread; the lock only keeps a stray other thread safe.
std::atomic_flag g_lock = ATOMIC_FLAG_INIT;

class Lock {
public:
    Lock() {
        while (g_lock.test_and_set(std::memory_order_acquire)) {
        }
    }
    ~Lock() { g_lock.clear(std::memory_order_release); }
};

size_t ClassOf(size_t size) { return size == 0 ? 0 : (size - 1) / kGrain; }

}  // namespace

void *Allocate(size_t size) {
    if (size > kLargest)
        return ::operator new(size);
    const size_t index = ClassOf(size), blockBytes = (index + 1) * kGrain;
    Lock lock;
    SizeClass &c = g_classes[index];
    ++g_live;
    if (FreeBlock *b = c.free) {
        c.free = b->next;
        // The list runs through blocks freed long ago: fetch the next one before it is asked for.
        if (c.free)
            __builtin_prefetch(c.free, 1);
        return b;
    }
    if (static_cast<size_t>(c.end - c.bump) < blockBytes) {
        // Chunks are never given back; their tails too small for a block are left unused.
        try {
            c.bump = static_cast<char *>(::operator new(kChunkBytes));
        } catch (...) {
            --g_live;
            throw;
        }
        c.end = c.bump + kChunkBytes;
        g_held += kChunkBytes;
    }
    void *b = c.bump;
    c.bump += blockBytes;
    return b;
}

void Free(void *block, size_t size) noexcept {
    if (!block)
        return;
    if (size > kLargest) {
        ::operator delete(block);
        return;
    }
    Lock lock;
    SizeClass &c = g_classes[ClassOf(size)];
    auto *b = static_cast<FreeBlock *>(block);
    b->next = c.free;
    c.free = b;
    --g_live;
}

size_t LiveBlocks() {
    Lock lock;
    return g_live;
}

size_t HeldBytes() {
    Lock lock;
    return g_held;
}

}  // namespace QvBlockPool
