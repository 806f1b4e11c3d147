// The console's compile progress: the compile status box with an elapsed-time line.
#pragma once
#include <windows.h>

#include <memory>

#include "engine/compinfo.h"

class StatusBoxIF;

// The status box's lines behind the interface the progress lines drive.
class StatusBoxLines : public CompileStatusLines {
public:
    StatusBoxLines(HWND owner, const char *caption);
    ~StatusBoxLines() override;
    void SetItemText(int line, const std::string &text) override;
    bool GetItemText(int line, std::string &text) override;
    int GetItemCount() override;
    bool CancelPressed() override;
    void WaitForOk() override;
    void *GetWindowHandle() override;

private:
    std::unique_ptr<StatusBoxIF> box_;
};

namespace compinfo_detail {
// Holds the box so that it exists before the progress lines that use it.
struct BoxHolder {
    BoxHolder(HWND owner, const char *caption) : lines(owner, caption) {}
    StatusBoxLines lines;
};
}  // namespace compinfo_detail

class CompileInfoBox : private compinfo_detail::BoxHolder, public CompileInfoLines {
public:
    // Opens the box at once, owned by the window (null: the main window), and starts the timer.
    CompileInfoBox(QvConfig *config, DpuLink *link, const char *caption, HWND owner);
};
