// The compile's progress interface: where the steps write their progress, ask whether the
// user cancelled and leave their final lines. The base is a silent sink that never cancels;
// CompileInfoBox (compinfo_win.h) shows everything in the compile status box.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

class QvConfig;
class DpuLink;

class CompileInfo {
public:
    CompileInfo(QvConfig *config, DpuLink *link) : config(config), link(link) {}
    virtual ~CompileInfo();

    virtual void SetItemText(int line, const std::string &text) {}
    // False when the line is empty or missing.
    virtual bool GetItemText(int line, std::string &text) { return false; }
    virtual void SetStepText(const std::string &text) {}
    virtual void SetDetailText(const std::string &text) {}
    virtual void SetLastItemText(const std::string &text) {}
    virtual void SetNoteText(const std::string &text) {}
    virtual int GetEngineItemCount() { return 0; }
    virtual int GetItemCount() { return 0; }
    virtual bool IsCanceled() { return false; }
    virtual void WaitForOk() {}
    // The window the compile's boxes belong to (an HWND), or null.
    virtual void *GetWindowHandle() { return nullptr; }

    QvConfig *config;
    DpuLink *link;
    int locked = 0;   // the engine granted the lock
    int allMute = 0;  // the all-mute parameter is above 0 after the start
};

// The elapsed-time line, refreshed at most once a second. Tick arithmetic wraps with the
// 32-bit tick count.
class CompileTimer {
public:
    using TickSource = std::function<uint32_t()>;
    explicit CompileTimer(TickSource ticks);
    // True with "Elapsed time: M min S sec" once a second or more has passed since the last
    // report.
    bool Update(std::string &text);

private:
    TickSource ticks_;
    uint32_t start_;
    uint32_t lastReport_;
};

// A status box's lines as CompileInfoBox drives them; the Windows box implements it.
class CompileStatusLines {
public:
    virtual ~CompileStatusLines();
    virtual void SetItemText(int line, const std::string &text) = 0;
    virtual bool GetItemText(int line, std::string &text) = 0;
    virtual int GetItemCount() = 0;
    // Dispatches the waiting messages; true once for each press of Cancel.
    virtual bool CancelPressed() = 0;
    virtual void WaitForOk() = 0;
    virtual void *GetWindowHandle() = 0;
};

// The line mapping of the status box: 0 step, 1 detail, the last line the elapsed time, the
// one before it the note; the engine's progress entries on the lines before the note.
class CompileInfoLines : public CompileInfo {
public:
    CompileInfoLines(QvConfig *config, DpuLink *link, CompileStatusLines &lines, CompileTimer::TickSource ticks);

    void SetItemText(int line, const std::string &text) override;
    bool GetItemText(int line, std::string &text) override;
    void SetStepText(const std::string &text) override;
    void SetDetailText(const std::string &text) override;
    void SetLastItemText(const std::string &text) override;
    void SetNoteText(const std::string &text) override;
    int GetEngineItemCount() override;
    int GetItemCount() override;
    bool IsCanceled() override;
    void WaitForOk() override;
    void *GetWindowHandle() override;

private:
    CompileStatusLines &lines_;
    CompileTimer timer_;
};
