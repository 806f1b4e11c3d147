// The owner-drawn list of the application palette's colours, used by the options and property
// dialogs: each item holds the palette-relative colour of one entry.
#pragma once
#include <windows.h>

#include "foundation/settings.h"

// Fills the drop-down list (a combo box with CBS_OWNERDRAWFIXED) with the 112 entries.
void FillColorList(HWND combo);
void SelectNearestColor(HWND combo, QvColor color);
// The selected item's colour, or `def` with nothing selected.
QvColor SelectedColor(HWND combo, QvColor def);
// WM_DRAWITEM of such a list: the item filled with its colour and framed by a 2-pixel inside
// frame, black when selected and white otherwise.
void DrawColorItem(const DRAWITEMSTRUCT &item);
