/*
 * Builds and serves the table that turns a style id into something paintable. InitStyleTable
 * passes each entry of kStyles to RegisterStyle, whose builder makes a QvStyle and fills it with
 * intervals; the result lands in g_rows at the index equal to its id. Lookups by id or name read
 * g_rows, and QvStyle::Paint offers a value to the intervals in the order they were added, so
 * later ones cover earlier ones. The rows own the styles, so a pointer from GetStyleById dies with
 * TermStyleTable or a new registration of that id.
 */
#include "document/style.h"

#include <cctype>
#include <cstdlib>

#include "document/style_platform.h"

namespace {

// Indexed by style id. Ids that kStyles leaves out keep a null style and a null name, which the
// lookups below test for.
StyleRow g_rows[kStyleCount];

// Below the top byte come blue, green and red, so 0x02FFFF00 is full blue and green, which is
// cyan. The 02 on top makes the colour palette-relative.
constexpr QvColor kKeyGreen = 0x0200FF00, kKeyCyan = 0x02FFFF00, kKeyWhite = 0x02FFFFFF;
constexpr QvColor kLedRed = 0x000000FF;  // plain RGB, not palette-relative

// The casts matter because tolower is undefined for negative char values. The loop stops at the
// end of the shorter string, and the last comparison then rejects a mere prefix: "led" against
// "led - normal" ends as a terminator against a space.
bool SameNoCase(const char *a, const char *b) {
    for (; *a && *b; ++a, ++b)
        if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b)))
            return false;
    return *a == *b;
}

// ---- builders shared by several rows

QvStyle *MissingStyle(const char *name, int32_t id) {
    // Like the other builders, this returns a style that the caller must own; RegisterStyle stores
    // it in its row.
    auto *s = new QvStyle(name, id, 0);
    s->AddInterval(new QvPictureInterval(kIvMin, kIvMax, 0, s->face, "error.bmp", kKeyWhite, 0));
    s->AddInterval(new QvTextInterval(kIvMin, kIvMax, 0, s->face, 1, 0, 6, 0));
    return s;
}

// The track covers the whole range and goes in first, so the cap is painted on top of it. The
// cap's range starts at 0: a negative value shows the track alone.
QvStyle *BuildFader(const char *name, int32_t id, const char *track, const char *cap, uint32_t capStyle) {
    auto *s = new QvStyle(name, id, 0);
    s->AddInterval(new QvPictureInterval(kIvMin, kIvMax, 2, s->face, track, kKeyGreen, 0));
    s->AddInterval(new QvMovingPictureInterval(0, kIvMax, capStyle, s->face, s->travel, 4, cap, kKeyGreen, 0));
    // Comes after the cap interval, which is handed s->travel; squaring the travel earlier would
    // miss anything set there.
    s->MakeSquareTravel();
    return s;
}

// The needle is added after the picture so that it stays visible, and its range starts at 0, so a
// negative value paints the knob without a needle.
QvStyle *BuildKnob(const char *name, int32_t id, const char *file, int32_t margin) {
    auto *s = new QvStyle(name, id, 0);
    s->AddInterval(new QvPictureInterval(kIvMin, kIvMax, 2, s->face, file, kKeyGreen, 0));
    s->AddInterval(new QvNeedleInterval(0, kIvMax, 1, s->face, 45, 315, margin, 0x02000000));
    return s;
}

QvStyle *BuildCrosshair(const char *name, int32_t id, uint32_t style) {
    auto *s = new QvStyle(name, id, 0);
    s->AddInterval(new QvCrosshairInterval(0, kIvMax, style, s->face, s->travel, 0));
    return s;
}

// The sign of the value picks the picture: a below 0, b at exactly 0, c from 1 up. The text covers
// the whole range and comes last, so it lies over whichever picture was drawn.
QvStyle *BuildThreePictureStyle(const char *name, int32_t id, const char *a, const char *b, const char *c) {
    auto *s = new QvStyle(name, id, 0);
    s->AddInterval(new QvPictureInterval(kIvMin, -1, 2, s->face, a, kKeyGreen, 0));
    s->AddInterval(new QvPictureInterval(0, 0, 2, s->face, b, kKeyGreen, 0));
    s->AddInterval(new QvPictureInterval(1, kIvMax, 2, s->face, c, kKeyGreen, 0));
    s->AddInterval(new QvTextInterval(kIvMin, kIvMax, 3, s->face, 2, 0, 0, 0));
    return s;
}

