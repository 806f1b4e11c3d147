/* Control ids of the cinema edition's dialogs (cinema.rc); also read by the resource
   compiler, so only #defines here. */
#ifndef QV_CINEMA_IDS_H
#define QV_CINEMA_IDS_H

/* CINEMAPROGRESSDIALOG */
#define IDC_CINEMA_WAIT_LINE 100
#define IDC_CINEMA_STEP_LINE 101

/* SERIALPORTDIALOG: port n (1-4) has radio button 99 + n, state text 109 + n, Test 119 + n */
#define IDC_SERIAL_PORT1 100
#define IDC_SERIAL_TEXT1 110
#define IDC_SERIAL_TEST1 120
#define IDC_CINEMA_HELP 9

/* FLASHUPGRADEDIALOG: the message; Continue is IDOK, Cancel IDCANCEL */
#define IDC_FLASH_TEXT 100
#define IDC_FLASH_RETRY 4

/* PREFERENCESDIALOG: the control ids are the test console's (shell/prefsdlg.h) */

/* CONTINUECANCELEXITDIALOG and CANCLOSEDIALOG */
#define IDC_CINEMA_MESSAGE 100
#define IDC_CINEMA_CONTINUE 110
#define IDC_CINEMA_CANCEL 111
#define IDC_CINEMA_EXIT 112
#define IDC_CINEMA_SAVE_TO_FILE 110
#define IDC_CINEMA_SAVE_TO_PROCESSOR 111
#endif
