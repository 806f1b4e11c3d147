// The handlers and enabled tests of the command rows that belong to the rooms above the
// command table: the view window's (shell/view/), the frame's (shell/frame/) and the
// application's About (shell/app/). Each is defined in its room; natively, where there are no
// windows, running a window one is a fault that names it (cmdhandlers_native.cpp).
#pragma once
#include "shell/commands/command.h"

// ---- The view window's (shell/view/) ----

// Save and Save As, through the window's prompts; a second Save while its dialog asks is ignored.
void CmSaveView(CommandContext &c, int id);
void CmPrintView(CommandContext &c, int id);
void CmPrinterSetup(CommandContext &c, int id);
// Window Properties, Prepare and Un-Prepare of a block's window.
void CmWindowPlacement(CommandContext &c, int id);
bool CanEditWindowPlacement(const CommandContext &c, int id);
// A row of the Zoom popup becomes every window's zoom.
void CmZoomRow(CommandContext &c, int id);
bool IsZoomRow(const CommandContext &c, int id);
// The system menu's Move and Size, and the focus to the next window.
bool IsViewMovable(const CommandContext &c, int id);
bool IsViewSizeable(const CommandContext &c, int id);
bool HasNextViewWindow(const CommandContext &c, int id);
// The frame's Save All: each view window's own Save, so an untitled view asks for its name.
void CmSaveAll(CommandContext &c, int id);

// ---- The frame's (shell/frame/) ----

void CmShowTerminal(CommandContext &c, int id);
void CmOpenAndCompile(CommandContext &c, int id);
void CmOpenAndActivate(CommandContext &c, int id);
void CmSwitch(CommandContext &c, int id);
void CmNew(CommandContext &c, int id);
void CmOpen(CommandContext &c, int id);
void CmOpenRecentFile(CommandContext &c, int id);
void CmSoundEngineOptions(CommandContext &c, int id);
void CmUserInterfaceOptions(CommandContext &c, int id);
void CmStartupOptions(CommandContext &c, int id);
void CmRepaint(CommandContext &c, int id);
void CmRunDiagnostics(CommandContext &c, int id);
void CmHelp(CommandContext &c, int id);
void CmPreferences(CommandContext &c, int id);
void CmStartConnect(CommandContext &c, int id);
void CmStartLoadViews(CommandContext &c, int id);
void CmStartReady(CommandContext &c, int id);
void CmStartSolvantic(CommandContext &c, int id);
void CmExit(CommandContext &c, int id);
// Cascade, Tile and Arrange Icons, which the platform's MDI client carries out.
void CmArrangeWindows(CommandContext &c, int id);

// ---- The application's (shell/app/) ----

void CmAbout(CommandContext &c, int id);