// Values below the threshold show a, the others b. With threshold 1, 0 shows a and 1 shows b; with
// threshold 0, -1 shows a and 0 shows b. The two ranges meet without overlap, so one picture is
// drawn for a value.
QvStyle *BuildTwoPictureStyle(const char *name, int32_t id, const char *a, const char *b, int16_t threshold,
                              QvColor key, int32_t indicator) {
    auto *s = new QvStyle(name, id, indicator);
    s->AddInterval(new QvPictureInterval(kIvMin, static_cast<int16_t>(threshold - 1), 2, s->face, a, key, 0));
    s->AddInterval(new QvPictureInterval(threshold, kIvMax, 2, s->face, b, key, 0));
    return s;
}

// A value outside lo..hi paints nothing, which leaves what is behind the control visible; the two
// transparent LEDs rely on this.
QvStyle *BuildOnePicture(const char *name, int32_t id, int16_t lo, int16_t hi) {
    auto *s = new QvStyle(name, id, 1);
    s->AddInterval(new QvPictureInterval(lo, hi, 2, s->face, "ledon.bmp", kLedRed, 0));
    return s;
}

QvStyle *BuildTextBox(const char *name, int32_t id, int32_t width, uint32_t blockStyle, int32_t fit) {
    auto *s = new QvStyle(name, id, 0);
    // Set by hand, since no picture here gives the face a size, and before the intervals, which
    // are handed it. The widths in use allow 6 units a character: 36 for 6, 30 for 5.
    s->face = {width, 15};
    s->AddInterval(new QvBlockInterval(kIvMin, kIvMax, blockStyle, s->face, 2, 0));
    s->AddInterval(new QvTextInterval(kIvMin, kIvMax, 3, s->face, 2, 0, fit, 0));
    return s;
}

QvStyle *BuildAlertText(const char *name, int32_t id) {
    auto *s = new QvStyle(name, id, 0);
    s->face = {630, 39};
    // The range starts at 1, so a value of 0 or less paints no text at all.
    s->AddInterval(new QvTextInterval(1, kIvMax, 2 | kIvLeft, s->face, 4, 0, 0, 0));
    return s;
}

// Needs n + 1 bounds, because picture i spans bounds[i] to bounds[i + 1]. Neighbours share a
// bound: at 2730 in kStatus7 both statbut0.bmp and statbut1.bmp are in range, and the second is
// painted last.
QvStyle *BuildStatusButton(const char *name, int32_t id, const int16_t *bounds, int n) {
    auto *s = new QvStyle(name, id, 0);
    for (int i = 0; i < n; ++i) {
        const std::string file = "statbut" + std::to_string(i) + ".bmp";
        s->AddInterval(new QvPictureInterval(bounds[i], bounds[i + 1], 0, s->face, file.c_str(), kKeyWhite, 0));
    }
    return s;
}

// ---- meters: moving rectangles on a 12 x 180 unit column, written as top-bottom pairs

enum MeterKind { Level, Peak, LevelTri, PeakTri, Reduction, Gain, LevelLinear, PeakLinear };

constexpr QvColor kDarkGreen = 0x02007F00, kDarkYellow = 0x02007F7F, kDarkRed = 0x0200007F;
constexpr QvColor kGreen = 0x0200FF00, kYellow = 0x0200FFFF, kRed = 0x020000FF;
constexpr uint32_t kBackground = 4, kPaint = 2, kColored = 1;

// One rectangle of a meter, drawn while the value is in lo..hi. The first top-bottom pair belongs
// to lo and the second to hi; tops are smaller than bottoms because 0 is the upper end of the
// column.
struct Bar {
    int16_t lo, hi;
    uint32_t mode;
    QvColor color;
    int16_t topLo, bottomLo, topHi, bottomHi;
};

// A static rectangle has the same pair at both ends.
constexpr Bar Static(int16_t lo, int16_t hi, uint32_t mode, QvColor c, int16_t top, int16_t bottom) {
    return {lo, hi, mode, c, top, bottom, top, bottom};
}
constexpr Bar Moving(int16_t lo, int16_t hi, uint32_t mode, QvColor c, int16_t t0, int16_t b0, int16_t t1,
                     int16_t b1) {
    return {lo, hi, mode, c, t0, b0, t1, b1};
}

