#include <windows.h>

#include <string>

#include "foundation/fonts_platform.h"
#include "foundation/fonts_testhooks.h"
#include "qv/appctx.h"
#include "ui/gfx/gdidc_win.h"
#include "ui/gfx/gdiselect_win.h"

namespace {

std::string g_directoryForTest;

// The font file is taken from the program's directory only: a bare name would be looked for
// in the current directory, where anyone may leave a file of that name.
std::string FontFilePath() {
    if (!g_directoryForTest.empty())
        return g_directoryForTest + "TESSEL.FON";
    std::string path = GetProgramFileName();
    size_t slash = path.find_last_of("\\/");
    path = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    return path + "TESSEL.FON";
}

// A window that does not answer must not hang start-up or exit.
void BroadcastFontChange() {
    DWORD_PTR result = 0;
    SendMessageTimeoutA(HWND_BROADCAST, WM_FONTCHANGE, 0, 0, SMTO_ABORTIFHUNG, 1000, &result);
}

}  // namespace

void SetFontFileDirectoryForTest(const std::string &dir) { g_directoryForTest = dir; }

bool AddFontFile() {
    std::string path = FontFilePath();
    if (GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES || AddFontResourceA(path.c_str()) == 0)
        return false;
    BroadcastFontChange();
    return true;
}

void RemoveFontFile() {
    RemoveFontResourceA(FontFilePath().c_str());
    BroadcastFontChange();
}

void *CreatePlatformFont(const QvFont &font, QvTextMetrics *metrics) {
    HFONT handle = MakeGdiFont(font);
    if (!handle)
        return nullptr;
    HDC screen = GetDC(nullptr);
    if (screen) {
        {
            ui::ScopedSelect selected(screen, handle);
            TEXTMETRICA tm{};
            if (GetTextMetricsA(screen, &tm)) {
                metrics->height = tm.tmHeight;
                metrics->ascent = tm.tmAscent;
                metrics->descent = tm.tmDescent;
                metrics->internalLeading = tm.tmInternalLeading;
                metrics->externalLeading = tm.tmExternalLeading;
                metrics->aveCharWidth = tm.tmAveCharWidth;
                metrics->maxCharWidth = tm.tmMaxCharWidth;
            }
        }
        ReleaseDC(nullptr, screen);
    }
    return handle;
}

void DeletePlatformFont(void *handle) {
    if (handle)
        DeleteObject(static_cast<HFONT>(handle));
}
