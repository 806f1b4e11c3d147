#include <windows.h>

#include "document/measure_platform.h"
#include "ui/gfx/gdidc_win.h"

QvSize MeasureScreenText(const std::string &line, const QvFont &font) {
    HDC screen = GetDC(nullptr);
    if (!screen)
        return {};
    QvSize size;
    {
        QvGdiDC dc(screen);
        size = dc.MeasureText(line, font);
    }
    ReleaseDC(nullptr, screen);
    return size;
}