// The order of the bars is the paint order, so a lit bar must follow the dark one it covers. The
// switch points match heights on the column: 19660 is 60% of 32767 and 72 leaves 60% of the 180
// units below it; 29490 and 18 do the same for 90%.
std::vector<Bar> MeterBars(MeterKind kind) {
    switch (kind) {
    case Level:
        // The top edge goes from 180 at value 1 to 0 at 32767 while the bottom stays at 180, so
        // the bar grows upwards. At 0 the background is drawn alone.
        return {Static(0, 32767, kBackground, 0, 0, 180), Moving(1, 32767, kPaint, 0, 180, 180, 0, 180)};
    // Both edges move, so a strip 3 units high travels up the column instead of a bar growing.
    // Without a background bar, a value of 0 paints nothing.
    case Peak: return {Moving(1, 32767, kPaint, 0, 177, 180, 0, 3)};
    case LevelTri:
        // Dark green stops at 19660 because from 19661 the full lit green fills the same area. At
        // 25000 the result is full green, dark yellow with the lit yellow rising over it, and dark
        // red on top.
        return {Static(0, 19660, kColored, kDarkGreen, 72, 180),
                Static(0, 29490, kColored, kDarkYellow, 18, 72),
                Static(0, 32767, kColored, kDarkRed, 0, 18),
                Moving(1, 19660, kColored, kGreen, 180, 180, 72, 180),
                Static(19661, 32767, kColored, kGreen, 72, 180),
                Moving(19661, 29490, kColored, kYellow, 72, 72, 18, 72),
                Static(29491, 32767, kColored, kYellow, 18, 72),
                Moving(29491, 32767, kColored, kRed, 18, 18, 0, 18)};
    case PeakTri:
        // The end of one strip is the start of the next, 71 to 73 and then 17 to 19, so the mark
        // doesn't jump where its colour changes.
        return {Moving(1, 19660, kColored, kGreen, 177, 180, 71, 73),
                Moving(19661, 29490, kColored, kYellow, 71, 73, 17, 19),
                Moving(29491, 32767, kColored, kRed, 17, 19, 0, 3)};
    case Reduction:
        // Works from the top down: the painted bar fills the whole column at 0 and shrinks towards
        // the upper end, with no height left at 32767.
        return {Static(0, 32767, kBackground, 0, 0, 180), Moving(0, 32767, kPaint, 0, 0, 180, 0, 0)};
    case Gain:
        // The middle of the range is the neutral point. Red fills 90 to 180 at value 0 and has no
        // height at 16383; green starts there with no height and fills 0 to 90 at 32767.
        return {Static(0, 32767, kColored, kDarkRed, 90, 180), Moving(0, 16383, kColored, kRed, 90, 180, 90, 90),
                Static(0, 32767, kColored, kDarkGreen, 0, 90),
                Moving(16383, 32767, kColored, kGreen, 90, 90, 0, 90)};
    case LevelLinear:
        // The green and yellow bars both draw at 8191.
        return {Static(0, 8191, kColored, kDarkGreen, 135, 180),
                Static(0, 32439, kColored, kDarkYellow, 1, 135),
                Static(0, 32767, kColored, kDarkRed, 0, 1),
                Moving(0, 8191, kColored, kGreen, 180, 180, 135, 180),
                Static(8192, 32767, kColored, kGreen, 135, 180),
                Moving(8191, 32439, kColored, kYellow, 135, 135, 1, 135),
                Static(32440, 32767, kColored, kYellow, 1, 135),
                Moving(32440, 32767, kColored, kRed, 1, 1, 0, 1)};
    case PeakLinear:
        return {Moving(1, 8191, kColored, kGreen, 177, 180, 134, 136),
                Moving(8192, 32439, kColored, kYellow, 134, 136, 0, 2),
                Moving(32440, 32767, kColored, kRed, 0, 2, 0, 3)};
    }
    // Reached for a kind without a case, which gives a meter that has a face but paints nothing.
    return {};
}

struct MeterGeometry {
    int32_t width, height, xScale, yScale;
    bool rotate;
};

