// The hardware diagnostics: the server's tests run one by one on the primary link, with
// their names, descriptions, results and pass and fail counters. The run is a loop over a
// view of the dialog, so it runs against a simulated server in native tests.
#pragma once
#include <cstdint>
#include <string>

class DpuLink;

constexpr int kDiagnosticTests = 8;

enum DiagnosticBox : int { kAskYesNo, kAskRetryCancel, kTellRecompile };

// What the run needs of the dialog.
class DiagnosticsView {
public:
    virtual ~DiagnosticsView() = default;
    // Test n (1-8): its name on its check box ("" when the server has no such test).
    virtual void SetTestName(int n, const std::string &name) = 0;
    virtual void SetResult(int n, const std::string &text) = 0;
    virtual void SetPassCount(int n, uint32_t count) = 0;
    virtual void SetFailCount(int n, uint32_t count) = 0;
    virtual void SetDescription(int line, const std::string &text) = 0;
    virtual bool IsTestSelected(int n) = 0;
    virtual bool RepeatTests() = 0;
    virtual bool StopOnFailure() = 0;
    virtual void SetRunning(bool running) = 0;
    // Dispatches the waiting messages; the buttons' flags are then read and cleared.
    virtual void PumpMessages() = 0;
    virtual bool TakeStart() = 0;
    virtual bool TakeStop() = 0;
    virtual bool TakeDone() = 0;
    // Waits for the next message (between button reads while idle).
    virtual void WaitForInput() { PumpMessages(); }
    // The box's answer: kIdYes, kIdNo, kIdRetry, kIdCancel or kIdOk.
    virtual int Ask(DiagnosticBox kind, const std::string &text, const std::string &title) = 0;
    // Reads the links into the terminal window while a test runs, when there is one.
    virtual void ReadTerminal() {}
    virtual uint32_t TickCount() = 0;
};

// The whole command: from the names to Done, then the tests ended, the reminder to recompile
// and the engine unlocked.
void RunDiagnostics(DiagnosticsView &view, DpuLink *primary);

// The longest wait for the engine to become idle after the decompile.
constexpr uint32_t kDecompileWaitMs = 60000;

// [Orvel] DiagnosticSettings: bits 0-7 the test boxes, 0x100 all tests, 0x200 selected tests,
// 0x400 repeat, 0x800 stop on failure.
struct DiagnosticChoices {
    bool tests[kDiagnosticTests] = {};
    bool all = false;
    bool selected = false;
    bool repeat = false;
    bool stopOnFailure = false;
};
int32_t EncodeDiagnosticChoices(const DiagnosticChoices &c);
DiagnosticChoices DecodeDiagnosticChoices(int32_t bits);

// The result text of a finished test for its result code.
const char *DiagnosticResultText(uint32_t code);
