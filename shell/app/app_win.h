// The program's entry and its application object.
#pragma once
#include <windows.h>

#include <memory>
#include <string>

#include "ui/app_win.h"

// The allocation-failure handler: Retry lets the allocation be tried again, Cancel ends the
// process with exit code 0.
void HandleOutOfMemory();

// Makes the main window (not yet created) with the given title; the frame module installs
// its own, the default is a bare frame of the class "QvFrameWindow".
using MainWindowFactory = ui::Window *(*)(const char *title);
void SetMainWindowFactory(MainWindowFactory factory);

class QvApplication : public ui::Application {
public:
    QvApplication(HINSTANCE instance, HINSTANCE previous, const char *commandLine, int show);
    ~QvApplication() override;

    int ShowCommand() const { return show_; }
    // The command line the program was started with, without the program's name.
    const std::string &CommandLine() const { return commandLine_; }
    ui::Window *MainWindow() const { return main_.get(); }
    static QvApplication *Current();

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

// Installs the shell's own start-up and shutdown steps and its hooks into the lower layers.
void InstallShellSteps();

// WinMain's work: the out-of-memory handler, the edition, the application. Returns the exit code.
int RunOrvel(HINSTANCE instance, HINSTANCE previous, const char *commandLine, int show);
