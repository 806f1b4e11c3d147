// How the terminal's text is drawn: runs, colours, tab stops and the lines skipped above.
#include <gtest/gtest.h>

#include "engine/termpaint.h"
#include "ui/gfx/recdc.h"

namespace {

// Reduces the recorded operations to strings such as "cd@16,0 red", in drawing order, so a test
// compares text, position and colour at once. Operations other than text are dropped. One recorded
// without a point shows as -1,-1, which fails the comparison without reading an empty vector.
std::vector<std::string> Texts(const QvRecordingDC &dc, QvColor *lastColor = nullptr) {
    std::vector<std::string> texts;
    for (const QvDrawOp &op : dc.ops)
        if (op.kind == QvDrawOp::TextAt)
            texts.push_back(op.text + "@" + std::to_string(op.points.empty() ? -1 : op.points[0].x) + "," +
                            std::to_string(op.points.empty() ? -1 : op.points[0].y) +
                            (op.color == 0x020000FF ? " red" : ""));
    return texts;
}

TerminalPaintArgs Args() {
    TerminalPaintArgs a;
    a.font = QvFont::Make("Courier", 16);  // recorded text: 8 pixels a character
    a.lineHeight = 16;
    a.tabWidth = 32;
    // At 16 pixels a line, a height of 48 shows exactly three lines.
    a.client = {0, 0, 400, 48};
    return a;
}

}  // namespace

TEST(TerminalPaint, RunsSwitchColourAtTheMarkersAndTabsMoveToTheirStops) {
    TerminalBuffer b;
    // The literals are split because a hex escape takes every hex digit after it: "\x02cd" would
    // be one character. The two markers switch red on and off and take no room, so "cd" starts at
    // 2 * 8 = 16.
    for (char c : std::string("ab\x02" "cd\x03" "e\nx\ty"))
        b.Put(c);
    QvRecordingDC dc;
    PaintTerminalText(dc, b, Args());
    EXPECT_EQ(Texts(dc), (std::vector<std::string>{"ab@0,0", "cd@16,0 red", "e@32,0", "x@0,16", "y@32,16"}));
    // Nothing is left unpainted below the text.
    const QvDrawOp &last = dc.ops.back();
    // The text ends at y 32, so the last fill has to reach the client's bottom at 48.
    EXPECT_EQ(last.kind, QvDrawOp::FillRect);
    EXPECT_EQ(last.rect.bottom, 48);
}

TEST(TerminalPaint, LinesAboveTheScrollPositionAndBelowTheWindowAreNotDrawn) {
    TerminalBuffer b;
    for (int i = 0; i < 200; ++i)
        for (char c : "line " + std::to_string(i) + "\n")
            b.Put(c);
    TerminalPaintArgs a = Args();
    a.scrollY = 150 * 16;
    QvRecordingDC dc;
    PaintTerminalText(dc, b, a);
    std::vector<std::string> visible;
    int drawn = 0;
    for (const QvDrawOp &op : dc.ops) {
        if (op.kind != QvDrawOp::TextAt)
            continue;
        ++drawn;
        EXPECT_LT(op.points[0].y, 48) << "nothing below the window";
        // Text above the window may still be drawn, because skipping goes by chunk and not by
        // line.
        if (op.points[0].y >= 0)
            visible.push_back(op.text);
    }
    EXPECT_EQ(visible, (std::vector<std::string>{"line 150", "line 151", "line 152"}));
    EXPECT_LT(drawn, 150) << "whole chunks above the window are skipped";
}

TEST(TerminalPaint, EchoedControlKeysDrawNothingAndTakeNoRoom) {
    // Ctrl+D, Ctrl+Z, Escape, DEL and a NUL between letters; a character from 128 up is text.
    TerminalBuffer b;
    // The NUL is appended separately, as a string built from a literal would end there. Each
    // control character splits the run without moving the next one.
    for (char c : std::string("a\x04\x1A\x1B" "b\x7F" "c") + std::string(1, '\0') + "d\x80")
        b.Put(c);
    QvRecordingDC dc;
    PaintTerminalText(dc, b, Args());
    EXPECT_EQ(Texts(dc), (std::vector<std::string>{"a@0,0", "b@8,0", "c@16,0", "d\x80@24,0"}));
    auto measure = [](const std::string &s) { return static_cast<int32_t>(s.size()) * 8; };
    EXPECT_EQ(TerminalTabbedExtent("a\x1A\x1B" "b", 32, 8, measure), 16) << "the caret follows the drawn text";
}
