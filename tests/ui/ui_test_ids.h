/* Control ids of the test dialog template (ui_test.rc); also read by the resource compiler,
   so only #defines here. */
#ifndef QV_UI_TEST_IDS_H
#define QV_UI_TEST_IDS_H

#define IDC_UI_TEST_EDIT 101
#define IDC_UI_TEST_LABEL 102
#endif
