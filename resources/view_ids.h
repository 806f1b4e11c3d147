/* Control ids of the view windows' dialogs (print.rc, viewwin.rc); also read by the resource
   compiler, so only #defines here. */
#ifndef QV_VIEW_IDS_H
#define QV_VIEW_IDS_H
#include "resources/dialog_ids.h"

/* PRINTDLG: the standard print dialog's own controls keep their names from <dlgs.h> */
#define IDC_PRINT_WHITE 101
#define IDC_PRINT_CURRENT_COLOR 102
#define IDC_PRINT_ENTIRE 106
#define IDC_PRINT_SELECTED 107

/* WINDOW_PROPERTIES_DIALOG */
#define IDC_WINDOW_AUTOMATIC 100
#define IDC_WINDOW_REMEMBERS 101
#define IDC_WINDOW_FIXED 102
#define IDC_WINDOW_SIZEABLE 110
#define IDC_WINDOW_NOT_SIZEABLE 111
#define IDC_WINDOW_SIZE_NOW 120
#endif
