// The sample views on this desktop: their program launchers start programs it has, and the
// texts of their blocks and labels fit the boxes they are drawn in, in its fonts.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/measure_platform.h"
#include "document/objctrl.h"
#include "document/objparnt.h"
#include "document/objprety.h"
#include "document/objprog.h"
#include "document/view.h"
#include "foundation/blocklook.h"
#include "foundation/fonts.h"
#include "ui/gfx/recdc.h"
#include "samples/sampleviews.h"
#include "tests/support/linklessengine.h"

namespace {

// Gathers objects from the built sample views, going down into the views inside their blocks, and
// holds them against this machine: launcher programs against the system's search, captions and
// value texts against the screen's font measurements. The collectors hand out strings or bare
// pointers into the views, so the text tests keep the views in a vector until their checks are
// done. The sample classes are started before the views are built and stopped after the views are
// gone.
void CollectLaunchers(const QvView &view, std::vector<std::string> &lines) {
    for (const auto &o : view.Objects()) {
        if (auto *program = dynamic_cast<QvProgramObject *>(o.get()))
            lines.push_back(program->GetCommandLine());
        else if (auto *parent = dynamic_cast<QvParentObject *>(o.get()); parent && parent->GetChildView())
            CollectLaunchers(*parent->GetChildView(), lines);
    }
}

TEST(SampleLaunchers, EveryProgramIsFoundOnThePath) {
    StartSampleClasses();
    ScopedLinklessEngine engine;
    std::vector<std::string> lines;
    for (const SampleView &sample : SampleViews())
        CollectLaunchers(*sample.build(), lines);
    // Without a minimum, a collector that found nothing would let the loop below pass with no
    // checks.
    ASSERT_GE(lines.size(), 2u);
    for (const std::string &line : lines) {
        // The program is the part before the first blank: "tool.exe a.txt" gives "tool.exe". With
        // no blank, find returns npos and substr keeps the whole line.
        const std::string program = line.substr(0, line.find(' '));
        char found[MAX_PATH] = "";
        // A null path makes Windows search its standard places, the PATH among them. The null
        // extension means that none is added, so the launcher has to name its own. Zero is
        // returned when nothing is found.
        EXPECT_NE(SearchPathA(nullptr, program.c_str(), nullptr, MAX_PATH, found, nullptr), 0u)
            << program << " is not on this desktop";
    }
    StopSampleClasses();
}

// Every object that shows its own text, in every view and inside view of the samples.
void CollectTexts(const QvView &view, const std::string &where, std::vector<std::pair<std::string, QvPrettyObject *>> &out) {
    for (const auto &o : view.Objects()) {
        auto *pretty = dynamic_cast<QvPrettyObject *>(o.get());
        // Controls are left out here; the typeable ones have their own test, which paints them.
        if (pretty && pretty->HasFlag(QvPrettyObject::FlagText) && !dynamic_cast<QvControlObject *>(pretty) &&
            !pretty->GetLabel().empty())
            out.push_back({where, pretty});
        // This is no else branch, because a block can show a caption and also hold a view. The
        // trail grows with each level, as in "a.qvw > Rack", and later tells which objects share a
        // view.
        if (auto *parent = dynamic_cast<QvParentObject *>(o.get()); parent && parent->GetChildView())
            CollectTexts(*parent->GetChildView(), where + " > " + pretty->GetLabel(), out);
    }
}

// The widest line gives the width and the line heights add up: lines of 30x13 and 22x13 make
// 30x26.
QvSize TextSize(const QvPrettyObject &o) {
    QvSize total{0, 0};
    const std::string &text = o.GetLabel();
    for (size_t start = 0;;) {
        size_t end = text.find('\n', start);
        // On the last line end is npos, so the length is far too large and substr stops at the end
        // of the text.
        QvSize s = MeasureScreenText(text.substr(start, end - start), GetFontLogFont(o.GetFont()));
        total.cx = std::max(total.cx, s.cx);
        total.cy += s.cy;
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return total;
}

// A block's caption has only what its look's margins leave: bounds 100 wide with 4 at each side
// give 92. Other objects use their full bounds.
QvRect TextRoom(const QvPrettyObject &o) {
    QvRect r = o.GetBounds();
    if (o.HasFlag(QvPrettyObject::FlagBlock)) {
        int32_t l = 0, t = 0, rm = 0, b = 0;
        GetBlockMargins(o.GetBlockLook(), &l, &t, &rm, &b);
        r = {r.left + l, r.top + t, r.right - rm, r.bottom - b};
    }
    return r;
}

TEST(SampleTexts, EveryCaptionFitsItsBoxAndNestedRegionsKeepTheirCaptionsApart) {
    StartSampleClasses();
    // The console's fonts and block looks, as it draws the captions in them and inside them.
    InitFonts();
    InitBlockInfo();
    ScopedLinklessEngine engine;
    // Owns the objects that texts points to, so it must outlive each use of those pointers.
    std::vector<std::unique_ptr<QvView>> views;
    std::vector<std::pair<std::string, QvPrettyObject *>> texts;
    for (const SampleView &sample : SampleViews()) {
        views.push_back(sample.build());
        CollectTexts(*views.back(), sample.fileName, texts);
    }
    ASSERT_GE(texts.size(), 20u);
    for (const auto &[where, o] : texts) {
        const QvSize need = TextSize(*o);
        const QvRect room = TextRoom(*o);
        EXPECT_LE(need.cx, room.right - room.left) << where << ": \"" << o->GetLabel() << "\" is cut at the sides";
        EXPECT_LE(need.cy, room.bottom - room.top) << where << ": \"" << o->GetLabel() << "\" is cut below";
    }
    // A region inside another starts below the outer one's caption.
    for (const auto &[where, outer] : texts)
        for (const auto &[where2, inner] : texts) {
            const QvRect a = outer->GetBounds(), b = inner->GetBounds();
            // Shared edges count as inside. Only objects with the same trail are compared, since
            // bounds in different views say nothing about each other, and inner blocks are left
            // out.
            const bool inside = inner != outer && where == where2 && b.left >= a.left && b.right <= a.right &&
                                b.top >= a.top && b.bottom <= a.bottom && !inner->HasFlag(QvPrettyObject::FlagBlock);
            // A box up to twice as tall as its own text is taken for a plain label and skipped:
            // with text 13 high, 26 is skipped and 27 checked. An outer caption 13 high then needs
            // the inner box to start at least 13 below the outer top.
            if (inside && b.bottom - b.top > 2 * TextSize(*inner).cy)
                EXPECT_GE(b.top - a.top, TextSize(*outer).cy)
                    << where << ": \"" << inner->GetLabel() << "\" touches \"" << outer->GetLabel() << "\"";
        }
    // The views go first, while the fonts, block looks and classes they were built with still
    // exist.
    views.clear();
    ReleaseBlockInfo();
    ReleaseFonts();
    StopSampleClasses();
}

// The pointers stay owned by the view, so the caller has to keep it alive while it uses them.
void CollectValueBoxes(const QvView &view, std::vector<QvControlObject *> &out) {
    for (const auto &o : view.Objects()) {
        if (auto *c = dynamic_cast<QvControlObject *>(o.get()); c && (c->options & QvControlObject::OptTypeable))
            out.push_back(c);
        if (auto *parent = dynamic_cast<QvParentObject *>(o.get()); parent && parent->GetChildView())
            CollectValueBoxes(*parent->GetChildView(), out);
    }
}

// The typeable value boxes paint the whole of every text their parameters report, inside the box.
TEST(SampleTexts, ValueBoxesShowTheirWholeText) {
    StartSampleClasses();
    ScopedLinklessEngine engine;
    std::vector<std::unique_ptr<QvView>> views;
    std::vector<QvControlObject *> boxes;
    for (const SampleView &sample : SampleViews()) {
        views.push_back(sample.build());
        CollectValueBoxes(*views.back(), boxes);
    }
    ASSERT_GE(boxes.size(), 4u);
    for (QvControlObject *box : boxes)
        for (const char *text : {"0.0dB", "-40.0dB", "+12.0dB", "-60.0dB", "1.00kHz", "20.0kHz"}) {
            // Set directly on the box, so each text is tried in each box, whatever parameter the
            // box belongs to.
            box->valueText = text;
            // A new recorder for each paint keeps the text of an earlier pass out of the search
            // below.
            QvRecordingDC dc;
            PaintInfo info;
            info.dc = &dc;
            box->Paint(info);
            // The last text operation wins, and null means that the box painted no text.
            const QvDrawOp *drawn = nullptr;
            for (const QvDrawOp &op : dc.ops)
                if (op.kind == QvDrawOp::DrawTextIn || op.kind == QvDrawOp::TextAt)
                    drawn = &op;
            ASSERT_NE(drawn, nullptr) << text;
            std::string shown = drawn->text;
            // Padding blanks are not part of the value: " 0.0dB " counts as "0.0dB". A text of
            // blanks alone becomes empty and fails the comparison.
            shown.erase(0, shown.find_first_not_of(' '));
            shown.erase(shown.find_last_not_of(' ') + 1);
            EXPECT_EQ(shown, text);
            // Only the part of the drawing rectangle within the box counts: 0 to 80 in a box from
            // 10 to 60 leaves 50.
            const QvRect room = drawn->rect.Intersect(box->GetBounds());
            EXPECT_LE(MeasureScreenText(text, drawn->font).cx, room.right - room.left)
                << text << " in a box " << room.right - room.left << " wide";
        }
    views.clear();
    StopSampleClasses();
}

}  // namespace
