// GDI selections: a scope that selects one object (pen, brush, font, bitmap) or palette into a
// context and selects back the one it replaced. Objects made for the scope are deleted after it
// ends, since a selected object cannot be.
#pragma once
#include <windows.h>

namespace ui {

class ScopedSelect {
public:
    // A null context or object selects nothing, and nothing is put back.
    ScopedSelect(HDC dc, HGDIOBJ object) : dc_(dc), previous_(dc && object ? SelectObject(dc, object) : nullptr) {}
    // Palettes go through their own call (SelectObject refuses them), always in the foreground.
    ScopedSelect(HDC dc, HPALETTE palette)
        : dc_(dc), previous_(dc && palette ? SelectPalette(dc, palette, FALSE) : nullptr), palette_(true) {}
    ~ScopedSelect() {
        if (!previous_)
            return;
        if (palette_)
            SelectPalette(dc_, static_cast<HPALETTE>(previous_), FALSE);
        else
            SelectObject(dc_, previous_);
    }
    ScopedSelect(const ScopedSelect &) = delete;
    ScopedSelect &operator=(const ScopedSelect &) = delete;

private:
    HDC dc_;
    HGDIOBJ previous_;
    bool palette_ = false;
};

}  // namespace ui