// The face comes from the geometry and must be set before the loop, which hands it to each
// rectangle. The bars are given on the upright column whatever the meter's size or direction;
// scale and rotation are passed along with them.
QvStyle *BuildMeter(const char *name, int32_t id, MeterKind kind, MeterGeometry g) {
    auto *s = new QvStyle(name, id, 1);
    s->face = {g.width, g.height};
    for (const Bar &b : MeterBars(kind))
        s->AddInterval(new QvMovingRectangleInterval(b.lo, b.hi, b.mode, s->face, {0, b.topLo, 12, b.bottomLo},
                                                     {0, b.topHi, 12, b.bottomHi}, g.xScale, g.yScale, g.rotate,
                                                     b.color));
    return s;
}

// A yScale of 6 goes with a length of 180 and 3 with 90. The wide faces keep that pairing although
// their length is the width, since the bars themselves are still described upright.
constexpr MeterGeometry kTall{12, 180, 6, 6, false}, kHalf{12, 90, 6, 3, false};
constexpr MeterGeometry kWide{180, 12, 6, 6, true}, kHalfWide{90, 12, 6, 3, true};

// Kind and geometry are template arguments so that each combination is a plain function with the
// StyleBuilder signature, which has no room for them. G is a reference, so it must name an object
// with static storage.
template <MeterKind K, const MeterGeometry &G>
QvStyle *Meter(const char *name, int32_t id) {
    return BuildMeter(name, id, K, G);
}

// Steps of 5460 with bounds halfway between them: 2 x 5460 = 10920 lies between 8190 and 13650 and
// so selects picture 2. kStatus9 does the same with steps of 4094.
const int16_t kStatus7[] = {-32767, 2730, 8190, 13650, 19110, 24570, 30030, 32767};
const int16_t kStatus9[] = {-32767, 2047, 6141, 10235, 14329, 18423, 22517, 26611, 30705, 32767};

struct StyleDef {
    int32_t id;
    const char *name;
    StyleBuilder build;
};

