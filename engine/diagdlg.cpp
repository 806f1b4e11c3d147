#include "engine/diagdlg.h"
#include "engine/cfgdpu.h"

#include "engine/dpulink.h"
#include "engine/dpustub.h"
#include "qv/facts.h"
#include "qv/qverror.h"

namespace {

// Turns a non-zero result code into an exception, so the steps below can follow each other without
// checks; zero passes through.
void Raise(int32_t code) {
    if (code)
        QV_THROW(Qverror(code));
}

const char kConfirmText[] =
    "Hardware diagnostics must mute the audio and decompile your current sound engine "
    "configuration.  Are you sure you want to perform diagnostics now?";
const char kRecompileText[] =
    "Hardware diagnostics decompiled your sound engine configuration. You must recompile in "
    "order to pass audio.";

// The state of one command. Counters and flags live here rather than in the loops because they
// carry over from one Start to the next and across a retry.
class Run {
public:
    Run(DiagnosticsView &v, DpuLink *link) : view(v), primary(link) {}

    void Go() {
        for (;;) {
            try {
                Prepare();
                if (WaitAndTest())
                    break;
            } catch (const Qverror &e) {
                // The error may have come in the middle of a test, with the view still in its
                // running state.
                view.SetRunning(false);
                if (e.code == 0 || e.code == QVE_CANCELED)
                    break;
                std::string text =
                    "The following error was reported while attempting to perform hardware "
                    "diagnostics: " + LinkErrorText(e.code) + ".";
                if (view.Ask(kAskRetryCancel, text, "Diagnostics Problem") != kIdRetry)
                    break;
            }
        }
        End();
    }

private:
    void Prepare() {
        if (!primary)
            Raise(QVE_INTERFACE_DISABLED);
        if (primary->IsDead()) {
            // A dead link is reopened here, with leave to launch its server, which is how Retry in
            // the error box can recover a lost connection.
            if (!primary->Retry(1))
                Raise(QVE_INTERFACE_DISABLED);
            // Another server instance: it holds neither our lock nor our decompile.
            locked = false;
            begun = false;
        }
        QvdpuInfo names(256);
        Raise(DpuStub_info_get(primary, 4, &names));
        // Entries are numbered from 1 like the tests. A missing one gets an empty name, which the
        // dialog treats as no test. After a retry the results read "Untested" again, though the
        // counters keep their totals.
        for (int n = 1; n <= kDiagnosticTests; ++n) {
            bool found = false;
            std::string name = names.Get(static_cast<uint8_t>(n), &found);
            view.SetTestName(n, found ? name : "");
            view.SetResult(n, found ? "Untested" : "");
        }
        // The idle state again, now that the boxes carry names: it enables the named ones.
        view.SetRunning(false);
        QvdpuInfo description(256);
        Raise(DpuStub_info_get(primary, 8, &description));
        for (int line = 0; line < 2; ++line) {
            bool found = false;
            std::string text = description.Get(static_cast<uint8_t>(line), &found);
            if (found)
                view.SetDescription(line, text);
        }
    }

    // True when Done ended the command.
    bool WaitAndTest() {
        for (;;) {
            view.PumpMessages();
            // Done is taken before Start, so it wins when both were pressed.
            if (view.TakeDone())
                return true;
            if (!view.TakeStart()) {
                view.WaitForInput();
                continue;
            }
            bool any = false;
            for (int n = 1; n <= kDiagnosticTests; ++n)
                any = any || view.IsTestSelected(n);
            if (!any)
                continue;
            if (!confirmed) {
                configured = DpuIsEngineConfigured(primary) != 0;
                if (configured && view.Ask(kAskYesNo, kConfirmText, "Run Hardware Diagnostics?") != kIdYes)
                    return true;
                confirmed = true;
            }
            if (!locked) {
                int got = 0;
                Raise(DpuStub_info_get_Lock(primary, &got));
                // The call can succeed without granting the lock, so the answer is checked apart
                // from the result code.
                if (!got)
                    Raise(QVE_LOCK_FAILED);
                locked = true;
            }
            if (!begun) {
                // From here on the engine may hold no program, whatever fails next.
                decompiled = true;
                Raise(DpuStub_cc_decompile(primary, 0));
                // The configurations on this engine show it idle from now on, not at Done.
                EngineDecompiled(primary);
                WaitUntilIdle();
                Raise(DpuBeginTests(primary));
                begun = true;
            }
            RunTests();
            view.SetRunning(false);
        }
    }

    // Bounded, and Stop, Done or Escape end it (quietly, as a cancel).
    void WaitUntilIdle() {
        uint32_t start = view.TickCount();
        for (;;) {
            QvdpuInfo state(0);
            Raise(DpuStub_info_get(primary, 0, &state));
            // The engine counts as busy while 0x10 is set in status[1]. Once it clears, the error
            // field gives the outcome, and a non-zero one is raised.
            if (!(state.status[1] & 0x10)) {
                Raise(static_cast<int32_t>(state.error));
                return;
            }
            view.PumpMessages();
            if (view.TakeDone() || view.TakeStop())
                Raise(QVE_CANCELED);
            // An unsigned difference, so a wrap of the tick count during the wait does no harm.
            if (view.TickCount() - start >= kDecompileWaitMs)
                Raise(QVE_NOT_RESPONDING);
        }
    }

