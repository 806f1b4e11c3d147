/* Control ids of the cinema edition's dialogs (cinema.rc); also read by the resource
   compiler, so only #defines here. */
#ifndef QV_CINEMA_IDS_H
#define QV_CINEMA_IDS_H

/* CINEMAPROGRESSDIALOG */
#define IDC_CINEMA_WAIT_LINE 100
#define IDC_CINEMA_STEP_LINE 101

/* CONTINUECANCELEXITDIALOG and CANCLOSEDIALOG */
#define IDC_CINEMA_MESSAGE 100
#define IDC_CINEMA_CONTINUE 110
#define IDC_CINEMA_CANCEL 111
#define IDC_CINEMA_EXIT 112
#define IDC_CINEMA_SAVE_TO_FILE 110
#define IDC_CINEMA_SAVE_TO_PROCESSOR 111
#endif
