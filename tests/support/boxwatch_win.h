// Answers the message boxes a test provokes, as a person would: finds the box of this
// process, reads its title and text, presses a button.
#pragma once
#include <windows.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/wait_win.h"  // PumpUntil

struct SeenBox {
    std::string title;
    std::string text;
    HWND owner = nullptr;
};

class BoxAnswerer {
public:
    // Presses `button` (IDOK, IDCANCEL, IDYES...) in every box that appears while it lives.
    // With a process id, watches that process's boxes instead of this one's. `ignored` is a
    // dialog the test answers itself; it is known before the first look, which may come at once.
    explicit BoxAnswerer(int button = IDOK, DWORD processId = 0, HWND ignored = nullptr);
    ~BoxAnswerer();
    // Stops answering. Two answerers alive at once race for each box, and one without the
    // box's button closes it (a Yes/No/Cancel box then answers Cancel).
    void Stop();

    std::vector<SeenBox> Seen();
    // Waits up to `ms` for at least `count` boxes.
    bool WaitFor(size_t count, int ms);

private:
    void Run();

    int button_;
    DWORD pid_;
    std::atomic<bool> stop_{false};
    HWND ignored_;
    std::mutex mu_;
    std::vector<SeenBox> seen_;
    std::thread thread_;
};

// The boxes seen, "[title: text] " each, for a failure's message.
std::string Boxes(const std::vector<SeenBox> &seen);

// Pumps this thread's messages for about `ms` milliseconds.
void PumpMessagesFor(int ms);
