// The hardware diagnostics dialog and the frame's command that runs it.
#pragma once
#include <windows.h>

#include "engine/diagdlg.h"
#include "foundation/pmdialog_win.h"

// Serves as both the window and the view that the diagnostics run drives. Control stays with the
// run: it calls PumpMessages, the button handlers raise their flags during that call, and the Take
// methods then hand each flag over. The remaining view methods read or write the dialog's controls
// directly.
class QvDiagnosticsDialog : public QvPMDialog, public DiagnosticsView {
public:
    explicit QvDiagnosticsDialog(HWND parent);

    void CmCancel() override;
    bool IsTestSelected(int n) override;

    void SetTestName(int n, const std::string &name) override;
    void SetResult(int n, const std::string &text) override;
    void SetPassCount(int n, uint32_t count) override;
    void SetFailCount(int n, uint32_t count) override;
    void SetDescription(int line, const std::string &text) override;
    bool RepeatTests() override;
    bool StopOnFailure() override;
    void SetRunning(bool running) override;
    void PumpMessages() override { QvPMDialog::PumpMessages(); }
    bool TakeStart() override { return Take(&startPressed); }
    bool TakeStop() override { return Take(&stopPressed); }
    bool TakeDone() override { return Take(&donePressed); }
    void WaitForInput() override;
    int Ask(DiagnosticBox kind, const std::string &text, const std::string &title) override;
    void ReadTerminal() override;
    // Wraps after about 49.7 days, so callers should compare differences, not values.
    uint32_t TickCount() override { return GetTickCount(); }

protected:
    void SetupWindow() override;
    void CleanupWindow() override;

private:
    // Reading also clears, so a press is acted on once, and several presses between two reads
    // count as one. Plain ints are enough because the handlers run on the thread that pumps the
    // messages.
    static bool Take(int *flag) {
        bool v = *flag != 0;
        *flag = 0;
        return v;
    }
    bool Checked(int id) const;
    bool Named(int n) const;
    void EnableTestBoxes();

    int startPressed = 0;
    int stopPressed = 0;
    int donePressed = 0;
};

// Command 505: runs the diagnostics on the primary link with the poll timer slowed down.
void CmDiagnostics(HWND frame);
