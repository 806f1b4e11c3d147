// Points and rectangles in view coordinates (32-bit, y grows downwards). No <windows.h>.
#pragma once
#include <cstdint>

// A coordinate worked in 64 bits, so that a sum cannot overflow, brought back into 32, saturating.
inline int32_t Clamp32(int64_t v) {
    return v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : static_cast<int32_t>(v);
}

struct QvPoint {
    int32_t x = 0;
    int32_t y = 0;
    friend bool operator==(QvPoint a, QvPoint b) { return a.x == b.x && a.y == b.y; }
    friend bool operator!=(QvPoint a, QvPoint b) { return !(a == b); }
};

// Right and bottom are exclusive, as in GDI.
struct QvRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    int32_t Width() const { return right - left; }
    int32_t Height() const { return bottom - top; }
    bool IsEmpty() const { return right <= left || bottom <= top; }
    bool Contains(QvPoint p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
    bool Touches(const QvRect &o) const {
        return left < o.right && o.left < right && top < o.bottom && o.top < bottom;
    }
    QvRect Offset(int32_t dx, int32_t dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
    QvRect Inflate(int32_t dx, int32_t dy) const { return {left - dx, top - dy, right + dx, bottom + dy}; }
    // The smallest rectangle holding both; an empty rectangle adds nothing.
    QvRect Union(const QvRect &o) const {
        if (IsEmpty())
            return o;
        if (o.IsEmpty())
            return *this;
        return {left < o.left ? left : o.left, top < o.top ? top : o.top, right > o.right ? right : o.right,
                bottom > o.bottom ? bottom : o.bottom};
    }
    QvRect Intersect(const QvRect &o) const {
        QvRect r{left > o.left ? left : o.left, top > o.top ? top : o.top, right < o.right ? right : o.right,
                 bottom < o.bottom ? bottom : o.bottom};
        return r.IsEmpty() ? QvRect{} : r;
    }
    // Left/top not above right/bottom.
    QvRect Normalized() const {
        return {left < right ? left : right, top < bottom ? top : bottom, left < right ? right : left,
                top < bottom ? bottom : top};
    }
    friend bool operator==(const QvRect &a, const QvRect &b) {
        return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
    }
    friend bool operator!=(const QvRect &a, const QvRect &b) { return !(a == b); }
};
