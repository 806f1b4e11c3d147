// A set of object pointers in one flat array (open addressing, linear probing): what a view
// keeps beside its selection so that asking whether an object is selected, adding and taking
// one cost the same at any size, without an allocation per object.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

class QvObject;

class ObjectSet {
public:
    bool empty() const { return live_ == 0; }
    size_t size() const { return live_; }
    bool contains(const QvObject *object) const {
        if (slots_.empty())
            return false;
        for (size_t i = Home(object);; i = (i + 1) & mask_) {
            if (slots_[i] == object)
                return true;
            if (slots_[i] == nullptr)
                return false;
        }
    }
    // True when the object was not there before.
    bool insert(QvObject *object) {
        if ((used_ + 1) * 4 > slots_.size() * 3)
            Grow(live_ + 1);
        size_t grave = SIZE_MAX;
        size_t i = Home(object);
        for (;; i = (i + 1) & mask_) {
            if (slots_[i] == object)
                return false;
            if (slots_[i] == nullptr)
                break;
            if (slots_[i] == Grave() && grave == SIZE_MAX)
                grave = i;
        }
        if (grave != SIZE_MAX) {
            i = grave;
        } else {
            ++used_;
        }
        slots_[i] = object;
        ++live_;
        return true;
    }
    // True when the object was there.
    bool erase(const QvObject *object) {
        if (slots_.empty())
            return false;
        for (size_t i = Home(object);; i = (i + 1) & mask_) {
            if (slots_[i] == object) {
                slots_[i] = Grave();
                --live_;
                return true;
            }
            if (slots_[i] == nullptr)
                return false;
        }
    }
    void clear() {
        slots_.clear();
        slots_.shrink_to_fit();
        live_ = used_ = 0;
        mask_ = 0;
    }
    // Room for `count` objects in all without growing again.
    void reserve(size_t count) {
        if (count * 4 > slots_.size() * 3)
            Grow(count);
    }

private:
    static QvObject *Grave() { return reinterpret_cast<QvObject *>(uintptr_t{1}); }
    size_t Home(const QvObject *object) const {
        uint64_t h = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(object)) * 0x9E3779B97F4A7C15ull;
        return static_cast<size_t>(h >> 32) & mask_;
    }
    void Grow(size_t count) {
        size_t capacity = 16;
        while (capacity * 3 < count * 4 + 4)
            capacity *= 2;
        std::vector<QvObject *> old;
        old.swap(slots_);
        slots_.assign(capacity, nullptr);
        mask_ = capacity - 1;
        live_ = used_ = 0;
        for (QvObject *object : old)
            if (object && object != Grave())
                insert(object);
    }

    std::vector<QvObject *> slots_;
    size_t mask_ = 0;
    size_t live_ = 0;  // objects held
    size_t used_ = 0;  // slots not empty: objects and graves
};
