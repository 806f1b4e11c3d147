// How the program's parts are joined, and where.
//
// What differs by platform is written twice: a `_win.cpp` and a `_native.cpp` half define the
// same functions, and each build compiles one of them. Nothing is chosen at run time for that.
//
// A native half gives the true answer where there is one (no key is held, no window is found,
// a program cannot be started; the screen and the fonts measure as the recording device
// context does) and otherwise fails by name with QvPreconditionFailed: it never reports work
// it did not do. It stays silent only where a native tool or test program needs the work to
// pass unseen, and says so beside it; these are all:
//   - feedback only: the wait cursors and pointer shapes (document/style, cinema/waitcur,
//     shell/editor/editorshell, engine/dpuport) and the beeps (engine/cfgcomp, engine/dpuport,
//     shell/base/beep, which a test hears through its listener);
//   - the view-file boxes (document/qvwfile): samplegen, helpgen, devgen, the benchmarks and
//     the fuzz targets load and save views, and a failure still comes back in the result;
//   - the poll timer (foundation/polltimer): it never fires; the tests tick by hand;
//   - the editor's scrolling and paint palette (shell/editor/editing, paintmode) and the
//     profiler's results (engine/profiler): the native editor and profiler tests reach them.
// What only tests need natively (the shell's menu bars and terminal) has no native half in the
// product: its recorders are in tests/support/.
//
// A runtime setter (Set*Ui, Set*Shell, Set*Host, ...) exists for two reasons only: a test has
// to script the seam, or the implementation lives in a layer above the one that asks for it
// (document/, engine/, devlib/, cinema/ and foundation/ declare interfaces the shell
// implements). Each seam has one interface and one setter. When nothing is set the seam is
// either the real implementation, or a QV_REQUIRE failure that names the missing setter; a
// default that answers nothing and does nothing would hide a missing line below.
//
// A room of the shell may also declare a function that a room above defines (the command
// handlers, the editor's ways to the view window): no setter, the linker joins them, and the
// room's CMakeLists.txt says so ("# defines for:"), which scripts/layout.sh checks.
//
// Every setter the program calls is called here, once, in this order, before the application
// object exists. A new setter gets its line here.
#include "shell/app/install_win.h"

#include "cinema/cfgcine_win.h"
#include "devlib/devdialog_win.h"
#include "devlib/devview.h"
#include "document/config.h"
#include "document/parenthost.h"
#include "document/view.h"
#include "engine/cfgcomp.h"
#include "engine/cfgdpu.h"
#include "engine/terminal_win.h"
#include "foundation/shellhooks.h"
#include "shell/base/wintools_win.h"
#include "shell/editor/editing.h"
#include "shell/editor/editorshell.h"
#include "shell/frame/frame_win.h"
#include "shell/frame/menu.h"
#include "shell/frame/menubar_win.h"
#include "shell/users/passworddlg_win.h"
#include "shell/users/security.h"
#include "shell/users/user.h"
#include "shell/view/configshell_win.h"
#include "shell/view/parenthost_win.h"
#include "shell/view/viewwin.h"
#include "shell/view/viewwindow_win.h"

namespace {

int ShellBox(void *owner, const char *text, const char *title, unsigned flags) {
    return ShellMessageBox(static_cast<HWND>(owner), text, title, flags);
}

}  // namespace

void InstallShell() {
    InstallCinemaCommands(&GetWinCinemaUi(), &GetWinCinemaPlatform());  // cinema commands' windows
    SetConfigCinema(&GetCinemaConfigHooks());                           // configurations: the cinema's check and title
    SetPrivilegeTest(HasPrivilege);                                     // privileges: the current user's
    SetHelpHandler(ShowHelp);                                           // help: the frame's help window
    SetMessageBoxHandler(ShellBox);                                     // boxes: the shell's message box
    SetUserDialogs(&GetWinUserDialogs());                               // users: log-on, password, accounts
    SetConfigShell(&GetFrameConfigShell());                             // configurations: the frame's windows
    SetViewWindowOps(&GetShellWindowOps());                             // placement: the view windows
    SetViewShell(&GetEditorShell());                                    // views: the editor shell
    SetDevicePasteMode(&GetDeviceMenuPaste());                          // device menus: into paste mode
    SetParentHost(&GetShellParentHost());                               // blocks: passwords, nested windows
    SetTerminalMenuBarSelector(SetMenuBar);                             // terminal: the frame's menu bars
    SetConfigEngine(&GetDpuConfigEngine());                             // engine: the server links
    SetStartupTest(FrameIsStarting);                                    // compile: the box closes during start-up
    SetDeviceMenuRefreshHook(RefreshMenusForDevices);                   // device library: the bars rebuilt
}
