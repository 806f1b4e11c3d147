// Helpers for driving the built programs from outside.
#pragma once
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "foundation/statusbar.h"  // the panes StatusPaneText reads
#include "tests/qv/scratch.h"  // ReadText, CountOf
#include "tests/support/boxwatch_win.h"
#include "tests/support/screenshot_win.h"
#include "tests/support/serverprocess_win.h"  // BinDir: where the built programs are
#include "tests/support/wait_win.h"

// A fresh directory under the Windows temp folder, removed with its files at the end.
struct ScratchDir {
    explicit ScratchDir(const char *tag);
    ~ScratchDir();
    // Copies a built program into the directory under a new name; returns its full path.
    std::string CopyProgram(const char *built, const char *as);
    // Writes a file of the directory; returns its full path.
    std::string WriteFile(const char *name, const std::string &text);
    // rt450.ini with the given [Orvel] lines; the server programs, pictures and devices are the
    // build's.
    std::string WriteIni(const std::string &orvelLines = "");
    // The sample views (mixer.qvw, channels.qvw, nested.qvw) made by the generator.
    bool WriteSamples();
    // The cinema edition's system configuration System\<name>.cfg and its factory settings
    // System\<name>.def, made by the generator, and the processor's port COM1 in rt450.ini.
    bool WriteSystemConfiguration(const char *name = "RT450");
    std::string path;  // with trailing backslash
};

class Process {
public:
    Process(const std::string &exe, const std::string &args, const std::string &dir);
    ~Process();
    Process(const Process &) = delete;
    Process &operator=(const Process &) = delete;
    bool ok() const { return info_.hProcess != nullptr; }
    // Why the start failed: the system's error code (0 once started).
    DWORD error() const { return error_; }
    DWORD pid() const { return info_.dwProcessId; }
    // Exit code, or STILL_ACTIVE after a time-out (the process is then killed).
    DWORD Wait(int ms);
    // A visible top-level window of the process of the given class.
    HWND WaitForWindow(const char *cls, int ms);
    // The first child window of the given class under `parent`, or null.
    static HWND FindChild(HWND parent, const char *cls);

private:
    PROCESS_INFORMATION info_{};
    HANDLE job_ = nullptr;
    DWORD error_ = 0;
};

// The active MDI child of a frame (its view window), or null.
HWND ActiveView(HWND frame);
// The frame's view windows, from one snapshot of its client's children: walking the z-order
// window by window skips a view that another view's activation moves meanwhile.
std::vector<HWND> ViewWindows(HWND frame);
// A window's caption.
std::string WindowText(HWND w);
// A text file's lines without their line ends (a call log, a journal); none when it is missing.
std::vector<std::string> FileLines(const std::string &file);

// The text of status pane `pane` of a frame's status bar (asked across processes).
std::string StatusPaneText(HWND frame, int pane);
// Waits until the pane shows `text`; false when it did not within `ms`.
bool WaitForStatus(HWND frame, int pane, const std::string &text, int ms);

// Waits for a started console's frame and for pane 1 to show `status` ("Ready"; the cinema
// edition says "Connected"); with `view`, takes the active view window as well. A failure
// names the step that failed and what the pane said.
testing::AssertionResult WaitUntilReady(Process &p, HWND *frame, HWND *view = nullptr, int ms = 30000,
                                        const char *status = "Ready");

// Input as a person gives it, through the system's input queue to the foreground window.
// Keys go down and up in the order given; Send then keeps a person's pace of `settleMs` before
// the next input (a press held before its release, a menu's time to open or close between
// keys); a caller that waits for what the input does passes 0.
INPUT Key(WORD vk, bool up);
// Waits until keys sent now reach `top`: it is the foreground window, its thread has taken the
// activation (its active window is `top`, the focus is `top` or inside it), no menu or move loop
// runs there, and the thread has answered. Activation, focus and the loops are the thread's
// own state, which it sets only when it handles what it was sent: the foreground alone is not
// enough. A failure says where keys would go instead.
testing::AssertionResult WaitForKeys(HWND top, int ms = 10000);
// Waits until the thread of `owner` runs a menu loop with a menu of its process shown, so that
// the next key is the loop's. A failure says what the thread does instead.
testing::AssertionResult WaitForMenuLoop(HWND owner, int ms = 10000);
void Send(std::vector<INPUT> inputs, int settleMs = 60);
// `key` pressed while `held` (Ctrl, Shift, Alt...) are down; they go up in the reverse order.
std::vector<INPUT> Chord(const std::vector<WORD> &held, WORD key);

// Every thread of a process held still while the object lives: what the program would do
// meanwhile (its timers' calls to the server among it) waits until it is let go, so a change
// made meanwhile falls between two of its steps.
class HeldProcess {
public:
    explicit HeldProcess(DWORD pid);
    ~HeldProcess();
    HeldProcess(const HeldProcess &) = delete;
    HeldProcess &operator=(const HeldProcess &) = delete;
    size_t held() const { return threads_.size(); }

private:
    std::vector<HANDLE> threads_;
};

// Closes the frame (when there is one) as a person leaving does, answering No to every box the
// close asks (the cinema edition asks about settings it never stored). `answering`, the case's
// answerer, is stopped first: two answerers race for a box. Returns the exit code, STILL_ACTIVE
// when the program did not end within `ms`; with `asked`, the boxes of the close.
DWORD CloseAnsweringNo(Process &p, HWND frame, BoxAnswerer *answering = nullptr,
                       std::vector<SeenBox> *asked = nullptr, int ms = 20000);
