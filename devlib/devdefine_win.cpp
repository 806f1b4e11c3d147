/*
 * Connects the controls of the define dialog to the steps that write a device. A new selection, or
 * a box losing the focus, is read into the three inherited names, and a change of library or
 * category fills the device list again. OK reads the boxes once more before writing, and a failure
 * is reported with the dialog still open.
 */
#include "devlib/devdefine_win.h"

#include "devlib/devdefine.h"
#include "foundation/helpkeys.h"
#include "foundation/pmdialog_win.h"
#include "resources/devlib_ids.h"

QvdefineDeviceDialog::QvdefineDeviceDialog(HWND parent, const QvdevicePath &initial, const QvView *view,
                                           int *result)
    : QvdeviceDialog(parent, "DEVICE_DEFINE_DIALOG", helpkey::kDefineDevice, initial, result), view_(view) {
    OnCommand(IDOK, [this] { CmOk(); });
    // The categories come from the dictionary whatever the library is, so only the devices depend
    // on these two boxes.
    for (int id : {IDC_DEVICE_LIBRARY, IDC_DEVICE_CATEGORY}) {
        OnComboNotify(id, CBN_SELCHANGE, [this, id] {
            ReadFields(id);
            QvcursorWait wait;
            FillDevices();
        });
    }
    OnComboNotify(IDC_DEVICE_NAME, CBN_SELCHANGE, [this] { ReadFields(IDC_DEVICE_NAME); });
    OnComboNotify(IDC_DEVICE_LIBRARY, CBN_KILLFOCUS, [this] {
        // The canonical name must be in place before the refill, because FillDevices looks up the
        // devices by the current names.
        ReadFields();
        library = CanonicalLibraryName(library);
        SetComboText(IDC_DEVICE_LIBRARY, library);
        QvcursorWait wait;
        FillDevices();
    });
    OnComboNotify(IDC_DEVICE_CATEGORY, CBN_KILLFOCUS, [this] {
        ReadFields();
        category = CanonicalCategoryName(category);
        SetComboText(IDC_DEVICE_CATEGORY, category);
        QvcursorWait wait;
        FillDevices();
    });
    OnComboNotify(IDC_DEVICE_NAME, CBN_KILLFOCUS, [this] { ReadFields(); });
}

void QvdefineDeviceDialog::FillLibraries() {
    FillList(IDC_DEVICE_LIBRARY, DictionaryLibraryNames());
    SetComboText(IDC_DEVICE_LIBRARY, library);
}

void QvdefineDeviceDialog::FillCategories() {
    FillList(IDC_DEVICE_CATEGORY, DictionaryCategoryNames());
    SetComboText(IDC_DEVICE_CATEGORY, category);
}

void QvdefineDeviceDialog::CmOk() {
    ReadFields();
    QvdeviceError error;
    // The dialog is passed twice: as the three names and as the one who asks the questions.
    if (DefineDeviceFile(*this, view_, *this, &error)) {
        *result_ = 1;
        EndModal(IDOK);
        return;
    }
    Report(error, kDefineFailureTitle, DefineFailureText(error.message));
}
