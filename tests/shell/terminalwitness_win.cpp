/*
 * Runs the server and reaches it by two ways: the console's link, which the terminal window uses,
 * and a direct session that reads back what arrived. The constructor's steps build on one another
 * and stop at the first failure with ok_ still false, so the destructor must cope with a
 * half-built state.
 */
#include "tests/shell/terminalwitness_win.h"

#include "engine/dpulink.h"
#include "engine/terminal_win.h"
#include "qv/profile.h"
#include "shell/commands/command.h"

// The old setting is read before the body overwrites it; "\x01" means the key was absent.
TerminalWitness::TerminalWitness()
    : keptOpen_(ReadSharedIniText("Orvel", "qvdpu_open", "\x01")), server_("qvdpu.exe", "") {
    // The link finds the server started here and starts none of its own.
    WriteSharedIniString("Orvel", "qvdpu_open", "off");
    if (!server_.ok() || !server_.WaitRegistered())
        return;
    reader_ = std::make_unique<QvdpuRIFCS>(0, 11);
    QV_ERROR e = 0;
    session_ = reader_->tio_logon(&e);
    if (e != 0)
        return;
    ReadSession();  // the server's greeting
    OpenDpuLinksFrom("/loc1");
    if (!frame_.Create())
        return;
    OpenTerminal();
    ok_ = GetTerminalWindow() != nullptr;
}

TerminalWitness::~TerminalWitness() {
    // The terminal goes first because it was given a pointer to frame_; the server stops last,
    // after link and session are closed.
    CloseTerminal();
    frame_.Destroy();
    CloseDpuLinks();
    if (reader_) {
        QV_ERROR e = 0;
        reader_->tio_logoff(session_, &e);
        reader_.reset();
    }
    server_.Close();
    server_.Wait(10000);
    if (keptOpen_ == "\x01")
        DeleteSharedIniKey("Orvel", "qvdpu_open");
    else
        WriteSharedIniString("Orvel", "qvdpu_open", keptOpen_.c_str());
}

void TerminalWitness::OpenTerminal() {
    if (terminal_)
        return;
    terminal_ = std::make_unique<QvTerminalWindow>(&frame_, TerminalCommandRules{IsTerminalCommandEnabled,
                                                                                 MayRunTerminalCommand});
    // A window that could not be created is dropped, so a later call can try again.
    if (!frame_.CreateMdiChild(terminal_.get()))
        terminal_.reset();
}

void TerminalWitness::CloseTerminal() { terminal_.reset(); }

std::string TerminalWitness::ReadSession() {
    std::string all;
    char buf[512];
    QV_ERROR e = 0;
    // Reads until nothing is left or an error comes; bytes that arrive with an error are not
    // appended.
    for (uint32_t n; (n = reader_->tio_read(session_, buf, sizeof buf, &e)) > 0 && e == 0;)
        all.append(buf, n);
    return all;
}

std::vector<std::string> TerminalWitness::TakeLines() {
    std::vector<std::string> lines;
    if (!reader_)
        return lines;
    std::string text = ReadSession();
    for (size_t at = 0; at < text.size();) {
        // Searching from at + 1 skips the newline that opens the current piece: "a\nb\nc" gives
        // "a", "\nb" and "\nc".
        size_t next = text.find('\n', at + 1);
        if (next == std::string::npos)
            next = text.size();
        lines.push_back(text.substr(at, next - at));
        at = next;
    }
    return lines;
}
