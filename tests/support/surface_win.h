// A 32-bit memory bitmap to draw into through the GDI back end and read back pixel by pixel.
#pragma once
#include <windows.h>

#include <string>

#include "ui/gfx/color.h"

class Surface {
public:
    Surface(int w, int h, QvColor fill);
    ~Surface();
    Surface(const Surface &) = delete;
    Surface &operator=(const Surface &) = delete;
    // 0x00bbggrr, as colours are written.
    uint32_t At(int x, int y) const;
    // Writes the surface as a .bmp under the build folder; returns the path.
    std::string Save(const std::string &name) const;

    HDC dc = nullptr;
    int width, height;

private:
    HBITMAP bmp_ = nullptr;
    HGDIOBJ old_ = nullptr;
    uint32_t *bits_ = nullptr;
};

// What a palette-relative colour shows on this 32-bit display.
inline uint32_t Shown(QvColor c) { return c & 0x00FFFFFFu; }
