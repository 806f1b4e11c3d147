// The Remove Device dialog: devices chosen from what is on disk, deleted one per press of
// Remove, with the directories they leave empty; it stays open until Done.
#pragma once
#include "devlib/devdialog_win.h"

class QvremoveDeviceDialog : public QvdeviceDialog {
public:
    QvremoveDeviceDialog(HWND parent, const QvdevicePath &initial, int *result);

protected:
    void FillLibraries() override;
    void FillCategories() override;

private:
    void CmRemove();
};
