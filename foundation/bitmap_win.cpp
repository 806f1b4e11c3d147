#include <windows.h>

#include "foundation/bitmap_platform.h"
#include "foundation/palette_win.h"
#include "qv/appctx_win.h"
#include "ui/gfx/gdidc_win.h"

BitmapEnvironment DefaultBitmapEnvironment() {
    BitmapEnvironment env;
    env.readFile = ReadWholeBitmapFile;
    env.currentDirectory = [] {
        char buf[MAX_PATH + 1];
        DWORD n = GetCurrentDirectoryA(sizeof buf, buf);
        std::string dir = n > 0 && n < sizeof buf ? std::string(buf, n) : std::string();
        return dir.empty() || dir.back() == '\\' ? dir : dir + "\\";
    };
    env.tickCount = [] { return static_cast<uint32_t>(GetTickCount()); };
    return env;
}

// Bitmaps are made on a context of the main window with the system palette realised.
QvImageMaker &ProductImageMaker() {
    QvGdiImageMaker &maker = GdiImageMaker();
    maker.palette = GetAppPalette();
    maker.window = GetMainWindowHandle();
    return maker;
}
