/*
 * Brings the program up, runs it and takes it down. RunOrvel checks the edition, installs the
 * shell's seams, then builds one QvApplication and calls Run on it. InitInstance and TermInstance
 * each walk a fixed table of steps; a step is a plain function without arguments, so those that
 * need the application reach it through g_app. The frame is made and deleted inside these tables,
 * so main_ is null before PlatformInitInstance and again after PlatformTermInstance.
 */
#include "shell/app/app_win.h"

#include <exception>
#include <new>
#include <string>

#include "devlib/devview.h"
#include "document/cfgmgr.h"
#include "document/objtypes.h"
#include "document/style.h"
#include "document/view.h"
#include "engine/dpustub.h"
#include "engine/terminal_win.h"
#include "foundation/bitmap.h"
#include "foundation/blocklook.h"
#include "foundation/fonts.h"
#include "foundation/settings.h"
#include "foundation/shellhooks.h"
#include "qv/appctx_win.h"
#include "qv/edition.h"
#include "qv/msgbox_win.h"
#include "qv/qverror.h"
#include "shell/app/install_win.h"
#include "shell/app/splash_win.h"
#include "shell/base/shellsettings.h"
#include "shell/base/wintools_win.h"
#include "shell/frame/frame_win.h"
#include "shell/frame/menubar_win.h"
#include "shell/users/passworddlg_win.h"
#include "shell/users/security.h"
#include "shell/users/user.h"
#include "shell/view/configshell_win.h"
#include "shell/view/viewwindow_win.h"
#include "ui/cursor_win.h"

namespace {

// Set by the constructor and cleared by the destructor. CreateMainWindow and DeleteMainWindow
// dereference it, so both step tables need a live QvApplication.
QvApplication *g_app = nullptr;

// The standard string type has no tuning operations to hand the values to.
void ReadStringTuningKeys() {
    Read(kSzInitCap);
    Read(kSzMaxWaste);
    Read(kSzResizeInc);
}

void MakeBitmapCache() { CreateBitmapCache(); }
void CreateMainWindow() { g_app->InitMainWindow(); }
void DeleteMainWindow() { g_app->PlatformTermInstance(); }

// Paints the frame and posts the first command of its start-up chain; a frame that could not
// be created has none.
void StartFrame() {
    QvFrameWindow *frame = GetFrameWindow();
    if (frame && frame->Handle())
        frame->StartUp();
}

}  // namespace

// Steps return nothing, so only an exception stops the sequence. FrameStartUp has to follow
// PlatformInitInstance, because StartFrame does nothing until the frame has a handle.
const std::vector<AppStep> &StartupSteps() {
    static const std::vector<AppStep> steps = {
        {"StringTuning", ReadStringTuningKeys},
        {"CreateBitmapCache", MakeBitmapCache},
        // The standard controls need nothing enabled before the splash.
        {"ShowSplash", ShowSplash},
        {"DpuStubStartup", DpuStubStartup},
        {"InitFonts", InitFonts},
        {"StartSecurity", StartSecurity},
        {"InitBlockInfo", InitBlockInfo},
        {"InitConfigManager", InitConfigManager},  // recent files
        {"InitViewClass", QvView::InitClass},
        {"RegisterObjectTypes", RegisterObjectTypes},
        {"InitStyleTable", InitStyleTable},
        {"CreateEmptyMenuBar", CreateEmptyMenuBar},
        {"TerminalStartup", TerminalStartup},
        {"CloseSplash", CloseSplash},
        {"PlatformInitInstance", CreateMainWindow},
        {"FrameStartUp", StartFrame},
        {"RefreshCurrentUser", RefreshCurrentUser},
    };
    return steps;
}

