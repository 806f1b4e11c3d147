// The main frame: an MDI frame with its client and the status bar along its bottom edge,
// the application's commands, the start-up command chain it posts itself once it is shown,
// and the shutdown protocol of its CanClose. A menu command the frame does not carry goes on to
// the focused view window or terminal window (else the active MDI child), which is also asked
// to enable its items when a popup opens; a command nobody carries is dropped without a word.
#pragma once
#include <windows.h>

#include <memory>
#include <string>

#include "foundation/statusbar_win.h"
#include "shell/base/heldclose_win.h"
#include "shell/commands/command.h"
#include "ui/mdi_win.h"

class QvTerminalWindow;

// The id the client gives the first entry of its window list.
constexpr UINT kFirstMdiChildId = kFirstWindowListId;

class QvFrameWindow : public ui::MdiFrame {
public:
    QvFrameWindow(HWND parent, const char *title);
    ~QvFrameWindow() override;

    bool Create() override;
    // Paints the frame at once and posts the first start-up command.
    virtual void StartUp();
    bool CanClose() override;
    void EnableCommand(HMENU menu, UINT id) override;

    bool IsClosing() const { return closing_ != 0; }
    bool IsStarting() const { return starting_ != 0; }
    QvStatusBar *StatusBar() const { return statusBar_.get(); }
    // Whether the active child is maximised; without one, MaximizeView.
    bool IsViewMaximized() const;
    // Creates the child (maximised when the active one is or it asks for it) and paints it.
    ui::MdiChild *CreateMDIChild(ui::MdiChild *child);
    void ShowHelpKeyword(const char *keyword);
    static std::string GetProgramDirectory();

    // The moment a frame's command is judged against: the user, the start-up, the recent files.
    CommandContext CommandContextNow();

    // The frame's commands, run by their rows (shell/frame/framecmds_win.cpp) once judged.
    void CmShowTerminal();
    void CmRepaint();
    void CmOpenAndCompile();
    void CmOpenAndActivate();
    void CmSwitch();
    void CmNew();
    void CmOpen();
    void CmOpenRecentFile(int n);
    void CmSoundEngineOptions();
    void CmUserInterfaceOptions();
    void CmStartupOptions();
    void CmPreferences();
    void CmHelp(int id);
    void CmStartConnect();
    void CmStartLoadViews();
    void CmStartReady();
    void CmStartSolvantic();
    void ArrangeWindows(int id);

protected:
    const char *GetClassName() const override { return "QvFrameWindow"; }
    void GetWindowClass(WNDCLASSEXA &wc) override;
    void SetupWindow() override;
    void LayoutChildren(int cw, int ch) override;
    virtual void EvActivateApp(bool active);

private:
    void AddMessages();
    // The window a command the frame does not carry goes to: the focused window in the client
    // (a view window or the terminal), else the active MDI child; null when there is none.
    HWND CommandTarget() const;
    bool RouteCommand(ui::Message &m);
    // Enables menu item `item` by the row of command `id`: the item's own id, or for the
    // frame's own system menu its row id (FrameSystemCommand).
    void EnableItem(HMENU menu, UINT item, int id);
    // A file from the browser of the view dialogs; empty when cancelled.
    std::string AskViewFile(const char *title, bool withDevices);
    bool RealizePalette();

    int closing_ = 0;
    int starting_ = 1;
    HeldClose heldClose_;
    std::unique_ptr<QvStatusBar> statusBar_;
    int helpUsed_ = 0;
    std::unique_ptr<QvTerminalWindow> terminal_;
};

// The frame while it exists, else null.
QvFrameWindow *GetFrameWindow();
// Whether the frame exists and its start-up chain runs: the compile's test for closing its status
// box by itself.
bool FrameIsStarting();
// Help at a keyword through the frame's help, while the frame exists; nothing before it. The
// shell's help handler (foundation's ShowHelpTopic), which the dialogs call.
void ShowHelp(const char *keyword);
