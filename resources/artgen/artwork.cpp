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

// A fader track: the control's colour around a dark slot with tick marks.
Canvas Track(int w, int h, bool horizontal) {
    Canvas c(w, h, kGreen);
    c.Bevel(0, 0, w, h, kWhite, kDark);
    if (!horizontal) {
        int mid = w / 2;
        c.Fill(mid - 2, 6, mid + 2, h - 6, kBlack);
        for (int y = 8; y < h - 6; y += 10) {
            c.Fill(2, y, mid - 4, y + 1, kDark);
            c.Fill(mid + 4, y, w - 2, y + 1, kDark);
        }
    } else {
        int mid = h / 2;
        c.Fill(6, mid - 2, w - 6, mid + 2, kBlack);
        for (int x = 8; x < w - 6; x += 10) {
            c.Fill(x, 2, x + 1, mid - 4, kDark);
            c.Fill(x, mid + 4, x + 1, h - 2, kDark);
        }
    }
    return c;
}

// A fader cap: grey and raised, with a line in the control's colour across it.
Canvas Cap(int w, int h, bool horizontal) {
    Canvas c(w, h, kGrey);
    c.Bevel(0, 0, w, h, kWhite, kDark, 2);
    if (!horizontal)
        c.Fill(2, h / 2 - 1, w - 2, h / 2 + 1, kGreen);
    else
        c.Fill(w / 2 - 1, 2, w / 2 + 1, h - 2, kGreen);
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

// A knob: a grey dial on the control's colour, with dots at the ends of its travel.
Canvas Knob(int size) {
    Canvas c(size, size, kGreen);
    double m = size / 2.0;
    c.Disc(m, m, m - 1, kDark);
    c.Disc(m, m, m - 2, kGrey);
    c.Ring(m, m, m - 2, 1, kWhite);
    const double pi = 3.14159265358979323846;
    for (double deg : {45.0, 315.0}) {
        double a = deg * pi / 180;
        c.Set(static_cast<int>(m - (m - 1) * std::sin(a)), static_cast<int>(m + (m - 1) * std::cos(a)), kBlack);
    }
    return c;
}

// Buttons: the control's colour, raised when off, pressed when on, greyed and crossed below 0.
Canvas Button(int w, int h, int state) {
    Canvas c(w, h, state < 0 ? kMid : kGreen);
    c.Frame(0, 0, w, h, kBlack);
    if (state == 0)
        c.Bevel(1, 1, w - 1, h - 1, kWhite, kDark, 2);
    else if (state > 0)
        c.Bevel(1, 1, w - 1, h - 1, kDark, kWhite, 2);
    else {
        c.Bevel(1, 1, w - 1, h - 1, kGrey, kDark, 1);
        c.Line(3, 3, w - 4, h - 4, kDark);
        c.Line(3, h - 4, w - 4, 3, kDark);
    }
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

// Step buttons: an arrow on the control's colour (cyan key); 0 released, 1 pressed.
Canvas Step(int w, int h, char dir, bool pressed) {
    Canvas c(w, h, kCyan);
    c.Frame(0, 0, w, h, kBlack);
    c.Bevel(1, 1, w - 1, h - 1, pressed ? kDark : kWhite, pressed ? kWhite : kDark);
    int aw = h - 6;
    c.Arrow((w - aw) / 2 + (pressed ? 1 : 0), 3 + (pressed ? 1 : 0), (w + aw) / 2 + (pressed ? 1 : 0),
            h - 3 + (pressed ? 1 : 0), dir, kBlack);
    return c;
}

void StepButtons(Out &out) {
    out.Add("incbttn0.bmp", Step(16, 12, 'u', false));
    out.Add("incbttn1.bmp", Step(16, 12, 'u', true));
    out.Add("incbttn2.bmp", Step(28, 12, 'u', false));
    out.Add("incbttn3.bmp", Step(28, 12, 'u', true));
    out.Add("decbttn0.bmp", Step(16, 12, 'd', false));
    out.Add("decbttn1.bmp", Step(16, 12, 'd', true));
    out.Add("decbttn2.bmp", Step(28, 12, 'd', false));
    out.Add("decbttn3.bmp", Step(28, 12, 'd', true));
}

void Leds(Out &out) {
    Canvas off(12, 12, kGrey);
    off.Disc(6, 6, 5.5, kBlack);
    off.Disc(6, 6, 4.5, kDark);
    Canvas on(12, 12, kGrey);
    on.Disc(6, 6, 5.5, kBlack);
    on.Disc(6, 6, 4.5, kRed);  // plain red key: the lit LED shows the control's colour
    on.Set(4, 4, kWhite);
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
