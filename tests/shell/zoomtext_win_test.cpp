// The samples' texts at every zoom of the view windows: each label and block caption drawn
// through GDI as the view draws it, mapped as a view window maps it, has every inked pixel,
// descenders included, inside the box it is drawn in.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "document/config.h"
#include "document/objctrl.h"
#include "document/objparnt.h"
#include "document/objprety.h"
#include "document/view.h"
#include "foundation/blocklook.h"
#include "foundation/fonts.h"
#include "samples/sampleviews.h"
#include "shell/view/viewgeom.h"
#include "tests/support/linklessengine.h"
#include "tests/support/surface_win.h"
#include "ui/gfx/gdidc_win.h"

namespace {

struct Text {
    std::string where;
    QvPrettyObject *object;
};

// Every object that shows its own text, in the view and the views inside its blocks.
void CollectTexts(QvView &view, const std::string &where, std::vector<Text> &out, std::vector<QvView *> &views) {
    views.push_back(&view);
    for (const auto &o : view.Objects()) {
        auto *pretty = dynamic_cast<QvPrettyObject *>(o.get());
        if (pretty && pretty->HasFlag(QvPrettyObject::FlagText) && !dynamic_cast<QvControlObject *>(pretty) &&
            !pretty->GetLabel().empty())
            out.push_back({where, pretty});
        if (auto *parent = dynamic_cast<QvParentObject *>(o.get()); parent && parent->GetChildView())
            CollectTexts(*parent->GetChildView(), where + " > " + parent->GetLabel(), out, views);
    }
}

// The box the text is drawn in: the object's rectangle, inside a block's margins.
QvRect TextRoom(const QvPrettyObject &o) {
    QvRect r = o.GetBounds();
    if (o.HasFlag(QvPrettyObject::FlagBlock)) {
        int32_t l = 0, t = 0, rm = 0, b = 0;
        GetBlockMargins(o.GetBlockLook(), &l, &t, &rm, &b);
        r = {r.left + l, r.top + t, r.right - rm, r.bottom - b};
    }
    return r;
}

uint32_t FormatOf(const QvPrettyObject &o) {
    uint32_t format = kDtTop | kDtNoPrefix;
    if (o.GetJustify() == QvPrettyObject::JustifyLeft)
        format |= kDtLeft;
    else if (o.GetJustify() == QvPrettyObject::JustifyRight)
        format |= kDtRight;
    else
        format |= kDtCenter;
    return format;
}

// The inked device pixels' bounds (right and bottom exclusive); empty when nothing is inked.
QvRect InkOf(const Surface &s) {
    QvRect ink{s.width, s.height, 0, 0};
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x)
            if (s.At(x, y) != 0xFFFFFFu)
                ink = {std::min(ink.left, x), std::min(ink.top, y), std::max(ink.right, x + 1),
                       std::max(ink.bottom, y + 1)};
    return ink;
}

TEST(ZoomedTexts, EveryLabelAndCaptionKeepsItsInkInsideItsBoxAtEveryZoom) {
    StartSampleClasses();
    ScopedLinklessEngine engine;
    std::vector<std::unique_ptr<QvView>> samples;
    std::vector<std::unique_ptr<QvConfig>> configs;
    std::vector<QvView *> views;
    std::vector<Text> texts;
    for (const SampleView &sample : SampleViews()) {
        samples.push_back(sample.build());
        configs.push_back(std::make_unique<QvConfig>(sample.fileName));
        RegisterInfo info;
        info.table = configs.back().get();
        samples.back()->Register(&info);
        CollectTexts(*samples.back(), sample.fileName, texts, views);
    }
    // Shown as a view window shows them: each label takes the size of its text.
    for (QvView *v : views)
        v->ShowAll();
    ASSERT_GE(texts.size(), 20u);
    bool sawDescender = false;
    // The room's corner lands at a margin of the surface; the text is drawn unclipped, so ink
    // beyond the room shows.
    constexpr int kMargin = 16;
    Surface s(1400, 200, 0x00FFFFFF);
    for (const ZoomRow &zoom : kZoomRows) {
        for (const Text &t : texts) {
            const QvPrettyObject &o = *t.object;
            const QvRect room = TextRoom(o);
            RECT all{0, 0, s.width, s.height};
            SetMapMode(s.dc, MM_TEXT);
            SetViewportOrgEx(s.dc, 0, 0, nullptr);
            FillRect(s.dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
            SetMapMode(s.dc, MM_ANISOTROPIC);
            SetWindowExtEx(s.dc, zoom.den, zoom.den, nullptr);
            SetViewportExtEx(s.dc, zoom.num, zoom.num, nullptr);
            // The view's origin, so that the zoom rounds the room's edges as a view window does;
            // the surface shows the part around the room.
            SetWindowOrgEx(s.dc, 0, 0, nullptr);
            SetViewportOrgEx(s.dc, kMargin - room.left * zoom.num / zoom.den, kMargin - room.top * zoom.num / zoom.den,
                             nullptr);
            POINT box[2] = {{room.left, room.top}, {room.right, room.bottom}};
            LPtoDP(s.dc, box, 2);
            {
                QvGdiDC dc(s.dc);
                dc.DrawTextIn(o.GetLabel(), room, FormatOf(o) | kDtNoClip, GetFontLogFont(o.GetFont()), kQvBlack);
            }
            const QvRect ink = InkOf(s);
            ASSERT_LT(box[1].x, s.width) << t.where << ": \"" << o.GetLabel() << "\"";
            const std::string what = t.where + ": \"" + o.GetLabel() + "\" at " + std::to_string(zoom.percent) + "%";
            EXPECT_GE(ink.left, box[0].x) << what << " is cut at the left";
            EXPECT_LE(ink.right, box[1].x) << what << " is cut at the right";
            EXPECT_GE(ink.top, box[0].y) << what << " is cut at the top";
            EXPECT_LE(ink.bottom, box[1].y) << what << " is cut below";
            if (o.GetLabel().find_first_of("gjpqy") != std::string::npos)
                sawDescender = true;
        }
    }
    EXPECT_TRUE(sawDescender);
    for (QvView *v : views)
        v->HideAll();
    for (auto &v : samples)
        v->Unregister();
    samples.clear();
    StopSampleClasses();
}

}  // namespace
