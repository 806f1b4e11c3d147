// The port table that names the server links, the start of a local DSP server, the request
// to close it at the end, and the factory that builds a link's client over the right
// transport. The parts that need the window system go through DpuPlatform, so the rules run
// in native tests with a platform of the test's own.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "qv/sport.h"

class QvdpuClient;

enum DpuPortKind : int { kPortNone = 0, kPortCom = 1, kPortNet = 2, kPortLocal = 3 };

constexpr int kDpuPortCount = 51;

// The row whose name, followed by ':', occurs in name + ':' at its first or second character,
// any case. Throws Qverror 40 ("bad connection specification: " + name) when none does.
int FindPortIndex(const std::string &name);
int ValidatePortName(const std::string &name);

// Row accessors; an index outside 0-50 reads row 0.
std::string GetPortName(int index);
int GetPortKindAt(int index);
int GetPortAlternate(int index);
int GetPortUnit(int index);
int GetPortCount();
// By link name (through FindPortIndex).
int GetPortKind(const std::string &name);
int GetPortAlternate(const std::string &name);
int GetPortUnit(const std::string &name);
// The text after the first colon; Qverror 40 "No Host Specified" when there is none.
std::string GetPortHost(const std::string &name);

// The server program a local port starts: "qvdpu.exe", or "qvdpub.exe -DPUB" for the
// alternate ports; empty for every other kind.
std::string DpuServerCommand(const std::string &name);

// What the window system does for the links.
class DpuPlatform {
public:
    virtual ~DpuPlatform();
    // Starts a program from [Directories] exepath; false (after a box) when it did not start.
    virtual bool RunServer(const std::string &command) = 0;
    // Waits a few seconds at most, pumping messages, until a server window of the side is
    // registered.
    virtual void AwaitServer(uint8_t side) = 0;
    // Sleeps until a message arrives or ms have passed, whichever is first; dispatches nothing.
    virtual void AwaitMessage(uint32_t ms) = 0;
    virtual QvdpuClient *NewLocalClient(uint8_t side, uint32_t portIndex) = 0;
    // A serial client that owns its port, with both time-outs set.
    virtual QvdpuClient *NewSerialClient(const std::string &name, QvsPort::IdleHook hook,
                                         uint32_t timeoutMs) = 0;
    // Class names of the top-level windows, the excluded window left out.
    virtual std::vector<std::string> TopLevelClasses(void *excluded) = 0;
    struct ServerWindow {
        bool found = false;
        bool enabled = false;
        std::string title;
    };
    // The registered main window of a side's server.
    virtual ServerWindow FindServerWindow(uint8_t side) = 0;
    virtual void CloseServerWindow(uint8_t side) = 0;
    // A box with an exclamation icon and no owner.
    virtual void ShowWarning(const std::string &text) = 0;
    virtual uint32_t TickCount() = 0;
    virtual void Beep() = 0;
    // Puts up the wait cursor; returns the cursor it replaced.
    virtual void *ShowWaitCursor() = 0;
    virtual void RestoreCursor(void *previous) = 0;
    // The application's command line.
    virtual std::string CommandLine() = 0;
};

// The build's own platform; SetDpuPlatform(nullptr) goes back to it.
DpuPlatform &GetDpuPlatform();
void SetDpuPlatform(DpuPlatform *platform);
DpuPlatform &BuiltInDpuPlatform();

// Starts the server for a local port and waits for it to register; throws Qverror 16 when
// the program could not be started. Other kinds start nothing.
void StartDpuServer(const std::string &name);

// Asks the server of a local port to close unless [QVDPU] AutoClose is off or a window of a
// client program of the server (a console or one of the server's own clients) still exists.
void AutoCloseDpuServer(void *excluded, const std::string &name);

// The client of a new link: null for the kind-0 row, a serial client for com ports, a
// shared-memory client for local ports; net ports throw Qverror 40.
QvdpuClient *CreateDpuClient(const std::string &kindName, const std::string &portName,
                             QvsPort::IdleHook hook);
