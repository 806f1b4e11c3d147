// Drives a dialog of this process from another thread, as a person would: waits for it by its
// caption, reads its controls, clicks its buttons. The dialog's own thread keeps pumping, so
// the reads (sent messages) are answered there.
#pragma once
#include <windows.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include "tests/support/topwindows_win.h"
#include "tests/support/wait_win.h"

// A visible dialog of this process with the caption, or null after `ms`.
HWND WaitForDialog(const char *caption, int ms = 10000);
std::string ControlText(HWND dialog, int id);
bool ControlEnabled(HWND dialog, int id);
bool ButtonChecked(HWND dialog, int id);
// The button's command, as its click sends it.
void ClickButton(HWND dialog, int id);
// A click on the control itself (a radio button checks itself).
void ClickControl(HWND dialog, int id);
// Waits for the control to show the text.
bool WaitForText(HWND dialog, int id, const std::string &text, int ms = 10000);
// The text of the message box with the title, answered with `button`; empty when none came.
std::string AnswerBox(const char *title, int button, int ms = 10000);
// Types a path into the file dialog titled `title` (of any process) once it is up, and
// presses OK; false when none came within 20 seconds.
bool AnswerFileDialog(const char *title, const std::string &path);
// Types a path into the file dialog `d` (of another thread) once it has filled its controls,
// and presses OK; false when it never did. A box of the same title, without the file name box,
// is only pressed OK.
bool TypeFileName(HWND d, const std::string &path);

// Waits on another thread for this process's dialog of that caption and hands it to `act`.
class DialogDriver {
public:
    DialogDriver(const char *caption, std::function<void(HWND)> act)
        : thread_([this, caption = std::string(caption), act] {
              HWND w = nullptr;
              if (WaitUntil([&] { return stop_ || (w = TopWindowOf(GetCurrentProcessId(), "#32770", caption.c_str())); }) && w)
                  act(w);
          }) {}
    ~DialogDriver() {
        stop_ = true;
        thread_.join();
    }

private:
    std::atomic<bool> stop_{false};
    std::thread thread_;
};
