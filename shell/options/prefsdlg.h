// The processor-module test console ("Preferences", frame command CM_PREFERENCES): each button makes one
// device-control call on the primary server link and writes the raw outcome into the status
// line; Connect-O-Rama connects and disconnects the first open configuration until one of
// them fails or the dialog goes. What needs no window lives here; the dialog is prefsdlg_win.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "resources/cinema_ids.h"

class CinemaLink;

struct TestConsoleFields {
    std::string diskFile = "DiskFile";  // IDC_PREFS_DISK_FILE, the host file
    std::string zelkFile = "ZelkFile";  // IDC_PREFS_ZELK_FILE, the file on the module
    std::string port = "com1";          // IDC_PREFS_PORT
};
extern const char *const kTestConsoleInitialStatus;  // "......."

// What an operation asks of its window.
struct TestConsoleUi {
    // Writes the status line and repaints it at once (before a transfer's call).
    std::function<void(const std::string &)> showStatusNow;
    // The error box of a failed call ("Error", OK only, owned by the dialog).
    std::function<void(int32_t code)> showError;
};

// True for the ids of the one-call buttons.
bool IsTestConsoleOperation(int id);
// Runs one button's call; returns the text for the status line.
std::string RunTestConsoleOperation(CinemaLink *link, int id, const TestConsoleFields &fields,
                                    const TestConsoleUi &ui);

// What Connect-O-Rama needs of a configuration.
class ConnectCycleTarget {
public:
    virtual ~ConnectCycleTarget();
    virtual bool ConnectToProcessor() = 0;
    virtual bool DisconnectFromProcessor() = 0;
};

struct ConnectCycleHooks {
    // Lets messages through for the time; false when the loop must stop (its dialog goes).
    std::function<bool(uint32_t ms)> wait;
    std::function<void(const std::string &)> showStatus;
};

constexpr uint32_t kConnectCycleWaitMs = 2000;

// Connect, wait, disconnect, wait, "cycle #n", until a connect or a disconnect fails or a wait
// is told to stop. Returns the number of cycles completed.
int RunConnectCycles(ConnectCycleTarget &target, const ConnectCycleHooks &hooks);

extern const char *const kNoConfigurationText;
