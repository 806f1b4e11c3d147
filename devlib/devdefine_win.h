// The Define Device dialog: a view saved as a device into a library and category, both
// created on request. The lists offer the names the dictionaries know.
#pragma once
#include "devlib/devdialog_win.h"

class QvView;

class QvdefineDeviceDialog : public QvdeviceDialog {
public:
    // `view` (the caller's, may be null) is what gets written.
    QvdefineDeviceDialog(HWND parent, const QvdevicePath &initial, const QvView *view, int *result);

protected:
    void FillLibraries() override;
    void FillCategories() override;

private:
    void CmOk();
    const QvView *view_;
};
