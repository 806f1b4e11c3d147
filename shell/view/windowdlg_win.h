// The Window Properties dialog of a block's inside view (template WINDOW_PROPERTIES_DIALOG).
#pragma once
#include <windows.h>

#include "shell/view/viewwin.h"
#include "ui/dialog_win.h"

enum {
    IDC_WINDOW_AUTOMATIC = 100,
    IDC_WINDOW_REMEMBERS = 101,
    IDC_WINDOW_FIXED = 102,
    IDC_WINDOW_SIZEABLE = 110,
    IDC_WINDOW_NOT_SIZEABLE = 111,
    IDC_WINDOW_SIZE_NOW = 120,
    IDC_WINDOW_HELP = 9,
};

class WindowDialog : public ui::Dialog {
public:
    WindowDialog(HWND parent, WindowDialogRecord *record);

protected:
    void SetupWindow() override;

private:
    WindowDialogRecord *record_;
};

// 1 for OK, with the record read back from the buttons.
int RunWindowPropertiesDialog(HWND owner, WindowDialogRecord &record);
