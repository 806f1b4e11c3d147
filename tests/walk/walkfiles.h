// The walk's file events, as a user makes them through the file dialogs: views saved under new
// names and read back, untitled ones included; device files opened and saved; damaged and
// read-only files opened or saved over, which the console must refuse with a box and leave as
// they were; the cinema edition's settings files, and its System files read back after saves.
#pragma once
#include <windows.h>

#include <functional>
#include <random>
#include <string>

#include "qv/facts.h"
#include "tests/walk/walk.h"

// What a file event needs of its walk.
struct FileWalk {
    HANDLE process;
    HWND frame;
    Edition edition;
    WalkLog &log;
    BoxCloser &boxes;
    std::mt19937 &random;
    std::string dir;  // the walk's folder, with its trailing backslash
    // A user with every right logs on.
    std::function<void()> prepare;
    // Whether a view file reads back; `why` says why not.
    std::function<bool(const std::string &path, const std::string &when, std::string *why)> readsBack;
    std::function<bool(std::string *)> alive;
    // Whether the console's bar enables the command now, as its menu shows it.
    std::function<bool(int)> enabled;
};

// One file event; false with `why` set when the console lost or damaged a file, kept quiet about
// one it could not use, or failed.
bool FileEvent(FileWalk &walk, std::string *why);
