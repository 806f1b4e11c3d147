// The Window Properties dialog of a block's inside view (template WINDOW_PROPERTIES_DIALOG).
#pragma once
#include <windows.h>

#include "resources/view_ids.h"
#include "shell/view/viewwin.h"
#include "ui/dialog_win.h"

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
