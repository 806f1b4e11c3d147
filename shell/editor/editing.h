// The editing side of the editor shell: paste mode, typing and the arrow keys, the editing
// commands of the view windows, and the device library's way into paste mode.
#pragma once

// Installs all of them; run with the editor shell.
void InstallEditing();
// The window's part: scrolling an object into sight, the property dialog (defined by the view
// room, shell/view/vieweditor_win.cpp).
void InstallEditingPlatform();
