#include "devlib/devremove_win.h"

#include "devlib/devremove.h"
#include "foundation/helpkeys.h"
#include "foundation/pmdialog_win.h"

QvremoveDeviceDialog::QvremoveDeviceDialog(HWND parent, const QvdevicePath &initial, int *result)
    : QvdeviceDialog(parent, "DEVICE_REMOVE_DIALOG", helpkey::kRemoveDevice, initial, result) {
    OnCommand(kDeviceRemoveButton, [this] { CmRemove(); });
    OnComboNotify(kDeviceLibraryBox, CBN_SELCHANGE, [this] {
        ReadFields(kDeviceLibraryBox);
        QvcursorWait wait;
        FillCategories();
        FillDevices();
    });
    OnComboNotify(kDeviceCategoryBox, CBN_SELCHANGE, [this] {
        ReadFields(kDeviceCategoryBox);
        QvcursorWait wait;
        FillDevices();
    });
    OnComboNotify(kDeviceNameBox, CBN_SELCHANGE, [this] { ReadFields(kDeviceNameBox); });
}

void QvremoveDeviceDialog::FillLibraries() {
    FillList(kDeviceLibraryBox, LibraryDirectoryNames());
    SetComboText(kDeviceLibraryBox, library);
}

void QvremoveDeviceDialog::FillCategories() {
    FillList(kDeviceCategoryBox, CategoryDirectoryNames(*this));
    SetComboText(kDeviceCategoryBox, category);
}

void QvremoveDeviceDialog::CmRemove() {
    ReadFields();
    QvdeviceError error;
    if (!RemoveDeviceFile(*this, *this, &error)) {
        Report(error, kRemoveFailureTitle, RemoveFailureText(error.message));
        return;
    }
    QvcursorWait wait;
    *result_ = 1;
    FillLibraries();
    FillCategories();
    FillDevices();
}
