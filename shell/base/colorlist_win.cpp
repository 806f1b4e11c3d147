/*
 * Keeps a combo box in which item n stands for palette entry n and carries its colour as item
 * data. SelectNearestColor uses a palette index as the list position, so the list must be filled
 * first and stay in palette order.
 */
#include "shell/base/colorlist_win.h"

#include "foundation/palette.h"
#include "foundation/palette_win.h"
#include "ui/gfx/gdiselect_win.h"

void FillColorList(HWND combo) {
    SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    for (int k = 0; k < kPaletteSize; ++k)
        SendMessageA(combo, CB_ADDSTRING, 0, static_cast<LPARAM>(PaletteEntryColor(k)));
}

void SelectNearestColor(HWND combo, QvColor color) {
    SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(NearestPaletteIndex(color)), 0);
}

QvColor SelectedColor(HWND combo, QvColor def) {
    LRESULT i = SendMessageA(combo, CB_GETCURSEL, 0, 0);
    // CB_GETCURSEL answers CB_ERR, which is -1, when nothing is selected.
    if (i < 0)
        return def;
    return static_cast<QvColor>(SendMessageA(combo, CB_GETITEMDATA, static_cast<WPARAM>(i), 0));
}

void DrawColorItem(const DRAWITEMSTRUCT &item) {
    // An empty combo box can ask for item -1, which has no colour to draw.
    if (static_cast<int>(item.itemID) < 0)
        return;
    AppPaletteSelection palette(item.hDC);
    HBRUSH brush = CreateSolidBrush(static_cast<COLORREF>(item.itemData));
    HPEN pen = CreatePen(PS_INSIDEFRAME, 2, (item.itemState & ODS_SELECTED) ? RGB(0, 0, 0) : RGB(255, 255, 255));
    {
        ui::ScopedSelect selectedBrush(item.hDC, brush);
        ui::ScopedSelect selectedPen(item.hDC, pen);
        Rectangle(item.hDC, item.rcItem.left, item.rcItem.top, item.rcItem.right, item.rcItem.bottom);
    }
    // The pen and brush are deleted only after the block has ended their selection, since a GDI
    // object must not be deleted while selected into a DC.
    DeleteObject(pen);
    DeleteObject(brush);
}
