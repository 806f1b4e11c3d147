#include "shell/app/app_win.h"

#include <exception>
#include <new>
#include <string>

#include "document/view.h"
#include "foundation/bitmap.h"
#include "foundation/blocklook.h"
#include "foundation/fonts.h"
#include "foundation/settings.h"
#include "foundation/shellhooks.h"
#include "qv/appctx_win.h"
#include "qv/edition.h"
#include "qv/msgbox_win.h"
#include "qv/qverror.h"
#include "shell/frame/frame_win.h"
#include "shell/app/modules_win.h"
#include "shell/users/passworddlg_win.h"
#include "shell/app/seams.h"
#include "shell/users/security.h"
#include "shell/users/user.h"
#include "shell/app/wintools_win.h"
#include "ui/cursor_win.h"
#include "ui/mdi_win.h"

namespace {

QvApplication *g_app = nullptr;

// The frame until the frame module brings its own: the class the rest of the system looks
// for, the product-line title, and the end of the message loop when it goes.
class BareFrame : public ui::MdiFrame {
public:
    explicit BareFrame(const char *title) {
        attr.title = title;
        On(WM_DESTROY, [](ui::Message &) {
            PostQuitMessage(0);
            return false;
        });
    }

protected:
    const char *GetClassName() const override { return "QvFrameWindow"; }
};

ui::Window *MakeBareFrame(const char *title) { return new BareFrame(title); }
MainWindowFactory g_factory = MakeBareFrame;

int ShellBox(void *owner, const char *text, const char *title, unsigned flags) {
    return ShellMessageBox(static_cast<HWND>(owner), text, title, flags);
}

void TuneStrings() {
    // The standard string type has no such settings: read, as the keys are, and not applied.
    ReadIniInt("szinitcap", 15);
    ReadIniInt("szmaxwaste", 15);
    ReadIniInt("szresizeinc", 16);
}

void MakeBitmapCache() { CreateBitmapCache(); }

// The view class needs the view shell, which comes with the editor modes; without it the
// views cannot exist yet, and the class is left alone.
bool g_viewClassReady = false;
void InitViewClass() {
    if (GetViewShell()) {
        QvView::InitClass();
        g_viewClassReady = true;
    }
}
void TermViewClass() {
    if (g_viewClassReady) {
        QvView::TermClass();
        g_viewClassReady = false;
    }
}
void InitMainWindowStep() {
    if (g_app)
        g_app->InitMainWindow();
}
void PlatformTermStep() {
    if (g_app)
        g_app->PlatformTermInstance();
}

}  // namespace

void SetMainWindowFactory(MainWindowFactory factory) { g_factory = factory ? factory : MakeBareFrame; }

void HandleOutOfMemory() {
    MessageBeep(MB_ICONEXCLAMATION);
    int r = ShowMessageBox(nullptr,
                           "This is serious.  Windows is out of memory.  Close some other applications and press "
                           "Retry or press Cancel to terminate application immediately.",
                           GetProductLineName(), MB_RETRYCANCEL | MB_ICONEXCLAMATION | MB_TASKMODAL);
    if (r != IDRETRY)
        std::exit(0);
}

void InstallShellSteps() {
    SetPrivilegeTest(HasPrivilege);
    SetHelpHandler(ShowHelp);
    SetMessageBoxHandler(ShellBox);
    InstallUserDialogs();
    InstallFrame();
    InstallEngineLayer();
    InstallDeviceLibrary();

    SetInitStep(InitStep::StringTuning, TuneStrings);
    SetInitStep(InitStep::CreateBitmapCache, MakeBitmapCache);
    SetInitStep(InitStep::InitFonts, InitFonts);
    SetInitStep(InitStep::StartSecurity, StartSecurity);
    SetInitStep(InitStep::InitBlockInfo, InitBlockInfo);
    SetInitStep(InitStep::InitViewClass, InitViewClass);
    SetInitStep(InitStep::PlatformInitInstance, InitMainWindowStep);
    SetInitStep(InitStep::RefreshCurrentUser, RefreshCurrentUser);

    SetTermStep(TermStep::StopSecurity, StopSecurity);
    SetTermStep(TermStep::TermViewClass, TermViewClass);
    SetTermStep(TermStep::ReleaseFonts, ReleaseFonts);
    SetTermStep(TermStep::ReleaseBlockInfo, ReleaseBlockInfo);
    SetTermStep(TermStep::DeleteBitmapCache, DeleteBitmapCache);
    SetTermStep(TermStep::PlatformTermInstance, PlatformTermStep);
}

QvApplication::QvApplication(HINSTANCE instance, HINSTANCE, const char *commandLine, int show)
    : show_(show), commandLine_(commandLine ? commandLine : "") {
    SetAppInstance(instance);
    g_app = this;
}

QvApplication::~QvApplication() {
    if (g_app == this)
        g_app = nullptr;
}

QvApplication *QvApplication::Current() { return g_app; }

bool QvApplication::InitInstance() {
    ui::ScopedCursor wait(ui::SystemCursor(IDC_WAIT));
    RunInitSteps();
    return main_ && main_->Handle();
}

void QvApplication::InitMainWindow() {
    if (ReadIniBool("MaximizeFrame", true))
        show_ = SW_SHOWMAXIMIZED;
    main_.reset(g_factory(GetProductLineName()));
    if (main_ && main_->Create()) {
        main_->Show(show_);
        main_->Update();
    }
}

void QvApplication::PlatformTermInstance() { main_.reset(); }

void QvApplication::TermInstance() {
    ui::ScopedCursor wait(ui::SystemCursor(IDC_WAIT));
    RunTermSteps();
}

int RunOrvel(HINSTANCE instance, HINSTANCE previous, const char *commandLine, int show) {
    std::set_new_handler(HandleOutOfMemory);
    if (GetEdition() == EditionUnknown) {
        MessageBoxA(nullptr, "The executable has been corrupted and cannot execute. Please reinstall the software.",
                    "Executable Corrupted", MB_OK | MB_ICONEXCLAMATION);
        return 1;
    }
    SetAppInstance(instance);
    std::string failure;
    try {
        InstallShellSteps();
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
