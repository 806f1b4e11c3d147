/*
 * Shows the platform box, replacing a null title with the product-line name and a null text with
 * an empty one.
 */
#include <windows.h>

#include "foundation/shellhooks.h"
#include "qv/edition.h"
#include "qv/msgbox_win.h"

int DefaultMessageBox(void *owner, const char *text, const char *title, unsigned flags) {
    return InvokeMessageBox(GetOwnerWindow(static_cast<HWND>(owner)), flags, title ? title : GetProductLineName(),
                            text ? text : "");
}
