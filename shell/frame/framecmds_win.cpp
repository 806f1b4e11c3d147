// The frame's command handlers: each row of the frame's commands runs one of these, with the
// frame of the context, once the row has judged that it may run.
#include <windows.h>

#include "engine/diagdlg_win.h"
#include "shell/commands/cmdhandlers.h"
#include "shell/frame/frame_win.h"

void CmShowTerminal(CommandContext &c, int) { c.frame->CmShowTerminal(); }
void CmOpenAndCompile(CommandContext &c, int) { c.frame->CmOpenAndCompile(); }
void CmOpenAndActivate(CommandContext &c, int) { c.frame->CmOpenAndActivate(); }
void CmSwitch(CommandContext &c, int) { c.frame->CmSwitch(); }
void CmNew(CommandContext &c, int) { c.frame->CmNew(); }
void CmOpen(CommandContext &c, int) { c.frame->CmOpen(); }
void CmOpenRecentFile(CommandContext &c, int id) { c.frame->CmOpenRecentFile(id - CM_RECENT_FILE1); }
void CmSoundEngineOptions(CommandContext &c, int) { c.frame->CmSoundEngineOptions(); }
void CmUserInterfaceOptions(CommandContext &c, int) { c.frame->CmUserInterfaceOptions(); }
void CmStartupOptions(CommandContext &c, int) { c.frame->CmStartupOptions(); }
void CmRepaint(CommandContext &c, int) { c.frame->CmRepaint(); }
void CmRunDiagnostics(CommandContext &c, int) { CmDiagnostics(c.frame->Handle()); }
void CmHelp(CommandContext &c, int id) { c.frame->CmHelp(id); }
void CmPreferences(CommandContext &c, int) { c.frame->CmPreferences(); }
void CmStartConnect(CommandContext &c, int) { c.frame->CmStartConnect(); }
void CmStartLoadViews(CommandContext &c, int) { c.frame->CmStartLoadViews(); }
void CmStartReady(CommandContext &c, int) { c.frame->CmStartReady(); }
void CmStartSolvantic(CommandContext &c, int) { c.frame->CmStartSolvantic(); }
// Closing asks every window first (the frame's CanClose), after this command is done.
void CmExit(CommandContext &c, int) { PostMessageA(c.frame->Handle(), WM_CLOSE, 0, 0); }
void CmArrangeWindows(CommandContext &c, int id) { c.frame->ArrangeWindows(id); }
