#include "devlib/devdefine_win.h"

#include "devlib/devdefine.h"
#include "foundation/helpkeys.h"
#include "foundation/pmdialog_win.h"

QvdefineDeviceDialog::QvdefineDeviceDialog(HWND parent, const QvdevicePath &initial, const QvView *view,
                                           int *result)
    : QvdeviceDialog(parent, "DEVICE_DEFINE_DIALOG", helpkey::kDefineDevice, initial, result), view_(view) {
    OnCommand(IDOK, [this] { CmOk(); });
    for (int id : {kDeviceLibraryBox, kDeviceCategoryBox}) {
        OnComboNotify(id, CBN_SELCHANGE, [this, id] {
            ReadFields(id);
            QvcursorWait wait;
            FillDevices();
        });
    }
    OnComboNotify(kDeviceNameBox, CBN_SELCHANGE, [this] { ReadFields(kDeviceNameBox); });
    OnComboNotify(kDeviceLibraryBox, CBN_KILLFOCUS, [this] {
        ReadFields();
        library = CanonicalLibraryName(library);
        SetComboText(kDeviceLibraryBox, library);
        QvcursorWait wait;
        FillDevices();
    });
    OnComboNotify(kDeviceCategoryBox, CBN_KILLFOCUS, [this] {
        ReadFields();
        category = CanonicalCategoryName(category);
        SetComboText(kDeviceCategoryBox, category);
        QvcursorWait wait;
        FillDevices();
    });
    OnComboNotify(kDeviceNameBox, CBN_KILLFOCUS, [this] { ReadFields(); });
}

void QvdefineDeviceDialog::FillLibraries() {
    FillList(kDeviceLibraryBox, DictionaryLibraryNames());
    SetComboText(kDeviceLibraryBox, library);
}

void QvdefineDeviceDialog::FillCategories() {
    FillList(kDeviceCategoryBox, DictionaryCategoryNames());
    SetComboText(kDeviceCategoryBox, category);
}

void QvdefineDeviceDialog::CmOk() {
    ReadFields();
    QvdeviceError error;
    if (DefineDeviceFile(*this, view_, *this, &error)) {
        *result_ = 1;
        EndModal(IDOK);
        return;
    }
    Report(error, kDefineFailureTitle, DefineFailureText(error.message));
}
