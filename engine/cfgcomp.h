// The compile: thirteen steps that turn a configuration into a running program in engine A,
// through the configuration's progress interface. Any failure ends in "Compile failed
// because:" with the reason, engine A idle and the lock released; the lines the progress
// interface shows at the end stay in the configuration as its compile results.
#pragma once
#include <cstdint>
#include <string>

class CompileInfo;
class QvConfig;

// Raises Qverror 38 when the progress interface says the user cancelled.
void CheckCompileCancel(CompileInfo &info);

// True when engine A ends compiled. A compile asked for while one runs is refused (false).
bool RunCompileSteps(QvConfig &config, CompileInfo &info);
// Waits while the engine is busy after a long operation; raises the engine's error (marking
// the algorithm it names) or 38 when cancelled. With mayAbort a cancel asks the engine to
// abort its compile. Once cancelled, the wait gives the engine kCancelGraceMs to stop.
void WaitForEngine(QvConfig &config, CompileInfo &info, bool mayAbort);
constexpr uint32_t kCancelGraceMs = 10000;
// The wait asks the engine how it is doing at most this often, the rate of the engine poll.
constexpr uint32_t kEngineAskMs = 100;

bool HasCompileResults(const QvConfig &config);

// The console's compile command: the status box "Compiling Configuration", kept until OK
// unless a compile during start-up succeeded. And the box "Compile Results" with the last
// compile's lines. Both need the platform's boxes (none natively).
void CompileConfig(QvConfig &config);
void ShowCompileResults(QvConfig &config);

// What the compile asks of the platform around it: the message beeps and letting the terminal
// window read the links while the engine works (natively neither exists).
enum CompileBeepType : uint32_t { BeepOk = 0, BeepAsterisk = 0x40, BeepQuestion = 0x20 };
void CompileBeep(CompileBeepType type);
void ReadTerminalDuringCompile();

// Whether the main window's start-up chain is still running, which only the shell knows. No
// test set means no shell, and so no start-up chain.
using StartupTest = bool (*)();
void SetStartupTest(StartupTest test);
bool IsStartupRunning();
