/*
 * Paints the buffer in one pass from top to bottom, gathering plain characters into a run and
 * drawing it whenever a control character interrupts. The pen position and colour carry over from
 * chunk to chunk, so a line may span two of them. Each pixel right of or below the text is filled
 * here, because the window does not erase its background.
 */
#include "engine/termpaint.h"

#include <iterator>

void PaintTerminalText(QvDC &dc, const TerminalBuffer &buffer, const TerminalPaintArgs &a) {
    int32_t lh = a.lineHeight > 0 ? a.lineHeight : 1;
    int32_t left = a.client.left - a.scrollX;
    int32_t line = 0;
    auto it = buffer.Chunks().begin();
    // Whole chunks above the scrolled-to position are not drawn.
    while (it != buffer.Chunks().end() && std::next(it) != buffer.Chunks().end() &&
           (line + it->lines + 1) * lh <= a.scrollY) {
        // Skipped chunks still count their line breaks, so the first drawn line lands at its true
        // height.
        line += it->lines;
        ++it;
    }
    int32_t x = left, y = a.client.top + line * lh - a.scrollY;
    QvColor color = a.text;
    std::string run;
    // Draws in the colour now in force, so it must run before the colour or position changes.
    auto flush = [&] {
        if (run.empty())
            return;
        dc.TextAt({x, y}, run, 0, a.font, color, a.background);
        x += dc.MeasureText(run, a.font).cx;
        run.clear();
    };
    auto fillLine = [&] {
        if (x < a.client.right)
            dc.FillRect({x, y, a.client.right, y + lh}, a.background);
    };
    for (; it != buffer.Chunks().end() && y < a.client.bottom; ++it) {
        for (uint32_t i = 0; i < it->used && y < a.client.bottom; ++i) {
            char c = it->text[i];
            switch (c) {
            case 2:
            case 3:
                flush();
                fillLine();
                color = c == 2 ? a.highlight : a.text;
                break;
            case 9: {
                flush();
                int32_t tab = a.tabWidth > 0 ? a.tabWidth : 1;
                // Moves to the next stop even from a stop: with 40-pixel tabs, 50 goes to 80 and
                // 40 also goes to 80.
                int32_t next = left + ((x - left) / tab + 1) * tab;
                dc.FillRect({x, y, next, y + lh}, a.background);
                x = next;
                break;
            }
            case 10:
                flush();
                fillLine();
                x = left;
                y += lh;
                // Highlighting ends with its line, even without a closing 3.
                color = a.text;
                break;
            default:
                if (TerminalDrawsNothing(c))
                    flush();  // an echoed Escape or Ctrl+key has no glyph of its own
                else
                    run += c;
            }
        }
    }
    flush();
    if (y < a.client.bottom) {
        fillLine();
        if (y + lh < a.client.bottom)
            dc.FillRect({a.client.left, y + lh, a.client.right, a.client.bottom}, a.background);
    }
}
