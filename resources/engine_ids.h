/* Control ids of the sound engine's dialogs (diagnostics.rc, hwfail.rc); also read by the
   resource compiler, so only #defines here. */
#ifndef QV_ENGINE_IDS_H
#define QV_ENGINE_IDS_H
#include "resources/dialog_ids.h"

/* DIAGNOSTICS_DIALOG: test n (0-7) has its check box IDC_DIAG_TEST0 + n and its result, pass
   and fail texts IDC_DIAG_RESULT0 + n, IDC_DIAG_PASS0 + n, IDC_DIAG_FAIL0 + n */
#define IDC_DIAG_ALL_TESTS 90
#define IDC_DIAG_SELECTED_TESTS 91
#define IDC_DIAG_REPEAT 92
#define IDC_DIAG_STOP_ON_FAILURE 93
#define IDC_DIAG_START 95
#define IDC_DIAG_STOP 96
#define IDC_DIAG_DONE 97
#define IDC_DIAG_LINE0 98
#define IDC_DIAG_LINE1 99
#define IDC_DIAG_TEST0 100
#define IDC_DIAG_RESULT0 200
#define IDC_DIAG_PASS0 300
#define IDC_DIAG_FAIL0 400

/* HARDWAREFAILDIALOG */
#define IDC_HWFAIL_TEXT 100
#define IDC_HWFAIL_RECOMPILE 101
#endif
