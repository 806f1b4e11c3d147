/* Control ids of the device library's define and remove dialogs (devlib.rc); also read by the
   resource compiler, so only #defines here. */
#ifndef QV_DEVLIB_IDS_H
#define QV_DEVLIB_IDS_H
#include "resources/dialog_ids.h"

/* DEVICE_DEFINE_DIALOG and DEVICE_REMOVE_DIALOG: the three combo boxes */
#define IDC_DEVICE_LIBRARY 200
#define IDC_DEVICE_CATEGORY 201
#define IDC_DEVICE_NAME 202

/* DEVICE_REMOVE_DIALOG */
#define IDC_DEVICE_REMOVE 100
#endif
