// A small 24-bit drawing surface for the artwork, and its .bmp encoding.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

struct Rgb {
    uint8_t r, g, b;
    friend bool operator==(Rgb a, Rgb b) { return a.r == b.r && a.g == b.g && a.b == b.b; }
};

class Canvas {
public:
    Canvas(int w, int h, Rgb fill);
    int Width() const { return w_; }
    int Height() const { return h_; }
    void Set(int x, int y, Rgb c);
    Rgb At(int x, int y) const { return px_[static_cast<size_t>(y) * w_ + x]; }
    // Right and bottom exclusive.
    void Fill(int l, int t, int r, int b, Rgb c);
    void Frame(int l, int t, int r, int b, Rgb c);
    // Light top and left, dark bottom and right, `depth` pixels deep.
    void Bevel(int l, int t, int r, int b, Rgb light, Rgb dark, int depth = 1);
    void Disc(double cx, double cy, double radius, Rgb c);
    void Ring(double cx, double cy, double radius, double width, Rgb c);
    void Line(int x0, int y0, int x1, int y1, Rgb c);
    // A filled triangle pointing right, left, up or down inside the box.
    void Arrow(int l, int t, int r, int b, char dir, Rgb c);
    std::vector<uint8_t> EncodeBmp() const;
    // A one-image .ico: the picture as a 24-bit bitmap of double height, every pixel opaque.
    std::vector<uint8_t> EncodeIco() const;

private:
    int w_, h_;
    std::vector<Rgb> px_;
};