    // Runs the selected tests in number order, one at a time, and starts another round while
    // repeat is checked. The selection is read as each test's turn comes.
    void RunTests() {
        view.SetRunning(true);
        bool stop = false;
        bool stopPressed = false;
        do {
            for (int n = 1; n <= kDiagnosticTests && !stop; ++n) {
                if (!view.IsTestSelected(n))
                    continue;
                Raise(DpuRunTest(primary, static_cast<uint32_t>(n)));
                uint32_t stamp = view.TickCount();
                bool shown = false;
                for (;;) {
                    // Makes the result blink: "Testing" appears after about 500 ms, goes blank at
                    // about 1000 and returns at about 1500.
                    if (view.TickCount() - stamp >= 500) {
                        stamp = view.TickCount();
                        shown = !shown;
                        view.SetResult(n, shown ? "Testing" : "");
                    }
                    view.PumpMessages();
                    if (view.TakeStop()) {
                        // Stop only sends the request. Polling goes on until the server reports
                        // the test finished, so its result is still shown and counted by Finish.
                        DpuStopTest(primary);
                        stop = true;
                        stopPressed = true;
                    }
                    QvdpuInfo progress(0);
                    Raise(DpuStub_info_get(primary, 1, &progress));
                    // Either bit means the test is not finished; the error field is used only when
                    // both are clear.
                    if ((progress.status[1] & 0x40) || (progress.more & 0x01)) {
                        view.ReadTerminal();
                        continue;
                    }
                    Finish(n, progress.error, &stop);
                    break;
                }
            }
        } while (!stop && !stopPressed && view.RepeatTests());
    }

    // Records a finished test. A canceled test and one that was not applicable count as neither
    // pass nor failure. Setting stop ends the round and any repeat, after a cancel or, when the
    // user chose so, after a failure.
    void Finish(int n, uint32_t code, bool *stop) {
        view.SetResult(n, DiagnosticResultText(code));
        if (code == 0) {
            ++passes[n - 1];
        } else if (code == static_cast<uint32_t>(QVE_CANCELED)) {
            *stop = true;
        } else if (code != static_cast<uint32_t>(QVE_DGS_UNABLE)) {
            ++fails[n - 1];
            if (view.StopOnFailure())
                *stop = true;
        }
        // Both columns of a test that ran show a number: a blank would not say "none".
        view.SetPassCount(n, passes[n - 1]);
        view.SetFailCount(n, fails[n - 1]);
    }

    // Each step depends on what was reached. The reminder needs both flags, since without an
    // earlier configuration there is nothing to recompile. Unlocking comes last, so the lock is
    // still held while the reminder is on screen.
    void End() {
        if (begun)
            DpuEndTests(primary);
        if (decompiled && configured)
            view.Ask(kTellRecompile, kRecompileText, "You Must Recompile");
        if (locked)
            DpuUnlockEngine(primary);
    }

    DiagnosticsView &view;
    DpuLink *primary;
    bool locked = false;
    bool begun = false;
    bool decompiled = false;  // the decompile was sent
    bool confirmed = false;
    bool configured = false;
    uint32_t passes[kDiagnosticTests] = {};
    uint32_t fails[kDiagnosticTests] = {};
};

}  // namespace

void RunDiagnostics(DiagnosticsView &view, DpuLink *primary) { Run(view, primary).Go(); }

const char *DiagnosticResultText(uint32_t code) {
    if (code == 0)
        return "Passed";
    if (code == static_cast<uint32_t>(QVE_CANCELED))
        return "Canceled";
    if (code == static_cast<uint32_t>(QVE_DGS_UNABLE))
        return "Not applicable";
    return "Failed";
}

// Tests 1 and 3 with selected and repeat give 0x01 + 0x04 + 0x200 + 0x400 = 0x605.
int32_t EncodeDiagnosticChoices(const DiagnosticChoices &c) {
    int32_t bits = 0;
    for (int i = 0; i < kDiagnosticTests; ++i)
        if (c.tests[i])
            bits |= 1 << i;
    if (c.all)
        bits |= 0x100;
    if (c.selected)
        bits |= 0x200;
    if (c.repeat)
        bits |= 0x400;
    if (c.stopOnFailure)
        bits |= 0x800;
    return bits;
}

// Reverses the encoding and ignores bits above 0x800. For 0x100 it gives all tests, with the eight
// single boxes clear.
DiagnosticChoices DecodeDiagnosticChoices(int32_t bits) {
    DiagnosticChoices c;
    for (int i = 0; i < kDiagnosticTests; ++i)
        c.tests[i] = (bits >> i) & 1;
    c.all = bits & 0x100;
    c.selected = bits & 0x200;
    c.repeat = bits & 0x400;
    c.stopOnFailure = bits & 0x800;
    return c;
}
