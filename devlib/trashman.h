// The holder that deletes a process-wide object at exit and leaves its pointer empty.
#pragma once

template <typename T>
class TrashMan {
public:
    explicit TrashMan(T *&pointer) : pointer_(pointer) {}
    ~TrashMan() { Empty(); }
    TrashMan(const TrashMan &) = delete;
    TrashMan &operator=(const TrashMan &) = delete;
    void Empty() {
        delete pointer_;
        pointer_ = nullptr;
    }

private:
    T *&pointer_;
};
