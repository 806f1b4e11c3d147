// The palette window: an owned tool window of the main window, at most one, opened and
// closed with paint mode. A click picks the paint colour and hands the focus back to the
// window that had it, so keyboard shortcuts keep reaching the view.
#pragma once
#include <windows.h>

#include "foundation/palwin.h"
#include "ui/window_win.h"

class QvPaletteWindow : public ui::Window {
public:
    // Placed as PlacePaletteWindow places it with the room, when there is one.
    QvPaletteWindow(HWND parent, const PaletteRoom *room);
    ~QvPaletteWindow() override;

    HWND PreviousFocus() const { return previousFocus_; }

protected:
    const char *GetClassName() const override { return "QvPaletteWindow"; }
    void GetWindowClass(WNDCLASSEXA &wc) override;
    void SetupWindow() override;
    void CleanupWindow() override;

private:
    bool OnPick(ui::Message &m);
    bool OnPaint(ui::Message &m);
    bool Realize(ui::Message &m);

    HWND previousFocus_ = nullptr;
};

// Opens the window when there is none and the main window exists, placed clear of the room's
// objects as far as it can be; the focus stays where it was.
void ShowPaletteWindow(const PaletteRoom *room = nullptr);
void ClosePaletteWindow();
QvPaletteWindow *GetPaletteWindow();
