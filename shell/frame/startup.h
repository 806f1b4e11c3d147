// What the frame's start-up commands decide, apart from the windows: which views the
// console opens at start (the command line, the remembered views or the initial views of the
// settings, else one untitled view), and what the cinema edition's command line names.
#pragma once
#include <string>

// The configuration-list operations the start-up rules use.
class StartupViews {
public:
    virtual ~StartupViews() = default;
    // True when the view file opened (or was open already).
    virtual bool Open(const std::string &file) = 0;
    // Open, then compile or activate it when it opened; true when it opened.
    virtual bool OpenAndCompile(const std::string &file) = 0;
    virtual bool OpenAndActivate(const std::string &file) = 0;
    virtual void NewUntitled() = 0;
    // Whether the file lies on a removable drive.
    virtual bool IsOnRemovableDrive(const std::string &file) = 0;
};

// Reopens AutoLoad1, AutoLoad2, ... up to the first missing or empty key, skipping files on
// removable drives; returns the number opened.
int RestoreAutoLoadViews(StartupViews &views);

// Words split at blanks, a quoted name with its blanks one word (SplitCommandLine): "/restore" or "-restore" (any case) reopens the remembered
// views, other switches are passed over (the server links read them), every other word is
// a view file to open. Returns the number of views opened.
int ParseCommandLine(const std::string &commandLine, StartupViews &views);

// The rule of the start-up command "Loading Views...": the views of the command line; when it
// opens none, the first of RestoreViews, CompileInitialView, ActivateInitialView and
// LoadInitialView that applies; when none applies, one untitled view.
void LoadStartupViews(const std::string &commandLine, StartupViews &views);

// The cinema edition's command line: "/ns" or "-ns" (any case) turns the no-save switch on, a
// word that names a server link is passed over, and any other word names the configuration
// (the last one wins).
struct SolvanticCommandLine {
    std::string name;
    bool noSave = false;
};
using LinkSwitchTest = bool (*)(const std::string &word);
SolvanticCommandLine ParseSolvanticCommandLine(const std::string &commandLine, const std::string &defaultName,
                                               LinkSwitchTest isLinkSwitch);
// A word of "/" or "-" followed by a port name of the port table (with an optional ":host").
bool IsLinkSwitch(const std::string &word);
