// The terminal window: the DSP kernel's text read from the server links on the poll timer,
// with time stamps and link prefixes, logged to a file on request; typed keys go to the
// kernel. At most one exists, an MDI child of the frame that the user cannot close.
#pragma once
#include <windows.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/termbuf.h"
#include "qv/facts.h"
#include "ui/mdi_win.h"
#include "ui/scroller_win.h"

class DpuLink;
struct TimerAction;

// What the terminal's commands are judged by: their rows in the console's command table, which
// the shell holds above the engine, so the frame that makes the window passes them.
struct TerminalCommandRules {
    bool (*enabled)(int id) = nullptr;  // whether the item of command `id` is enabled now
    bool (*mayRun)(int id) = nullptr;   // the handler's guard; it reports a refusal itself
};

class QvTerminalWindow : public ui::MdiChild, public TerminalHost {
public:
    // Both rules are required.
    QvTerminalWindow(ui::MdiFrame *frame, TerminalCommandRules rules);
    ~QvTerminalWindow() override;

    // Reads the kernel text of both links (also from waits of the compile and diagnostics).
    void ReadLinks();
    void AppendText(const char *text);
    // To the server's terminal output through the primary link; the call's error code (0
    // when it went out), never an exception.
    int32_t PutOutString(const char *text);
    void Clear();
    void LoadSettings();
    void InitLogging();

    bool CanClose() override;
    void EnableCommand(HMENU menu, UINT id) override;

    const TerminalText &Text() const { return text_; }
    bool Logging() const { return text_.log.logging(); }
    bool TimeStampOn() const { return text_.timeStamp; }
    bool AutoWrapOn() const { return autoWrap_; }

    // TerminalHost
    void Beep() override;
    void Cleared() override;

protected:
    const char *GetClassName() const override { return "QvTerminalWindow"; }
    void GetWindowClass(WNDCLASSEXA &wc) override;
    void SetupWindow() override;
    void CleanupWindow() override;

private:
    void Paint(HDC dc);
    void AdjustScroller();
    void UpdateCaret();
    void TakeFontMetrics();
    void MakeFont();
    void EvChar(char c);
    bool EvKeyDown(WPARAM key);
    void EvInitMenuPopup(HMENU menu, bool systemMenu);
    void Command(int id, std::function<void()> run);
    void EvMDIActivate(bool active);
    void CmLogToFile();
    void CmTextFont();
    void SaveSettings();
    void Leave();

    TerminalCommandRules rules_;
    TerminalText text_{this};
    std::unique_ptr<CharFifo> fifo_;
    ui::Scroller scroller_;
    DpuLink *primary_ = nullptr;
    DpuLink *secondary_ = nullptr;
    DpuLink *reading_ = nullptr;
    bool autoWrap_ = false;
    bool focus_ = true;
    int caretWidth_ = 2;
    TimerAction *pollAction_ = nullptr;
    int logToPrinter_ = 0;
};

// The terminal window that exists, or null.
QvTerminalWindow *GetTerminalWindow();
// The poll timer's action: 0 (the action goes) when no terminal window exists.
int32_t TerminalPollTimerAction(void *);
// A line of the user-activity journal, sent to the server while a terminal window exists.
void LogActivity(const char *text);
void TerminalStartup();
void TerminalCleanup();

// Selects one of the frame's menu bars (Terminal: the terminal's; None: no window active, the
// bar stays); the shell installs it.
using MenuBarSelector = void (*)(MenuBar bar);
void SetTerminalMenuBarSelector(MenuBarSelector selector);
