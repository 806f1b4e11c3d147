// Small blocks of a few fixed sizes, kept for reuse: the document's objects come and go by
// the thousand as views open and close, and the general heap both costs more per block and
// hands freed pages back, so every open would fault them in again. Memory freed here stays
// here for the next blocks of its size: of each size the pool holds what was live at its peak.
#pragma once
#include <cstddef>
#include <new>

namespace QvBlockPool {

// Blocks up to this size come from the pool; larger ones from the general heap.
constexpr size_t kLargest = 512;

// Never null: out of memory throws std::bad_alloc. `size` is what Free is later given.
void *Allocate(size_t size);
void Free(void *block, size_t size) noexcept;

// Blocks handed out and not freed, and bytes the pool holds from the heap.
size_t LiveBlocks();
size_t HeldBytes();

}  // namespace QvBlockPool

// Address sanitizers see a pooled block's reuse as valid memory: under them the class
// operators and the allocator fall through to the general heap, so that a use after free is
// still caught.
#if defined(__SANITIZE_ADDRESS__)
#define QV_BLOCKPOOL_BYPASS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QV_BLOCKPOOL_BYPASS 1
#endif
#endif

// An allocator for containers: what fits a pool block (a map's node, a short list) comes from
// the pool, anything larger from the general heap.
template <typename T>
struct QvPoolAllocator {
    using value_type = T;
    QvPoolAllocator() = default;
    template <typename U>
    QvPoolAllocator(const QvPoolAllocator<U> &) noexcept {}

    T *allocate(size_t n) {
        static_assert(alignof(T) <= 16, "pool blocks are 16-byte aligned");
        if (Pooled(n))
            return static_cast<T *>(QvBlockPool::Allocate(n * sizeof(T)));
        if (n > static_cast<size_t>(-1) / sizeof(T))
            throw std::bad_array_new_length();
        return static_cast<T *>(::operator new(n * sizeof(T)));
    }
    void deallocate(T *p, size_t n) noexcept {
        if (Pooled(n))
            return QvBlockPool::Free(p, n * sizeof(T));
        ::operator delete(p);
    }
    friend bool operator==(const QvPoolAllocator &, const QvPoolAllocator &) { return true; }
    friend bool operator!=(const QvPoolAllocator &, const QvPoolAllocator &) { return false; }

private:
    // Whether n elements take a pool block: allocate and deallocate must decide alike.
    static bool Pooled(size_t n) {
#ifdef QV_BLOCKPOOL_BYPASS
        return false;
#else
        return n <= QvBlockPool::kLargest / sizeof(T);
#endif
    }
};

// Class operators new and delete through the pool; the deleting destructor passes the size of
// the object's own class, so one pair in a base class with a virtual destructor serves all.
#ifdef QV_BLOCKPOOL_BYPASS
#define QV_POOLED_CLASS
#else
#define QV_POOLED_CLASS                                                                           \
    static void *operator new(size_t size) { return QvBlockPool::Allocate(size); }                \
    static void operator delete(void *block, size_t size) noexcept { QvBlockPool::Free(block, size); }
#endif
