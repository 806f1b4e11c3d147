/* Control ids of the splash window and the About box (splash.rc); also read by the resource
   compiler, so only #defines here. */
#ifndef QV_SPLASH_IDS_H
#define QV_SPLASH_IDS_H

/* SPLASH_DIALOG and ABOUT_DIALOG */
#define IDC_SPLASH_PRODUCT_LINE 100
#define IDC_SPLASH_RELEASE 101
#define IDC_SPLASH_RIGHTS 102
#define IDC_SPLASH_BUILD_DATE 104
#define IDC_SPLASH_LOGO 130
#endif
