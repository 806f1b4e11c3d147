#include "tests/shell/viewwindowfixture_win.h"

#include <vector>

#include "document/cfgmgr.h"
#include "document/config.h"
#include "document/parenthost.h"
#include "engine/cfgdpu.h"
#include "foundation/settings.h"
#include "samples/sampleviews.h"
#include "shell/app/app_win.h"
#include "shell/app/install_win.h"
#include "shell/base/shellsettings.h"
#include "shell/frame/frame_win.h"
#include "shell/users/security.h"
#include "shell/users/user.h"
#include "shell/view/parenthost_win.h"
#include "shell/view/viewwindow_win.h"
#include "tests/support/linklessengine.h"
#include "tests/support/serverprocess_win.h"
#include "tests/support/wait_win.h"

namespace {

class TestApplication : public QvApplication {
public:
    TestApplication() : QvApplication(GetModuleHandleA(nullptr), nullptr, "", SW_SHOW) {}
    bool Init() { return InitInstance(); }
    void Term() { TermInstance(); }
};

TestApplication *g_app = nullptr;
ServerProcess *g_server = nullptr;
QvUser *g_designer = nullptr;
// The suite's engine layer: the stand-in's, or one without links when the views reach no engine.
QvConfigEngine *g_engine = nullptr;
LinklessEngine g_linkless;

std::string Directory(const char *folder) {
    char path[MAX_PATH];
    DWORD n = GetTempPathA(MAX_PATH, path);
    std::string dir = std::string(path, n) + folder + "\\";
    CreateDirectoryA(dir.c_str(), nullptr);
    return dir;
}

void CloseEveryView() {
    for (QvConfig *c : std::vector<QvConfig *>(GetConfigurations()))
        CloseConfiguration(c);
    PumpPending();  // the frame deletes the closed windows when its posted message comes
}

}  // namespace

std::string *ViewWindowFixture::dir = nullptr;

void ViewWindowFixture::StartFrame(const char *folder, bool standIn, const std::string &serverArgs) {
    Write(kMaximizeView, false);
    Write(kShowTerminalWindow, false);
    WriteIniBool("qvdpu_open", false);  // a suite that wants the stand-in starts it itself
    if (standIn) {
        g_server = new ServerProcess("qvdpu.exe", serverArgs);
        ASSERT_NE(g_server->WaitRegistered(), nullptr);
    }
    InstallShell();
    g_app = new TestApplication;
    ASSERT_TRUE(g_app->Init());
    ASSERT_TRUE(PumpUntil([] { return !GetFrameWindow()->IsStarting(); }));
    // The samples are written as the generator writes them, with no node layout of ours.
    static SampleParentHost samples;
    SetParentHost(&samples);
    dir = new std::string(Directory(folder));
    ASSERT_TRUE(WriteSampleViews(*dir));
    SetParentHost(&GetShellParentHost());
    g_engine = standIn ? static_cast<QvConfigEngine *>(&GetDpuConfigEngine()) : &g_linkless;
    SetConfigEngine(g_engine);
    g_designer = new QvUser("Designer", QvPassword("pw"), LevelSuperUser);
    SetCurrentUser(g_designer);
}

void ViewWindowFixture::TearDownTestSuite() {
    CloseEveryView();
    SetConfigEngine(nullptr);
    g_engine = nullptr;
    SetCurrentUser(GetStartupUser());
    g_app->Term();
    delete g_app;
    g_app = nullptr;
    delete g_server;
    g_server = nullptr;
}

void ViewWindowFixture::TearDown() {
    SetConfigEngine(g_engine);  // after a test that put in its own
    CloseEveryView();
    QvView::SetGlobalMode(MODE_GESTURE);
}

QvConfig *ViewWindowFixture::Open(const char *name) {
    QvConfig *c = OpenConfiguration((*dir + name).c_str());
    PumpPending();  // the new window's paint and what its creation posted
    return c;
}

HWND ViewWindowFixture::WindowOf(QvView *view) {
    auto *w = dynamic_cast<ViewWindowBase *>(view ? view->GetWindow() : nullptr);
    return w ? w->Win().Handle() : nullptr;
}

void ViewWindowFixture::Front(HWND h) {
    SendMessageA(GetFrameWindow()->Client(), WM_MDIACTIVATE, reinterpret_cast<WPARAM>(h), 0);
    SetFocus(h);
}

void ViewWindowFixture::Choose(HWND h, int id) {
    Front(h);
    PostMessageA(GetFrameWindow()->Handle(), WM_COMMAND, static_cast<WPARAM>(id), 0);
    PumpPending();
}