// Position in this list doesn't matter, since the id decides the row, but ids must stay unique and
// below kStyleCount: a repeated id replaces the earlier style and one out of range is ignored.
// Controls store these ids, so changing one changes the look of existing controls. The lambdas
// capture nothing, which lets them convert to StyleBuilder.
const StyleDef kStyles[] = {
    {0, "missing style", MissingStyle},
    {2, "fader - normal",
     [](const char *n, int32_t i) { return BuildFader(n, i, "normfade.bmp", "normknob.bmp", 2); }},
    {6, "fader - 2/3 length",
     [](const char *n, int32_t i) { return BuildFader(n, i, "23fade.bmp", "normknob.bmp", 2); }},
    {5, "fader - graphic eq",
     [](const char *n, int32_t i) { return BuildFader(n, i, "grphfade.bmp", "grphknob.bmp", 2); }},
    {92, "fader - narrow graphic eq",
     [](const char *n, int32_t i) { return BuildFader(n, i, "grphfadn.bmp", "grphknon.bmp", 2); }},
    {90, "h fader - normal",
     [](const char *n, int32_t i) { return BuildFader(n, i, "hfade.bmp", "hknob.bmp", 2 | kIvAxis); }},
    {91, "h fader - 2/3 length",
     [](const char *n, int32_t i) { return BuildFader(n, i, "h23fade.bmp", "hknob.bmp", 2 | kIvAxis); }},
    {3, "knob - normal", [](const char *n, int32_t i) { return BuildKnob(n, i, "knob.bmp", 5); }},
    {4, "knob - tiny", [](const char *n, int32_t i) { return BuildKnob(n, i, "knobtiny.bmp", 1); }},
    {7, "crosshair - horizontal", [](const char *n, int32_t i) { return BuildCrosshair(n, i, 2); }},
    {8, "crosshair - vertical", [](const char *n, int32_t i) { return BuildCrosshair(n, i, 2 | kIvAxis); }},
    {10, "button - normal",
     [](const char *n, int32_t i) {
         return BuildThreePictureStyle(n, i, "buttonx.bmp", "button0.bmp", "button1.bmp");
     }},
    {19, "button - reverse action",
     [](const char *n, int32_t i) {
         // Reverse action is the same builder with the last two pictures exchanged, so 0 shows
         // button1.bmp.
         return BuildThreePictureStyle(n, i, "buttonx.bmp", "button1.bmp", "button0.bmp");
     }},
    {11, "button - small",
     [](const char *n, int32_t i) { return BuildThreePictureStyle(n, i, "desk.bmp", "desk0.bmp", "desk1.bmp"); }},
    {17, "button - square",
     [](const char *n, int32_t i) { return BuildThreePictureStyle(n, i, "sbutx.bmp", "sbut0.bmp", "sbut1.bmp"); }},
    {18, "button - square, small",
     [](const char *n, int32_t i) {
         return BuildThreePictureStyle(n, i, "sbutxs.bmp", "sbut0s.bmp", "sbut1s.bmp");
     }},
    {13, "button - up (narrow)",
     [](const char *n, int32_t i) {
         return BuildTwoPictureStyle(n, i, "incbttn0.bmp", "incbttn1.bmp", 0, kKeyCyan, 0);
     }},
    {15, "button - up (wide)",
     [](const char *n, int32_t i) {
         return BuildTwoPictureStyle(n, i, "incbttn2.bmp", "incbttn3.bmp", 0, kKeyCyan, 0);
     }},
    {14, "button - down (narrow)",
     [](const char *n, int32_t i) {
         return BuildTwoPictureStyle(n, i, "decbttn0.bmp", "decbttn1.bmp", 0, kKeyCyan, 0);
     }},
    {16, "button - down (wide)",
     [](const char *n, int32_t i) {
         return BuildTwoPictureStyle(n, i, "decbttn2.bmp", "decbttn3.bmp", 0, kKeyCyan, 0);
     }},
    {30, "led - normal",
     [](const char *n, int32_t i) { return BuildTwoPictureStyle(n, i, "ledoff.bmp", "ledon.bmp", 1, kLedRed, 1); }},
    {34, "led - reverse action",
     [](const char *n, int32_t i) { return BuildTwoPictureStyle(n, i, "ledon.bmp", "ledoff.bmp", 1, kLedRed, 1); }},
    {33, "led - transparent", [](const char *n, int32_t i) { return BuildOnePicture(n, i, 1, kIvMax); }},
    {35, "led - reverse, transparent", [](const char *n, int32_t i) { return BuildOnePicture(n, i, kIvMin, 0); }},
    {27, "text box - 6 char", [](const char *n, int32_t i) { return BuildTextBox(n, i, 36, kIvFlat | 2, 6); }},
    {22, "text box - 5 char", [](const char *n, int32_t i) { return BuildTextBox(n, i, 30, kIvFlat | 2, 5); }},
    {25, "text box - inset, 6 char",
     [](const char *n, int32_t i) { return BuildTextBox(n, i, 36, kIvInset | 2, 6); }},
    {26, "text box - popout, 6 char",
     [](const char *n, int32_t i) { return BuildTextBox(n, i, 36, kIvRaised | 2, 6); }},
    {28, "text box - alert text", BuildAlertText},
    {80, "senate - status button 1", [](const char *n, int32_t i) { return BuildStatusButton(n, i, kStatus7, 7); }},
    {81, "senate - status button 2", [](const char *n, int32_t i) { return BuildStatusButton(n, i, kStatus9, 9); }},
    {41, "meter - level", Meter<Level, kTall>},
    {42, "meter - peak", Meter<Peak, kTall>},
    {43, "meter - level(tri-color)", Meter<LevelTri, kTall>},
    {44, "meter - peak (tri-color)", Meter<PeakTri, kTall>},
    {45, "meter - reduction", Meter<Reduction, kTall>},
    {46, "meter - gain", Meter<Gain, kTall>},
    {51, "meter - level, 1/2 len", Meter<Level, kHalf>},
    {52, "meter - peak, 1/2 len", Meter<Peak, kHalf>},
    {53, "meter - level(tri-color), 1/2 len", Meter<LevelTri, kHalf>},
    {54, "meter - peak (tri-color), 1/2 len", Meter<PeakTri, kHalf>},
    {55, "meter - reduction, 1/2 len", Meter<Reduction, kHalf>},
    {56, "meter - gain, 1/2 len", Meter<Gain, kHalf>},
    {57, "meter - level, linear", Meter<LevelLinear, kTall>},
    {58, "meter - peak, linear", Meter<PeakLinear, kTall>},
    {61, "h meter - level", Meter<Level, kWide>},
    {62, "h meter - peak", Meter<Peak, kWide>},
    {63, "h meter - level(tri-color)", Meter<LevelTri, kWide>},
    {64, "h meter - peak (tri-color)", Meter<PeakTri, kWide>},
    {65, "h meter - reduction", Meter<Reduction, kWide>},
    {66, "h meter - gain", Meter<Gain, kWide>},
    {71, "h meter - level, 1/2 len", Meter<Level, kHalfWide>},
    {72, "h meter - peak, 1/2 len", Meter<Peak, kHalfWide>},
    {73, "h meter - level(tri-color), 1/2 len", Meter<LevelTri, kHalfWide>},
    {74, "h meter - peak (tri-color), 1/2 len", Meter<PeakTri, kHalfWide>},
    {75, "h meter - reduction, 1/2 len", Meter<Reduction, kHalfWide>},
    {76, "h meter - gain, 1/2 len", Meter<Gain, kHalfWide>},
};

}  // namespace

