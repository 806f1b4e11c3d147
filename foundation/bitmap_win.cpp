#include <windows.h>

#include "foundation/bitmap_platform.h"
#include "foundation/palette_win.h"
#include "foundation/settings.h"
#include "qv/appctx_win.h"
#include "ui/gfx/gdidc_win.h"

namespace {

std::string CurrentDirectory() {
    char buf[MAX_PATH + 1];
    DWORD n = GetCurrentDirectoryA(sizeof buf, buf);
    std::string dir = n > 0 && n < sizeof buf ? std::string(buf, n) : std::string();
    return dir.empty() || dir.back() == '\\' ? dir : dir + "\\";
}

// The cache names its files in upper case. A file system that tells letter cases apart (Wine's
// on Linux) has to search every folder of such a name for the one it stands for, which costs
// more than reading the file; a name inside a folder the cache looks in is opened with that
// folder as it is spelled.
std::string AsSpelled(const std::string &upper) {
    for (const std::string &dir : {GetBitmapPath(), GetViewPath(), CurrentDirectory()}) {
        if (!dir.empty() && upper.size() > dir.size() && upper.compare(0, dir.size(), UpperPath(dir)) == 0)
            return dir + upper.substr(dir.size());
    }
    return upper;
}

}  // namespace

BitmapEnvironment DefaultBitmapEnvironment() {
    BitmapEnvironment env;
    env.readFile = [](const std::string &path, std::vector<uint8_t> *bytes) {
        return ReadWholeBitmapFile(AsSpelled(path), bytes);
    };
    env.currentDirectory = CurrentDirectory;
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
