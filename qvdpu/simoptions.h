// What the stand-in server is told on its command line: the fault, timing and preload switches
// that tests and demos use. The switches are listed in qvdpu/README.md and at the top of
// qvdpu/main/qvdpu_win.cpp.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "qv/qverror.h"

// Make a call fail with `code` in its error word (devctl: as its result), `count` times
// (-1: every time).
struct SimFailRule {
    std::string call;
    QV_ERROR code = 0;
    int count = -1;
};

// End the process in the middle of the `nth` call of that name: the request was read, no reply
// goes back.
struct SimDieRule {
    std::string call;
    int nth = 1;
};

// Answer slowly: sleep before answering the call (every call when `call` is empty).
struct SimSlowRule {
    std::string call;
    uint32_t ms = 0;
};

// An engine that runs a program from the start, as if another console had compiled it.
struct SimPreload {
    uint32_t port = 0;
    std::string program;
};

// The scripted outcome of one diagnostics test.
struct SimTestScript {
    bool named = true;
    QV_ERROR result = 0;  // 0 passed, 38 canceled, 562 not applicable, other: failed
    bool hang = false;    // runs until stopped
};

// Busy periods in milliseconds.
struct SimTimes {
    uint32_t compile = 300;
    uint32_t decompile = 100;
    uint32_t start = 100;
    uint32_t preset = 100;
    uint32_t test = 300;
    uint32_t abort = 50;
};

// The simulated cinema processor behind devices 1 and 3, as it is found at start.
struct SimProcessorOptions {
    uint32_t port = 1;        // COM port of its processor module, 0 for none
    // Hung: the module answers nothing until a cold start makes it ready for an upgrade.
    enum Runs { Flash, Rom, RomMismatch, Failure, Hung } runs = Flash;
    uint8_t rom[2] = {1, 3};
    uint8_t flash[2] = {2, 1};
    uint8_t image[2] = {0, 0};  // the version programming writes; 0.0: the Flash's own
    uint8_t selfTest = 0;     // 0 passed, else the failure code
    std::string configuration;  // set: the processor runs this configuration
    bool configurationsMatch = true;
    bool presetsMatch = true;
    std::string settingsFile;  // an archive the processor holds as its settings
    int silentAfter = -1;      // stops answering after this many device calls (-1 never)
    int dropAfter = -1;        // the n-th status read while on line finds it gone (-1 never)
    uint32_t coldStartPolls = 3;  // the poll that finds the module cold-started
    uint32_t programStatus = 1;   // outcome of programming the Flash
    uint32_t programTimes = 0;    // of the first this many writes, 0 for every one; later ones succeed
};

struct SimOptions {
    uint8_t side = 0;  // 1 for the alternate server ("-DPUB")
    bool show = false;
    std::string logPath;
    std::vector<SimFailRule> fails;
    std::vector<SimDieRule> dies;
    std::vector<SimSlowRule> slows;
    std::vector<SimPreload> preloads;
    std::vector<uint32_t> lockedPorts;  // engines locked by someone else
    bool hardwareFailure = false;       // set after each start, once hwFailDelay has passed
    uint32_t hwFailDelay = 0;
    bool processorOnline = false;
    SimProcessorOptions processor;
    int16_t allMute = 0;
    int16_t engineSelect = 1;
    SimTimes times;
    QV_ERROR compileError = 0;  // reported by the engine at the end of each compile
    uint32_t compileErrorId = 0;
    std::vector<std::string> badAlgorithms{"not_an_algorithm"};  // refused with 257
    SimTestScript tests[8];
    std::string kernelText;  // given to every terminal session after its greeting
    std::vector<std::string> problems;  // switches that could not be used, for the log
};

// Reads one switch ("-name", "-name=value" or the same with "/"). A switch that cannot be used
// is recorded in `problems` and otherwise ignored: a server the console starts has no one to
// tell. "-script=FILE" reads one switch per line from a file (blank lines and # lines skipped).
void ParseSimSwitch(const std::string &arg, SimOptions *options);
void ParseSimArguments(const std::vector<std::string> &args, SimOptions *options);

// The port index of a port-table name ("loc1", "ALT2"); 0 when none matches.
uint32_t SimPortIndex(const std::string &name);

// The name of a port index as the console's port table writes it ("loc1"); "????" for others.
std::string SimPortName(uint32_t port);

// Turns \n, \r, \t, \a, \\ and \xHH into their characters.
std::string DecodeEscapes(const std::string &text);