// Not the start-up order reversed: security starts sixth but stops second, and the main window
// outlives the menu bars, styles and bitmap cache.
const std::vector<AppStep> &ShutdownSteps() {
    static const std::vector<AppStep> steps = {
        {"TerminalCleanup", TerminalCleanup},
        {"StopSecurity", StopSecurity},
        {"UnregisterObjectTypes", UnregisterObjectTypes},
        {"TermViewClass", QvView::TermClass},
        {"TermConfigManager", TermConfigManager},  // stores the recent files, deletes the configurations
        // The device library's cached devices and menus, while the fonts, styles and bitmaps
        // they use still exist.
        {"DeleteDeviceLibrary", DeleteDeviceLibraryObjects},
        {"ReleaseFonts", ReleaseFonts},
        {"ReleaseBlockInfo", ReleaseBlockInfo},
        {"DestroyMenuBars", DestroyMenuBars},
        {"TermStyleTable", TermStyleTable},
        {"DeleteBitmapCache", DeleteBitmapCache},
        {"PlatformTermInstance", DeleteMainWindow},
        {"DpuStubCloseLinks", DpuStubCloseLinks},  // server links close last
    };
    return steps;
}

void HandleOutOfMemory() {
    MessageBeep(MB_ICONEXCLAMATION);
    int r = ShowMessageBox(nullptr,
                           "This is serious.  Windows is out of memory.  Close some other applications and press "
                           "Retry or press Cancel to terminate application immediately.",
                           GetProductLineName(), MB_RETRYCANCEL | MB_ICONEXCLAMATION | MB_TASKMODAL);
    // Returning makes operator new try again, so the box comes back until memory is found or the
    // answer is not Retry. A box that cannot be shown returns 0 and so ends the process too.
    if (r != IDRETRY)
        std::exit(0);
}

QvApplication::QvApplication(HINSTANCE instance, HINSTANCE, const char *commandLine, int show)
    : show_(show), commandLine_(commandLine ? commandLine : "") {
    // The previous-instance handle is ignored, as Win32 passes null for it. A null command line
    // has become an empty string by now, since std::string cannot be built from null.
    SetAppInstance(instance);
    SetAppCommandLine(commandLine_);
    g_app = this;
}

QvApplication::~QvApplication() {
    // A later application object may have taken over g_app; its registration must survive the end
    // of this one.
    if (g_app == this)
        g_app = nullptr;
}

QvApplication *QvApplication::Current() { return g_app; }

bool QvApplication::InitInstance() {
    ui::ScopedCursor wait(ui::SystemCursor(IDC_WAIT));
    for (const AppStep &step : StartupSteps())
        step.run();
    // Tests the handle as well as the pointer: InitMainWindow leaves main_ set even when Create
    // fails, and the remaining steps still run then.
    return main_ && main_->Handle();
}

void QvApplication::InitMainWindow() {
    // The setting replaces the caller's show command for good: started with SW_SHOWNORMAL (1),
    // ShowCommand() answers SW_SHOWMAXIMIZED (3) afterwards.
    if (Read(kMaximizeFrame))
        show_ = SW_SHOWMAXIMIZED;
    main_ = std::make_unique<QvFrameWindow>(nullptr, GetProductLineName());
    if (main_->Create()) {
        main_->Show(show_);
        main_->Update();
    }
}

void QvApplication::PlatformTermInstance() { main_.reset(); }

void QvApplication::TermInstance() {
    ui::ScopedCursor wait(ui::SystemCursor(IDC_WAIT));
    for (const AppStep &step : ShutdownSteps())
        step.run();
}

int RunOrvel(HINSTANCE instance, HINSTANCE previous, const char *commandLine, int show) {
    std::set_new_handler(HandleOutOfMemory);
    if (GetEdition() == EditionUnknown) {
        MessageBoxA(nullptr, "The executable has been corrupted and cannot execute. Please reinstall the software.",
                    "Executable Corrupted", MB_OK | MB_ICONEXCLAMATION);
        return 1;
    }
    SetAppInstance(instance);
    // Declared outside the try block so that the box below appears after unwinding, when the
    // application object is already destroyed and g_app is null again.
    std::string failure;
    try {
        InstallShell();
        QvApplication app(instance, previous, commandLine, show);
        app.Run();
        return 0;
    } catch (const std::exception &x) {
        failure = x.what();
    } catch (...) {
        failure = DescribeUnknownException();
    }
    std::string text = "The program has to end because of an error: " + failure;
    InvokeMessageBox(nullptr, MB_OK | MB_ICONSTOP | MB_TASKMODAL, GetProductLineName(), text.c_str());
    return 1;
}
