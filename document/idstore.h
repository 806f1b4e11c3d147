// Items keyed by a 32-bit id, owned in place: what a registration table keeps per id.
//
// The items live in chunks in the order they came, and an item that goes leaves its slot for
// the next one, so an item keeps its address while it lives. The index from id to item is one
// flat open-addressed array. Both are walked and freed in memory order: a view of a hundred
// thousand ids closes in time linear in their number, where a node per id scatters its walk,
// and what its frees hand back to the allocator, over the whole heap.
//
// Point needs a constructor from the id and GetId().
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

template <typename Point>
class IdStore {
public:
    IdStore() = default;
    IdStore(const IdStore &) = delete;
    IdStore &operator=(const IdStore &) = delete;
    ~IdStore() {
        for (size_t c = 0; c < chunks_.size(); ++c) {
            size_t n = c + 1 == chunks_.size() ? used_ : kChunk;
            for (size_t i = 0; i < n; ++i)
                if (chunks_[c][i].live)
                    chunks_[c][i].item()->~Point();
        }
    }

    size_t size() const { return count_; }

    Point *Find(uint32_t id) const {
        if (count_ == 0)
            return nullptr;
        for (size_t i = Home(id);; i = Next(i)) {
            const Entry &e = entries_[i];
            if (!e.point)
                return nullptr;
            if (e.id == id)
                return e.point;
        }
    }

    // The item of the id, made when there was none (then *made is true).
    Point *Ensure(uint32_t id, bool *made) {
        *made = false;
        if (Point *found = Find(id))
            return found;
        if ((count_ + 1) * 4 > entries_.size() * 3)
            Grow();
        Slot *slot = TakeSlot();
        Point *point = new (slot->bytes) Point(id);
        slot->live = true;
        Place(id, point);
        ++count_;
        *made = true;
        return point;
    }

    void Erase(uint32_t id) {
        if (count_ == 0)
            return;
        size_t i = Home(id);
        for (; entries_[i].point && entries_[i].id != id; i = Next(i)) {
        }
        Point *point = entries_[i].point;
        if (!point)
            return;
        // Backward shift: the entries after the hole that may move into it do, so a probe never
        // stops early at a hole.
        for (size_t hole = i, j = Next(i);; j = Next(j)) {
            if (!entries_[j].point) {
                entries_[hole] = Entry();
                break;
            }
            size_t home = Home(entries_[j].id);
            if (((j - home) & Mask()) >= ((j - hole) & Mask())) {
                entries_[hole] = entries_[j];
                hole = j;
            }
        }
        point->~Point();
        Slot *slot = reinterpret_cast<Slot *>(reinterpret_cast<unsigned char *>(point) - offsetof(Slot, bytes));
        slot->live = false;
        slot->nextFree = free_;
        free_ = slot;
        --count_;
    }

private:
    static constexpr size_t kChunk = 1024;
    struct Slot {
        Point *item() { return reinterpret_cast<Point *>(bytes); }
        alignas(Point) unsigned char bytes[sizeof(Point)];
        Slot *nextFree = nullptr;
        bool live = false;
    };
    struct Entry {
        uint32_t id = 0;
        Point *point = nullptr;  // null: empty
    };

    size_t Mask() const { return entries_.size() - 1; }
    // The product's high bits: ids that differ only above their low byte still spread.
    size_t Home(uint32_t id) const { return static_cast<uint32_t>(id * 0x9E3779B1u) >> shift_; }
    size_t Next(size_t i) const { return (i + 1) & Mask(); }

    Slot *TakeSlot() {
        if (Slot *slot = free_) {
            free_ = slot->nextFree;
            return slot;
        }
        if (chunks_.empty() || used_ == kChunk) {
            chunks_.push_back(std::make_unique<Slot[]>(kChunk));
            used_ = 0;
        }
        return &chunks_.back()[used_++];
    }

    void Place(uint32_t id, Point *point) {
        size_t i = Home(id);
        while (entries_[i].point)
            i = Next(i);
        entries_[i] = Entry{id, point};
    }

    void Grow() {
        std::vector<Entry> old(entries_.empty() ? 16 : entries_.size() * 2);
        old.swap(entries_);
        shift_ = 32;
        for (size_t n = entries_.size(); n > 1; n >>= 1)
            --shift_;
        for (const Entry &e : old)
            if (e.point)
                Place(e.id, e.point);
    }

    std::vector<std::unique_ptr<Slot[]>> chunks_;
    size_t used_ = 0;  // slots handed out of the newest chunk
    Slot *free_ = nullptr;
    std::vector<Entry> entries_;  // a power of two long, or empty
    uint32_t shift_ = 32;         // 32 less the log2 of that length
    size_t count_ = 0;
};
