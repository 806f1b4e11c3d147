/*
 * Copies the whole screen into a 24-bit bitmap, from which it fills a pixel array, writes a .bmp
 * file, or both. WaitDrawn uses the array alone: it takes shots 100 ms apart until two are equal.
 * Since the comparison covers the full screen, movement in some other window also keeps it
 * waiting.
 */
#include "tests/support/screenshot_win.h"

#include "tests/support/wait_win.h"

// The right and bottom edges are left out, as usual for a RECT: left 10, right 12, top 5, bottom 6
// covers two pixels. Parts off the screen read as 0xFFFFFFFF and so match no 24-bit colour.
int ScreenPixels::Count(const RECT &r, uint32_t colour) const {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            n += At(x, y) == colour;
    return n;
}

bool WaitDrawn(HWND w, int ms) {
    // Taken before WaitPainted, so that the time spent there counts against the same limit.
    DWORD end = GetTickCount() + static_cast<DWORD>(ms);
    if (!WaitPainted(w, ms))
        return false;
    ScreenPixels before, now;
    SaveScreenshot("", &before);
    for (;;) {
        Sleep(100);  // the span the screen must stay the same for
        SaveScreenshot("", &now);
        if (now.rgb == before.rgb)
            return true;
        // The signed difference stays right when the tick count wraps: with end at 5 and the count
        // at 0xFFFFFFFB it is 10, so time is left.
        if (static_cast<int>(end - GetTickCount()) <= 0)
            return false;
        before.rgb.swap(now.rgb);
    }
}

bool SaveScreenshot(const std::string &name, ScreenPixels *shot) {
    HDC screen = GetDC(nullptr);
    int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
    HDC mem = CreateCompatibleDC(screen);
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 24;
    void *bits = nullptr;
    HBITMAP bmp = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(mem, bmp);
    BitBlt(mem, 0, 0, w, h, screen, 0, 0, SRCCOPY);
    // A bitmap cannot be deleted while it is selected into a device context.
    SelectObject(mem, old);
    // Bitmap rows are padded to a multiple of four bytes: 1366 pixels take 4098 bytes, so the
    // stride is 4100.
    DWORD stride = ((w * 3 + 3) & ~3), size = stride * h;
    // GDI may batch its drawing; the copy has to be finished before the bits are read directly.
    GdiFlush();
    if (shot) {
        shot->width = w;
        shot->height = h;
        shot->rgb.assign(static_cast<size_t>(w) * h, 0);
        const uint8_t *row0 = static_cast<const uint8_t *>(bits);
        for (int y = 0; y < h; ++y) {
            const uint8_t *p = row0 + static_cast<size_t>(h - 1 - y) * stride;  // bottom-up rows
            // The bitmap stores blue, green, red. A pure red pixel, bytes 00 00 FF, becomes
            // 0x0000FF, the same as RGB(255, 0, 0), so a COLORREF can be compared with it.
            for (int x = 0; x < w; ++x, p += 3)
                shot->rgb[static_cast<size_t>(y) * w + x] = p[0] << 16 | p[1] << 8 | p[2];
        }
    }
    BITMAPFILEHEADER fh{};
    fh.bfType = 0x4D42;
    fh.bfOffBits = sizeof fh + sizeof bi.bmiHeader;
    fh.bfSize = fh.bfOffBits + size;
    // With no name there is nothing to write and the result is true; with one it stays false until
    // all three writes succeed.
    bool ok = name.empty();
    char exe[MAX_PATH];
    DWORD len = GetModuleFileNameA(nullptr, exe, sizeof exe);
    std::string path(exe, len);
    // The folder sits beside the program's own directory. Creating it fails when it already
    // exists, which does no harm, so the result is not looked at.
    path = path.substr(0, path.find_last_of('\\') + 1) + "..\\screenshots\\";
    CreateDirectoryA(path.c_str(), nullptr);
    HANDLE f = name.empty() ? INVALID_HANDLE_VALUE : CreateFileA((path + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (f != INVALID_HANDLE_VALUE) {
        DWORD wrote;
        ok = WriteFile(f, &fh, sizeof fh, &wrote, nullptr) &&
             WriteFile(f, &bi.bmiHeader, sizeof bi.bmiHeader, &wrote, nullptr) &&
             WriteFile(f, bits, size, &wrote, nullptr);
        CloseHandle(f);
    }
    DeleteObject(bmp);
    DeleteDC(mem);
    ReleaseDC(nullptr, screen);
    return ok;
}
