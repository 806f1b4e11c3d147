/* Control ids of the log-on, password and account dialogs (users.rc, useradmin.rc); also read
   by the resource compiler, so only #defines here. */
#ifndef QV_USERS_IDS_H
#define QV_USERS_IDS_H
#include "resources/dialog_ids.h"

/* LOGONDIALOG */
#define IDC_LOGON_PASSWORD 100
#define IDC_LOGON_NAME 101
#define IDC_LOGON_CHANGE 102

/* CHANGE_PASSWORD and ENTER_PASSWORD */
#define IDC_PASSWORD_ENTRY 102
#define IDC_PASSWORD_REPEAT 103

/* ADMIN_ACCOUNTS */
#define IDC_ADMIN_ACCOUNTS 101
#define IDC_ADMIN_NEW 102
#define IDC_ADMIN_DELETE 103
#define IDC_ADMIN_EDIT 104

/* USER_PROPERTIES */
#define IDC_USER_NAME 101
#define IDC_USER_PASSWORD 102
#define IDC_USER_NEW_PASSWORD 103
#define IDC_USER_LEVEL 104

/* AUTHORIZATION_DIALOG: the check box of row n (0-6) is IDC_AUTH_BIT0 + n */
#define IDC_AUTH_BIT0 100
#endif
