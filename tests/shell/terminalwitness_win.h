// What reaches the DSP server's terminal output, seen from outside: the stand-in server in a
// process of its own, the console's link to it, the terminal window in a frame of its own, and
// a terminal session of the server's from which the texts sent to it are read back.
#pragma once
#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "qv/rpcdpu.h"
#include "tests/support/serverprocess_win.h"
#include "ui/mdi_win.h"

class QvTerminalWindow;

class TerminalWitness {
public:
    // Starts the server, opens the link and the terminal window; ok() tells whether it could.
    TerminalWitness();
    ~TerminalWitness();
    TerminalWitness(const TerminalWitness &) = delete;
    TerminalWitness &operator=(const TerminalWitness &) = delete;

    bool ok() const { return ok_; }
    void OpenTerminal();
    void CloseTerminal();
    // The texts the server's terminal received since the last call, split before each newline.
    std::vector<std::string> TakeLines();

private:
    std::string ReadSession();

    std::string keptOpen_;
    ServerProcess server_;
    std::unique_ptr<QvdpuRIFCS> reader_;
    uint32_t session_ = 0;
    ui::MdiFrame frame_;
    std::unique_ptr<QvTerminalWindow> terminal_;
    bool ok_ = false;
};
