/* Control ids of the property editor's pages and of the window-title picker (propedit.rc);
   also read by the resource compiler, so only #defines here. A page has the controls of the
   fields its objects transfer; an id means the same field on every page that has it. */
#ifndef QV_PROPEDIT_IDS_H
#define QV_PROPEDIT_IDS_H

/* Edits: with several objects every edit from FIRST_EDIT to LAST_EDIT starts as "~". */
#define IDC_PROP_FIRST_EDIT 100
#define IDC_PROP_TEXT 100
#define IDC_PROP_BITMAP 101
#define IDC_PROP_SET_ID 102
#define IDC_PROP_CHANNEL 103
#define IDC_PROP_ALG_ID 104 /* the control's Alg and the algorithm's Algorithm Id */
#define IDC_PROP_CONTROL_NUMBER 105
#define IDC_PROP_PRESS 106
#define IDC_PROP_RELEASE 107
#define IDC_PROP_REPEAT 108
#define IDC_PROP_ALG_STRING 109
/* Pin counts by side: audio inputs, control inputs, audio outputs, control outputs */
#define IDC_PROP_AUDIO_INPUTS 110
#define IDC_PROP_CONTROL_INPUTS 111
#define IDC_PROP_AUDIO_OUTPUTS 112
#define IDC_PROP_CONTROL_OUTPUTS 113
#define IDC_PROP_WIDTH 114
#define IDC_PROP_HEIGHT 115
/* A virtual set's pins per channel, by side as above */
#define IDC_PROP_CHANNEL_AUDIO_INPUTS 116
#define IDC_PROP_CHANNEL_CONTROL_INPUTS 117
#define IDC_PROP_CHANNEL_AUDIO_OUTPUTS 118
#define IDC_PROP_CHANNEL_CONTROL_OUTPUTS 119
#define IDC_PROP_CHANNELS 120
#define IDC_PROP_COMMAND 121
#define IDC_PROP_LAST_EDIT 121

/* Three-state check boxes: with several objects every one from FIRST_CHECK to LAST_CHECK
   starts grey, and a click cycles it. */
#define IDC_PROP_FIRST_CHECK 130
#define IDC_PROP_TEXT_CHECK 130
#define IDC_PROP_BLOCK_CHECK 131
#define IDC_PROP_BITMAP_CHECK 132
#define IDC_PROP_STYLE_CHECK 133
#define IDC_PROP_GESTURE 134
#define IDC_PROP_BUTTON 135
#define IDC_PROP_TYPEABLE 136
#define IDC_PROP_LOCAL_TEXT 137
#define IDC_PROP_SHOW_PRESSED 138
#define IDC_PROP_FIX_SIZE 139
#define IDC_PROP_EXCLUSIVE 140
#define IDC_PROP_PASSWORD 141
#define IDC_PROP_FAST_UPDATE 142
#define IDC_PROP_OPEN_ACTION 143
#define IDC_PROP_STRING_MATCH 144
#define IDC_PROP_LAST_CHECK 144

/* Lists */
#define IDC_PROP_LAYER_LIST 150
#define IDC_PROP_COLOR_LIST 151
#define IDC_PROP_FONT_LIST 152
#define IDC_PROP_BLOCK_LOOK_LIST 153
#define IDC_PROP_STYLE_LIST 154

/* Push buttons */
#define IDC_PROP_BROWSE_BITMAP 160
#define IDC_PROP_PICK_WINDOW 161
#define IDC_PROP_BROWSE_PROGRAM 162

/* Radio buttons: justification, opening a child (or running a program), text colour mode
   (mode n is IDC_PROP_PAINTED_COLOR + n, 0-3) */
#define IDC_PROP_LEFT 170
#define IDC_PROP_CENTER 171
#define IDC_PROP_RIGHT 172
#define IDC_PROP_SINGLE_CLICK 173
#define IDC_PROP_DOUBLE_CLICK 174
#define IDC_PROP_LOCKED 175
#define IDC_PROP_PAINTED_COLOR 176
#define IDC_PROP_CONTRAST_COLOR 177
#define IDC_PROP_BACKGROUND_COLOR 178
#define IDC_PROP_CONTRAST_BACKGROUND 179

/* WINDOWLIST_DLG */
#define IDC_WINDOW_LIST 121
#endif
