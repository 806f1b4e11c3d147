#include "resources/artgen/artwork.h"

#include <cmath>
#include <string>

#include "resources/artgen/canvas.h"

namespace {

const Rgb kWhite{255, 255, 255}, kBlack{0, 0, 0}, kGrey{192, 192, 192}, kMid{128, 128, 128}, kDark{64, 64, 64};
// Key colours: these areas take the control's colour.
const Rgb kGreen{0, 255, 0}, kCyan{0, 255, 255}, kRed{255, 0, 0};

struct Out {
    std::vector<ArtFile> files;
    void Add(const std::string &name, const Canvas &c) { files.push_back({name, c.EncodeBmp()}); }
};

// Node images: black on white, the arrow giving the signal's direction.
void Nodes(Out &out) {
    auto external = [](char dir, bool vertical) {
        Canvas c(12, 12, kWhite);
        c.Frame(0, 0, 12, 12, kBlack);
        c.Arrow(3, 3, 9, 9, dir, kBlack);
        (void)vertical;
        return c;
    };
    out.Add("wireih.bmp", external('r', false));
    out.Add("wireoh.bmp", external('r', false));
    out.Add("wireiv.bmp", external('d', true));
    out.Add("wireov.bmp", external('d', true));
    // Inside a block the pin is a tab on the border with room beside the arrow for the channel.
    auto internalH = [](bool arrowLeft) {
        Canvas c(28, 14, kWhite);
        c.Frame(0, 0, 28, 14, kBlack);
        if (arrowLeft)
            c.Arrow(2, 3, 10, 11, 'r', kBlack);
        else
            c.Arrow(18, 3, 26, 11, 'r', kBlack);
        return c;
    };
    auto internalV = [](bool arrowTop) {
        Canvas c(14, 28, kWhite);
        c.Frame(0, 0, 14, 28, kBlack);
        if (arrowTop)
            c.Arrow(3, 2, 11, 10, 'd', kBlack);
        else
            c.Arrow(3, 18, 11, 26, 'd', kBlack);
        return c;
    };
    out.Add("nodeoh.bmp", internalH(true));
    out.Add("nodeih.bmp", internalH(false));
    out.Add("nodeov.bmp", internalV(true));
    out.Add("nodeiv.bmp", internalV(false));
}

// A fader track: a panel in the control's colour around a recessed slot, with a scale of
// grey marks (longer every fourth) that shows on any colour.
Canvas Track(int w, int h, bool horizontal) {
    Canvas c(w, h, kGreen);
    c.Bevel(0, 0, w, h, kWhite, kDark);
    const int along = horizontal ? w : h, across = horizontal ? h : w, mid = across / 2;
    auto fill = [&](int a0, int c0, int a1, int c1, Rgb col) {
        if (horizontal)
            c.Fill(a0, c0, a1, c1, col);
        else
            c.Fill(c0, a0, c1, a1, col);
    };
    fill(5, mid - 3, along - 5, mid + 3, kMid);
    fill(6, mid - 2, along - 6, mid + 2, kBlack);
    int n = 0;
    for (int a = 8; a < along - 7; a += 6, ++n) {
        const int len = n % 4 == 0 ? mid - 5 : (mid - 5) / 2;
        if (len <= 0)
            continue;
        fill(a, mid - 4 - len, a + 1, mid - 4, kMid);
        fill(a, mid + 4, a + 1, mid + 4 + len, kMid);
    }
    return c;
}

// A fader cap: grey and raised, grooved, with a line in the control's colour across it.
Canvas Cap(int w, int h, bool horizontal) {
    Canvas c(w, h, kGrey);
    c.Bevel(0, 0, w, h, kWhite, kDark, 2);
    if (!horizontal) {
        for (int y = 3; y < h - 3; y += 2)
            c.Fill(3, y, w - 3, y + 1, kMid);
        c.Fill(2, h / 2 - 1, w - 2, h / 2 + 1, kGreen);
    } else {
        for (int x = 3; x < w - 3; x += 2)
            c.Fill(x, 3, x + 1, h - 3, kMid);
        c.Fill(w / 2 - 1, 2, w / 2 + 1, h - 2, kGreen);
    }
    return c;
}

void Faders(Out &out) {
    out.Add("normfade.bmp", Track(24, 128, false));
    out.Add("23fade.bmp", Track(24, 86, false));
    out.Add("grphfade.bmp", Track(16, 96, false));
    out.Add("grphfadn.bmp", Track(10, 96, false));
    out.Add("hfade.bmp", Track(128, 24, true));
    out.Add("h23fade.bmp", Track(86, 24, true));
    out.Add("normknob.bmp", Cap(20, 12, false));
    out.Add("grphknob.bmp", Cap(14, 10, false));
    out.Add("grphknon.bmp", Cap(10, 8, false));
    out.Add("hknob.bmp", Cap(12, 20, true));
}

// A knob: a raised grey dial on the control's colour, with a scale of marks along its travel
// (from down-left through the top to down-right, as the needle turns).
Canvas Knob(int size) {
    Canvas c(size, size, kGreen);
    const double m = size / 2.0, pi = 3.14159265358979323846;
    c.Disc(m, m, m - 0.5, kBlack);
    c.Disc(m, m, m - 1.5, kDark);
    c.Disc(m - 0.5, m - 0.5, m - 2.5, kWhite);
    c.Disc(m, m, m - 3, kGrey);
    if (size >= 30) {
        for (int deg = 45; deg <= 315; deg += 27) {
            const double a = deg * pi / 180, r0 = m - 6, r1 = m - 3.5;
            c.Line(static_cast<int>(m - r0 * std::sin(a)), static_cast<int>(m + r0 * std::cos(a)),
                   static_cast<int>(m - r1 * std::sin(a)), static_cast<int>(m + r1 * std::cos(a)), kDark);
        }
        c.Disc(m, m, 3, kMid);
    }
    return c;
}

// Buttons: a face in the control's colour with a lamp. Off: raised, lamp dark. On: raised, lamp
// lit. Held (the value below 0 while pressed): sunken, the face shifted down and right.
Canvas Button(int w, int h, int state) {
    Canvas c(w, h, kGreen);
    c.Frame(0, 0, w, h, kBlack);
    const int s = state < 0 ? 1 : 0;
    if (state < 0)
        c.Bevel(1, 1, w - 1, h - 1, kDark, kWhite, 2);
    else
        c.Bevel(1, 1, w - 1, h - 1, kWhite, kDark, 2);
    const int lw = w >= 24 ? w / 3 : w / 2, lh = h >= 20 ? 3 : 2;
    const int lx = (w - lw) / 2 + s, ly = 4 + s;
    c.Fill(lx - 1, ly - 1, lx + lw + 1, ly + lh + 1, kBlack);
    c.Fill(lx, ly, lx + lw, ly + lh, state > 0 ? Rgb{255, 255, 96} : state < 0 ? Rgb{128, 128, 48} : kDark);
    return c;
}

void Buttons(Out &out) {
    struct Set {
        const char *x, *off, *on;
        int w, h;
    } sets[] = {
        {"buttonx.bmp", "button0.bmp", "button1.bmp", 40, 24},
        {"desk.bmp", "desk0.bmp", "desk1.bmp", 24, 16},
        {"sbutx.bmp", "sbut0.bmp", "sbut1.bmp", 24, 24},
        {"sbutxs.bmp", "sbut0s.bmp", "sbut1s.bmp", 16, 16},
    };
    for (const Set &s : sets) {
        out.Add(s.x, Button(s.w, s.h, -1));
        out.Add(s.off, Button(s.w, s.h, 0));
        out.Add(s.on, Button(s.w, s.h, 1));
    }
}

// Step buttons: an arrow on the control's colour (cyan key). The first picture of a pair is
// shown below 0, that is while held: pressed in; the second one released.
Canvas Step(int w, int h, char dir, bool pressed) {
    Canvas c(w, h, kCyan);
    c.Frame(0, 0, w, h, kBlack);
    c.Bevel(1, 1, w - 1, h - 1, pressed ? kDark : kWhite, pressed ? kWhite : kDark);
    const int aw = h - 4, p = pressed ? 1 : 0;
    c.Arrow((w - aw) / 2 + p, 2 + p, (w + aw) / 2 + p, h - 2 + p, dir, kBlack);
    return c;
}

void StepButtons(Out &out) {
    out.Add("incbttn0.bmp", Step(16, 12, 'u', true));
    out.Add("incbttn1.bmp", Step(16, 12, 'u', false));
    out.Add("incbttn2.bmp", Step(28, 12, 'u', true));
    out.Add("incbttn3.bmp", Step(28, 12, 'u', false));
    out.Add("decbttn0.bmp", Step(16, 12, 'd', true));
    out.Add("decbttn1.bmp", Step(16, 12, 'd', false));
    out.Add("decbttn2.bmp", Step(28, 12, 'd', true));
    out.Add("decbttn3.bmp", Step(28, 12, 'd', false));
}

// LEDs in a black bezel: unlit a dark lens, lit a lens in the plain red key (the control's
// colour) with a highlight.
void Leds(Out &out) {
    Canvas off(12, 12, kGrey);
    off.Disc(6, 6, 6, kBlack);
    off.Disc(6, 6, 4.5, {72, 40, 40});
    off.Disc(4.5, 4.5, 1.2, kMid);
    Canvas on(12, 12, kGrey);
    on.Disc(6, 6, 6, kBlack);
    on.Disc(6, 6, 4.5, kRed);
    on.Disc(4.5, 4.5, 1.2, kWhite);
    out.Add("ledoff.bmp", off);
    out.Add("ledon.bmp", on);
}

// Status buttons: one picture per state, from dark to bright, with a bar per state.
void StatusButtons(Out &out) {
    const Rgb fills[9] = {{96, 96, 96},  {0, 128, 0},   {0, 192, 0},   {128, 192, 0}, {192, 192, 0},
                          {255, 192, 0}, {255, 128, 0}, {255, 64, 0},  {255, 0, 0}};
    for (int i = 0; i < 9; ++i) {
        Canvas c(40, 24, fills[i]);
        c.Frame(0, 0, 40, 24, kBlack);
        c.Bevel(1, 1, 39, 23, kWhite, kDark);
        for (int k = 0; k < i; ++k)
            c.Fill(4 + 4 * k, 17, 6 + 4 * k, 20, kBlack);
        out.Add("statbut" + std::to_string(i) + ".bmp", c);
    }
}

void Others(Out &out) {
    Canvas error(48, 20, kWhite);
    error.Frame(0, 0, 48, 20, kRed);
    error.Line(1, 1, 46, 18, kRed);
    error.Line(1, 18, 46, 1, kRed);
    out.Add("error.bmp", error);

    // What a new bitmap object shows: a small framed picture of hills under a sun.
    Canvas pic(32, 32, {160, 208, 255});
    pic.Frame(0, 0, 32, 32, kBlack);
    pic.Disc(23, 9, 4, {255, 224, 64});
    for (int x = 1; x < 31; ++x) {
        const int top = 20 + static_cast<int>(4 * std::sin(x / 5.0));
        pic.Fill(x, top, x + 1, 31, {48, 144, 48});
    }
    out.Add("default.bmp", pic);

    // The logo: a row of level bars on a dark ground.
    Canvas logo(96, 48, {16, 24, 64});
    const int levels[8] = {14, 26, 34, 22, 38, 30, 18, 10};
    for (int i = 0; i < 8; ++i) {
        int x = 10 + i * 10, top = 42 - levels[i];
        logo.Fill(x, top, x + 6, 42, {64, 160, 255});
        logo.Fill(x, top, x + 6, top + 2, kWhite);
    }
    out.Add("tllog.bmp", logo);
}

}  // namespace

std::vector<ArtFile> BuildArtwork() {
    Out out;
    Nodes(out);
    Faders(out);
    out.Add("knob.bmp", Knob(40));
    out.Add("knobtiny.bmp", Knob(20));
    Buttons(out);
    StepButtons(out);
    Leds(out);
    StatusButtons(out);
    Others(out);
    return out.files;
}

std::vector<ArtFile> BuildIcons() {
    std::vector<ArtFile> icons;
    // Level bars as in the logo: light on dark blue, and the other choice dark on light.
    auto bars = [](Rgb ground, Rgb bar) {
        Canvas c(32, 32, ground);
        c.Frame(0, 0, 32, 32, kBlack);
        const int levels[5] = {10, 18, 24, 14, 20};
        for (int i = 0; i < 5; ++i) {
            int x = 4 + i * 5, top = 28 - levels[i];
            c.Fill(x, top, x + 4, 28, bar);
            c.Fill(x, top, x + 4, top + 1, kWhite);
        }
        return c;
    };
    icons.push_back({"tolvan.ico", bars({16, 24, 64}, {64, 160, 255}).EncodeIco()});
    icons.push_back({"zquil.ico", bars({224, 224, 208}, {48, 96, 48}).EncodeIco()});
    return icons;
}
