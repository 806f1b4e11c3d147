/*
 * Shows the start-up splash and the About box, which share the text filling and the owner-drawn
 * logo. ShowSplash and CloseSplash create and delete the single splash held in g_splash, while
 * CmAbout makes a new box for each call. Each window has its own LogoBitmap, which keeps its
 * bitmap from construction until the window object goes. When no main window is set, the splash
 * registers itself as one, so its end has to withdraw that handle again.
 */
#include "shell/app/splash_win.h"

#include "foundation/bitmap.h"
#include "foundation/palette_win.h"
#include "foundation/settings.h"
#include "qv/appctx_win.h"
#include "qv/edition.h"
#include "resources/splash_ids.h"
#include "shell/app/splash.h"
#include "shell/commands/cmdhandlers.h"
#include "ui/gfx/gdidc_win.h"
#include "ui/gfx/gdiselect_win.h"

namespace {

QvSplashWindow *g_splash = nullptr;

void FillTexts(ui::Dialog &d) {
    d.SetItemText(IDC_SPLASH_PRODUCT_LINE, GetProductLineName());
    d.SetItemText(IDC_SPLASH_RELEASE, GetReleaseText());
    d.SetItemText(IDC_SPLASH_RIGHTS, GetRightsText());
    d.SetItemText(IDC_SPLASH_BUILD_DATE, GetBuildDate());
}

// The logo button only; every other item is the dialog's own.
bool DrawLogo(ui::Message &m, const LogoBitmap &logo) {
    auto *item = reinterpret_cast<const DRAWITEMSTRUCT *>(m.lParam);
    if (!item || item->CtlID != IDC_SPLASH_LOGO)
        return false;
    logo.Draw(*item);
    // TRUE tells Windows that the item was drawn. It is also the answer when the logo is missing
    // and Draw did nothing.
    m.result = TRUE;
    return true;
}

}  // namespace

LogoBitmap::LogoBitmap() {
    bitmap_ = FindProgramBitmap(GetLogoFileName().c_str(), 0xFFFFFF);
    // The cache stands a labelled placeholder in for a missing file; the logo is left empty.
    if (bitmap_ && bitmap_->placeholder) {
        ReleaseBitmap(bitmap_);
        bitmap_ = nullptr;
    }
}

LogoBitmap::~LogoBitmap() {
    if (bitmap_)
        ReleaseBitmap(bitmap_);
}

void LogoBitmap::Draw(const DRAWITEMSTRUCT &item) const {
    if (!bitmap_)
        return;
    // The bitmap is drawn through a memory DC compatible with the target. Both DCs get the
    // application palette, when there is one, so that their colours match. The inner block ends
    // the selections before DeleteDC destroys the memory DC.
    HDC mem = CreateCompatibleDC(item.hDC);
    HPALETTE palette = GetAppPalette();
    {
        ui::ScopedSelect itemPalette(item.hDC, palette);
        ui::ScopedSelect memPalette(mem, palette);
        if (palette) {
            RealizePalette(item.hDC);
            RealizePalette(mem);
        }
        QvGdiDC dc(item.hDC);
        QvGdiDC memdc(mem);
        bitmap_->StretchDraw(dc, item.rcItem.left, item.rcItem.top, item.rcItem.right, item.rcItem.bottom, &memdc);
    }
    DeleteDC(mem);
}

QvSplashWindow::QvSplashWindow() : QvPMDialog(nullptr, "SPLASH_DIALOG") {
    On(WM_DRAWITEM, [this](ui::Message &m) { return DrawLogo(m, logo_); });
}

QvSplashWindow::~QvSplashWindow() {
    if (hwnd_ && GetMainWindowHandle() == hwnd_)
        SetMainWindowHandle(nullptr);
}

void QvSplashWindow::SetupWindow() {
    FillTexts(*this);
    QvPMDialog::SetupWindow();
    // Message boxes of the start-up belong to the splash until the frame exists.
    if (!GetMainWindowHandle())
        SetMainWindowHandle(hwnd_);
    ShowWindow(hwnd_, SW_SHOW);
    // UpdateWindow has WM_PAINT handled at once, so the splash is painted even though no message
    // loop may be running yet.
    UpdateWindow(hwnd_);
}

QvAboutWindow::QvAboutWindow(HWND parent) : ui::Dialog(parent, "ABOUT_DIALOG") {
    On(WM_DRAWITEM, [this](ui::Message &m) { return DrawLogo(m, logo_); });
}

void QvAboutWindow::SetupWindow() {
    ui::Dialog::SetupWindow();
    FillTexts(*this);
    ui::CenterWindow(hwnd_);
}

void ShowSplash() {
    if (g_splash)
        return;
    g_splash = new QvSplashWindow;
    // After a failed creation g_splash is null again, so the other functions see no splash and a
    // later call may try afresh.
    if (!g_splash->Create()) {
        delete g_splash;
        g_splash = nullptr;
    }
}

void CloseSplash() {
    if (!g_splash)
        return;
    // The handle is read before Destroy because it is compared afterwards. The main window is
    // cleared only if it is still the splash; a frame that has registered itself meanwhile stays.
    HWND h = g_splash->Handle();
    g_splash->Destroy();
    if (h && GetMainWindowHandle() == h)
        SetMainWindowHandle(nullptr);
    delete g_splash;
    g_splash = nullptr;
}

QvSplashWindow *GetSplashWindow() { return g_splash; }

void CmAbout(CommandContext &c, int) {
    QvAboutWindow about(static_cast<HWND>(c.owner));
    about.Execute();
}
