/*
 * Binds the remove dialog's controls to the deletion code. A new choice in one list is read into
 * the names the dialog holds, and the lists below it are then filled again. Pressing Remove hands
 * those names to RemoveDeviceFile, and a success fills all three lists once more, library first.
 */
#include "devlib/devremove_win.h"

#include "devlib/devremove.h"
#include "foundation/helpkeys.h"
#include "foundation/pmdialog_win.h"
#include "resources/devlib_ids.h"

QvremoveDeviceDialog::QvremoveDeviceDialog(HWND parent, const QvdevicePath &initial, int *result)
    : QvdeviceDialog(parent, "DEVICE_REMOVE_DIALOG", helpkey::kRemoveDevice, initial, result) {
    OnCommand(IDC_DEVICE_REMOVE, [this] { CmRemove(); });
    OnComboNotify(IDC_DEVICE_LIBRARY, CBN_SELCHANGE, [this] {
        ReadFields(IDC_DEVICE_LIBRARY);
        QvcursorWait wait;
        FillCategories();
        FillDevices();
    });
    OnComboNotify(IDC_DEVICE_CATEGORY, CBN_SELCHANGE, [this] {
        ReadFields(IDC_DEVICE_CATEGORY);
        QvcursorWait wait;
        FillDevices();
    });
    OnComboNotify(IDC_DEVICE_NAME, CBN_SELCHANGE, [this] { ReadFields(IDC_DEVICE_NAME); });
}

void QvremoveDeviceDialog::FillLibraries() {
    FillList(IDC_DEVICE_LIBRARY, LibraryDirectoryNames());
    SetComboText(IDC_DEVICE_LIBRARY, library);
}

void QvremoveDeviceDialog::FillCategories() {
    FillList(IDC_DEVICE_CATEGORY, CategoryDirectoryNames(*this));
    SetComboText(IDC_DEVICE_CATEGORY, category);
}

void QvremoveDeviceDialog::CmRemove() {
    ReadFields();
    QvdeviceError error;
    if (!RemoveDeviceFile(*this, *this, &error)) {
        Report(error, kRemoveFailureTitle, RemoveFailureText(error.message));
        return;
    }
    // Reached only after a deletion. The result then stays 1 even if a later press fails, since
    // the library has already changed.
    QvcursorWait wait;
    *result_ = 1;
    FillLibraries();
    FillCategories();
    FillDevices();
}
