// Drawing the terminal's text into a device context: runs between control characters, the
// highlight colour between 2 and 3, tab stops, and the background filled behind it all; the
// other control characters draw nothing.
#pragma once
#include "engine/termbuf.h"
#include "ui/gfx/dc.h"

struct TerminalPaintArgs {
    QvFont font;
    QvColor text = 0x02000000;
    QvColor highlight = 0x020000FF;
    QvColor background = 0x02FFFFFF;
    int32_t lineHeight = 10;
    int32_t tabWidth = 40;
    int32_t scrollX = 0;  // pixels
    int32_t scrollY = 0;
    QvRect client;
};

void PaintTerminalText(QvDC &dc, const TerminalBuffer &buffer, const TerminalPaintArgs &a);