// ---- QvStyle

QvStyle::QvStyle(const char *name, int32_t id, int32_t indicator)
    : name(name ? name : ""), id(id), indicator(indicator) {}

QvStyle::~QvStyle() = default;

// A null interval is ignored, so Paint never meets an empty entry.
void QvStyle::AddInterval(QvInterval *interval) {
    if (interval)
        intervals_.emplace_back(interval);
}

void QvStyle::Paint(QvDC &dc, int16_t value, int32_t x, int32_t y, const std::string &text, QvColor color,
                    QvDC *memDC) const {
    // One info object serves all intervals of this call; the range test is made for each inside
    // PaintIfInRange.
    IntervalPaintInfo info;
    info.dc = &dc;
    info.memDC = memDC;
    info.x = x;
    info.y = y;
    info.value = value;
    info.text = text;
    info.color = color;
    for (const auto &iv : intervals_)
        QvInterval::PaintIfInRange(iv.get(), &info);
}

void QvStyle::GetTravel(int32_t *x, int32_t *y) const {
    // Either pointer may be null when the caller wants one component.
    if (x)
        *x = travel.cx;
    if (y)
        *y = travel.cy;
}

// Signs are dropped: a travel of (0, -120) becomes (120, 120).
void QvStyle::MakeSquareTravel() {
    const int32_t ax = std::abs(travel.cx), ay = std::abs(travel.cy);
    travel.cx = travel.cy = ax > ay ? ax : ay;
}

// ---- the table

void RegisterStyle(StyleBuilder builder, const char *name, int32_t id) {
    if (id < 0 || id >= kStyleCount || !builder)
        return;
    StyleRow &row = g_rows[id];
    // Registering an id again replaces its style, so pointers to the old one become invalid here.
    delete row.style;
    row.id = id;
    // The row keeps the pointer and not a copy, so the name must outlive the row; the names in
    // kStyles are literals.
    row.name = name;
    row.style = builder(name, id);
}

void InitStyleTable() {
    void *cursor = ShowStyleWaitCursor();
    for (const StyleDef &def : kStyles)
        RegisterStyle(def.build, def.name, def.id);
    RestoreStyleCursor(cursor);
}

// Clearing the pointers makes a second call harmless and lets later lookups return null or 0
// instead of a deleted style.
void TermStyleTable() {
    for (StyleRow &row : g_rows) {
        delete row.style;
        row.style = nullptr;
        row.name = nullptr;
    }
}

QvStyle *GetStyleById(int32_t id) {
    if (id >= 0 && id < kStyleCount && g_rows[id].style)
        return g_rows[id].style;
    return g_rows[0].style;
}

// A result of 0 can also be a real match with "missing style"; the two can't be told apart.
int32_t GetStyleIdByName(const char *name) {
    if (!name)
        return 0;
    for (int32_t i = 0; i < kStyleCount; ++i)
        if (g_rows[i].name && g_rows[i].style && SameNoCase(g_rows[i].name, name))
            return i;
    return 0;
}

// Names come in order of id, not in the order of kStyles.
void EnumStyleNames(void (*callback)(const char *name, void *arg), void *arg) {
    if (!callback)
        return;
    for (const StyleRow &row : g_rows)
        if (row.name)
            callback(row.name, arg);
}

const StyleRow &GetStyleRow(int32_t id) {
    // Static, so the reference returned for an id out of range stays valid after the call.
    static const StyleRow kNone;
    return id >= 0 && id < kStyleCount ? g_rows[id] : kNone;
}
