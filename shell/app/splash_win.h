// The splash window shown while the application starts, and the About box.
#pragma once
#include <windows.h>

#include "foundation/pmdialog_win.h"
#include "ui/dialog_win.h"

class QvBitMap;

// The logo picture (LogoFileName, from the bitmap directory); it may be missing, and then
// nothing is drawn.
class LogoBitmap {
public:
    LogoBitmap();
    ~LogoBitmap();
    LogoBitmap(const LogoBitmap &) = delete;
    LogoBitmap &operator=(const LogoBitmap &) = delete;
    // Draws the picture stretched over the item of a WM_DRAWITEM.
    void Draw(const DRAWITEMSTRUCT &item) const;
    bool Exists() const { return bitmap_ != nullptr; }

private:
    QvBitMap *bitmap_ = nullptr;
};

class QvSplashWindow : public QvPMDialog {
public:
    QvSplashWindow();
    ~QvSplashWindow() override;
    const LogoBitmap &Logo() const { return logo_; }

protected:
    void SetupWindow() override;

private:
    LogoBitmap logo_;
};

class QvAboutWindow : public ui::Dialog {
public:
    explicit QvAboutWindow(HWND parent);
    const LogoBitmap &Logo() const { return logo_; }

protected:
    void SetupWindow() override;

private:
    LogoBitmap logo_;
};

void ShowSplash();
void CloseSplash();
QvSplashWindow *GetSplashWindow();
