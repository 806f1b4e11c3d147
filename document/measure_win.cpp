#include <windows.h>

#include "document/measure_platform.h"
#include "ui/gfx/gdidc_win.h"

// One context for every measure, made once: a screen context fetched and released per text
// cost more than the measure itself, and a view shows thousands of texts as it opens.
QvSize MeasureScreenText(const std::string &line, const QvFont &font) {
    static HDC measure = CreateCompatibleDC(nullptr);
    if (!measure)
        return {};
    QvGdiDC dc(measure);
    return dc.MeasureText(line, font);
}
