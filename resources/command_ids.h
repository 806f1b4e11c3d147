/* Command ids of the console: the frame's, the view windows', the terminal window's, the
   cinema edition's and the platform's MDI and system commands. The menus, the accelerators
   (viewwin.rc) and the command rows all name them from here, so only #defines: the resource
   compiler reads this file too. */
#ifndef QV_COMMAND_IDS_H
#define QV_COMMAND_IDS_H

/* The terminal window's own (its popup over the terminal). */
#define CM_LOG_TO_FILE 51
#define CM_LOG_TO_PRINTER 52
#define CM_TIME_STAMP 53
#define CM_LINE_WRAP 54
#define CM_TEXT_FONT 55
#define CM_CLEAR_BUFFER 56

/* File */
#define CM_SAVE_ALL 100
#define CM_SHOW_TERMINAL 101
#define CM_OPEN_AND_COMPILE 102
#define CM_OPEN_AND_ACTIVATE 103
#define CM_SWITCH 104
#define CM_NEW 105
#define CM_OPEN 106
#define CM_PRINT 110
#define CM_PRINTER_SETUP 111
#define CM_SAVE 112
#define CM_SAVE_AS 113
#define CM_COMPILE 117
#define CM_ACTIVATE 118
#define CM_DEACTIVATE 119
#define CM_COMPILE_RESULTS 120
#define CM_FOCUS 121
#define CM_BREAK_LOCK 122
#define CM_RECENT_FILE1 130
#define CM_RECENT_FILE2 131
#define CM_RECENT_FILE3 132
#define CM_RECENT_FILE4 133
#define CM_RECENT_FILE5 134

/* Edit and the window's preparation */
#define CM_DUPLICATE 150
#define CM_SELECT_ALL 151
#define CM_PROPERTIES 152
#define CM_WINDOW_PROPERTIES 153
#define CM_WINDOW_PREPARE 154
#define CM_WINDOW_UNPREPARE 155

/* Tools and the device library */
#define CM_DEFINE_DEVICE 201
#define CM_REMOVE_DEVICES 202
#define CM_REFRESH_DEVICE_MENU 203
#define CM_AUTO_DEFINE_DEVICES 204
#define CM_AUTO_DEFINE_ALL 205
#define CM_AUTO_UP_REV_METERS 206
#define CM_AUTO_NUMBER_DEVICES 207
#define CM_DUMP_DEVICE_MENU_CATALOG 208
#define CM_AGAIN_FIRST 210 /* the Device popup's recent devices */
#define CM_AGAIN_LAST 229
#define CM_LIBRARY_FIRST 230 /* its libraries */
#define CM_LIBRARY_LAST 249
#define CM_OBJECT_FIRST 250 /* the object-class popup */
#define CM_OBJECT_LAST 269
#define CM_DEVICE_FIRST 1100 /* the library's devices */
#define CM_DEVICE_LAST 1999

/* User */
#define CM_LOG_ON 401
#define CM_LOG_OFF 402
#define CM_CHANGE_PASSWORD 403
#define CM_EDIT_USER_LIST 404
#define CM_EDIT_OPERATOR_PRIVILEGES 405

/* Grouping */
#define CM_GROUP 450
#define CM_UNGROUP 451

/* Options, repaint and diagnostics */
#define CM_SOUND_ENGINE_OPTIONS 501
#define CM_USER_INTERFACE_OPTIONS 502
#define CM_STARTUP_OPTIONS 503
#define CM_REPAINT 504
#define CM_DIAGNOSTICS 505

/* Mode */
#define CM_CONTROL_MODE 600
#define CM_WIRE_MODE 601
#define CM_EDIT_MODE 602
#define CM_PAINT_MODE 603

/* Zoom: the popup's items; those past CM_ZOOM_ROW_LAST carry no row and are dropped */
#define CM_ZOOM_FIRST 625
#define CM_ZOOM_ROW_LAST 634
#define CM_ZOOM_LAST 644

/* Align and Pack */
#define CM_ALIGN_LEFT 650
#define CM_ALIGN_TOP 651
#define CM_ALIGN_RIGHT 652
#define CM_ALIGN_BOTTOM 653
#define CM_PACK_LEFT 654
#define CM_PACK_TOP 655
#define CM_PACK_RIGHT 656
#define CM_PACK_BOTTOM 657

/* Help */
#define CM_HELP_CONTENTS 700
#define CM_HELP_DEVICE_REFERENCE 701
#define CM_HELP_SEARCH 702
#define CM_HELP_USING_HELP 703
#define CM_ABOUT 704

/* The view window's focus to its next window (also on its system menu) */
#define CM_NEXT_WINDOW 750

/* The cinema edition's */
#define CM_CONNECT_TO_PROCESSOR 801
#define CM_DISCONNECT_FROM_PROCESSOR 802
#define CM_CINEMA_NEW 803
#define CM_CINEMA_OPEN 804
#define CM_SAVE_TO_FILE 805
#define CM_SAVE_TO_FILE_AS 806
#define CM_SAVE_TO_PROCESSOR 807
#define CM_SERIAL_PORT_SETUP 808
#define CM_PREFERENCES 809 /* the processor-module test console, the frame's */
#define CM_UPGRADE_FLASH 810

/* The start-up chain the frame posts itself */
#define CM_START_CONNECT 900
#define CM_START_LOAD_VIEWS 901
#define CM_START_READY 902
#define CM_START_SOLVANTIC 903

/* The platform's MDI frame commands and the editing commands' standard ids */
#define CM_EXIT 24310
#define CM_UNDO 24321
#define CM_CUT 24322
#define CM_COPY 24323
#define CM_PASTE 24324
#define CM_DELETE 24325
#define CM_CASCADE_CHILDREN 24361
#define CM_TILE_CHILDREN 24362
#define CM_ARRANGE_ICONS 24364

/* The system menus' commands (the platform's values) */
#define CM_SYS_SIZE 0xF000
#define CM_SYS_MOVE 0xF010
#define CM_SYS_MINIMIZE 0xF020
#define CM_SYS_MAXIMIZE 0xF030
#define CM_SYS_NEXT_WINDOW 0xF040
#define CM_SYS_CLOSE 0xF060
#define CM_SYS_RESTORE 0xF120

#endif
