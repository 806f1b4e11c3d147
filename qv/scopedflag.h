// A flag set for a scope and cleared on leaving it, also by an exception: the guard of code
// that a nested message loop or callback must not run again from inside itself.
#pragma once

class ScopedFlag {
public:
    explicit ScopedFlag(bool &flag) : flag_(flag) { flag_ = true; }
    ~ScopedFlag() { flag_ = false; }
    ScopedFlag(const ScopedFlag &) = delete;
    ScopedFlag &operator=(const ScopedFlag &) = delete;

private:
    bool &flag_;
};
