/*
 * Lets GDI draw into memory that can be read directly: the constructor selects a 32-bit DIB
 * section into a memory DC and fills it, and `bits_` points at the same pixels. At and Save flush
 * GDI's batched drawing before they read those pixels, At for one colour, Save for a whole .bmp.
 */
#include "tests/support/surface_win.h"

#include <cstdio>
#include <vector>

Surface::Surface(int w, int h, QvColor fill) : width(w), height(h) {
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = -h;  // top-down
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void *bits = nullptr;
    bmp_ = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    bits_ = static_cast<uint32_t *>(bits);
    dc = CreateCompatibleDC(nullptr);
    old_ = SelectObject(dc, bmp_);
    HBRUSH b = CreateSolidBrush(fill);
    RECT r{0, 0, w, h};
    FillRect(dc, &r, b);
    DeleteObject(b);
}

Surface::~Surface() {
    // A bitmap still selected into a DC cannot be deleted, so the old one goes back first.
    SelectObject(dc, old_);
    DeleteDC(dc);
    DeleteObject(bmp_);
}

uint32_t Surface::At(int x, int y) const {
    GdiFlush();
    uint32_t v = bits_[static_cast<size_t>(y) * width + x];  // 0xXXrrggbb
    // Swaps red and blue and drops the top byte: 0x00112233 in memory comes back as 0x00332211.
    return ((v & 0xFF) << 16) | (v & 0xFF00) | ((v >> 16) & 0xFF);
}

std::string Surface::Save(const std::string &name) const {
    char exe[MAX_PATH];
    GetModuleFileNameA(nullptr, exe, MAX_PATH);
    std::string dir = exe;
    // Two cuts: C:\b\bin\t.exe gives C:\b\bin, then C:\b\pictures.
    dir = dir.substr(0, dir.find_last_of('\\'));       // .../bin
    dir = dir.substr(0, dir.find_last_of('\\')) + "\\pictures";  // the build folder
    CreateDirectoryA(dir.c_str(), nullptr);
    std::string path = dir + "\\" + name;
    GdiFlush();
    const uint32_t image = static_cast<uint32_t>(width) * height * 4;
    BITMAPFILEHEADER fh{};
    fh.bfType = 0x4D42;
    fh.bfOffBits = sizeof fh + sizeof(BITMAPINFOHEADER);
    fh.bfSize = fh.bfOffBits + image;
    BITMAPINFOHEADER ih{};
    ih.biSize = sizeof ih;
    ih.biWidth = width;
    ih.biHeight = -height;
    ih.biPlanes = 1;
    ih.biBitCount = 32;
    ih.biSizeImage = image;
    std::FILE *f = std::fopen(path.c_str(), "wb");
    // An empty path tells the caller the file could not be opened.
    if (!f)
        return std::string();
    std::fwrite(&fh, sizeof fh, 1, f);
    std::fwrite(&ih, sizeof ih, 1, f);
    std::fwrite(bits_, 1, image, f);
    std::fclose(f);
    return path;
}
