/* Dialog and control ids of the foundation's dialogs (dialogs.rc), and the Help button every
   dialog shares; also read by the resource compiler, so only #defines here. The resource
   scripts are compiled as one, so each name is defined in one header only. */
#ifndef QV_DIALOG_IDS_H
#define QV_DIALOG_IDS_H

/* CANCEL_DIALOG, WAIT_DIALOG */
#define IDC_CANCEL_MESSAGE 100

/* STATBOX_16_DIALOG: line n is IDC_STATBOX_LINE0 + n (0-15) */
#define IDC_STATBOX_LINE0 100
#define IDC_STATBOX_LINE_LAST 115
#define IDC_STATBOX_BASIC_GROUP 120
#define IDC_STATBOX_MORE_GROUP 121
#define IDC_STATBOX_LAST_GROUP 122
#define IDC_STATBOX_MORE 123
#define IDC_STATBOX_LESS 124

/* Every dialog's Help button */
#define IDC_HELP_BUTTON 9
#endif
