// The hourglass of the processor calls and cinema commands, for the length of a scope; the
// cursor that was there comes back on every way out.
#pragma once

class CinemaWaitCursor {
public:
    CinemaWaitCursor();
    ~CinemaWaitCursor();
    CinemaWaitCursor(const CinemaWaitCursor &) = delete;
    CinemaWaitCursor &operator=(const CinemaWaitCursor &) = delete;

private:
    [[maybe_unused]] void *previous_ = nullptr;
};
