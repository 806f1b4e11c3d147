// The program's entry and its application object.
#pragma once
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "ui/app_win.h"

// The allocation-failure handler: Retry lets the allocation be tried again, Cancel ends the
// process with exit code 0.
void HandleOutOfMemory();

// One step of the application's start-up or shutdown.
struct AppStep {
    const char *name;
    void (*run)();
};
// InitInstance runs the start-up steps in this order between the wait cursor and its
// restoration, TermInstance the shutdown steps; a step that throws ends the run there.
const std::vector<AppStep> &StartupSteps();
const std::vector<AppStep> &ShutdownSteps();

class QvApplication : public ui::Application {
public:
    QvApplication(HINSTANCE instance, HINSTANCE previous, const char *commandLine, int show);
    ~QvApplication() override;

    int ShowCommand() const { return show_; }
    // The command line the program was started with, without the program's name.
    const std::string &CommandLine() const { return commandLine_; }
    ui::Window *MainWindow() const { return main_.get(); }
    static QvApplication *Current();

    // Creates and shows the frame, maximised when MaximizeFrame says so.
    void InitMainWindow();
    void PlatformTermInstance();

protected:
    bool InitInstance() override;
    void TermInstance() override;

private:
    int show_;
    std::string commandLine_;
    std::unique_ptr<ui::Window> main_;
};

// WinMain's work: the out-of-memory handler, the edition, the installation (install_win.h),
// the application. Returns the exit code.
int RunOrvel(HINSTANCE instance, HINSTANCE previous, const char *commandLine, int show);
