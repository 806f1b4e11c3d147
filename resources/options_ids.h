/* Control ids of the start-up options and the two options dialogs (options.rc); also read by
   the resource compiler, so only #defines here. */
#ifndef QV_OPTIONS_IDS_H
#define QV_OPTIONS_IDS_H
#include "resources/dialog_ids.h"

/* BOOT_PREFERENCES: the radio ids are also the values of StartupMethod and ViewAtStart */
#define IDC_BOOT_MANUAL 101
#define IDC_BOOT_AUTO 102
#define IDC_BOOT_AS_SHELL 103
#define IDC_BOOT_EMPTY 107
#define IDC_BOOT_RESTORE 108
#define IDC_BOOT_LOAD_COMPILE 109
#define IDC_BOOT_LOAD_ACTIVATE 110
#define IDC_BOOT_LOAD 111
#define IDC_BOOT_VIEW_FILE 112
#define IDC_BOOT_BROWSE 113
#define IDC_BOOT_PRIVILEGE 115

/* SOUNDENGINEOPTIONS */
#define IDC_SND_RATE 120
#define IDC_SND_DELAY 121
#define IDC_SND_BASE 122
#define IDC_SND_DIP 123
#define IDC_SND_EXT_SYNC 124
#define IDC_SND_LOAD_PRESET 125
#define IDC_SND_SET_VALUES 126

/* USERINTERFACEOPTIONS: field n (0-3: grid X, grid Y, snap X, snap Y) is IDC_UI_GRID0 + n */
#define IDC_UI_GRID0 102
#define IDC_UI_SHOW_GRID 106
#define IDC_UI_UNDO 107
#define IDC_UI_BACKGROUND 108
#define IDC_UI_CLOSE_CHILD 109
#define IDC_UI_STRICT_Z 110
#define IDC_UI_SIXTEEN 111
#endif
