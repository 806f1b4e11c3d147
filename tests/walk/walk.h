// A seeded random walk of the whole console: plausible input for a bounded time, every box
// answered or escaped, the stand-in server killed, slowed, started with its faults and brought
// back now and then, and the checks a user would call failures.
#pragma once
#include <windows.h>

#include <cstdint>
#include <deque>
#include <random>
#include <string>
#include <vector>

#include "qv/facts.h"

// The walk's recent events, for the report of a failure.
class WalkLog {
public:
    void Add(const std::string &event);
    std::string Last() const;

private:
    std::deque<std::string> events_;
};

// Whether the console crashed: a debugger took it (Wine's starts on an unhandled fault and
// holds the process, its windows still there but dead) or its crash dialog is up. `why` says which.
bool ConsoleCrashed(HANDLE process, std::string *why);

// Finds the console's dialogs and message boxes and answers each, as a person would: the
// Log On box with an account's name and password, any other with one of its buttons. A crash
// is no box to answer: it stops the answering.
class BoxCloser {
public:
    BoxCloser(HANDLE process, WalkLog &log, std::mt19937 &random)
        : process_(process), pid_(GetProcessId(process)), log_(log), random_(random) {}
    void Attach(HANDLE process) { process_ = process, pid_ = GetProcessId(process); }
    // The account the next Log On box takes: its name and password.
    void SetLogOn(const std::string &name, const std::string &password) { name_ = name, password_ = password; }
    // How a box is answered: as a hasty user (Escape first, then any button), as an operator
    // who wants the operation to go through (Yes or OK; a box with neither, a progress box, is
    // left to end by itself), or as a user leaving (Yes or No to a question, else Cancel or OK).
    enum Mood { Hasty, Patient, Leaving };
    void SetMood(Mood mood) { mood_ = mood; }
    // Answers the boxes up now; false when one stayed up through every answer for `ms`, or at
    // once when the console crashed (`stuck` then says so).
    bool CloseAll(int ms, std::string *stuck);
    // One answer to one box, its `attempt`-th, for a caller that reads each box before it answers.
    void AnswerOnce(HWND box, int attempt) { Answer(box, attempt); }
    // True when the last Log On box was answered with OK.
    bool loggedOnAsked() const { return loggedOnAsked_; }
    void ClearLoggedOnAsked() { loggedOnAsked_ = false; }
    int answered() const { return answered_; }
    int filled() const { return filled_; }

private:
    void Answer(HWND box, int attempt);

    HANDLE process_;
    DWORD pid_;
    WalkLog &log_;
    std::mt19937 &random_;
    std::string name_, password_;
    Mood mood_ = Hasty;
    bool loggedOnAsked_ = false;
    int answered_ = 0, filled_ = 0;
};

// The lines of the stand-in's call log.
std::vector<std::string> ReadCallLog(const std::string &path);

// A command id of the console's menu bar, with whether it is enabled now.
struct MenuItemState {
    int id;
    bool enabled;
};

// Writes users.sec in `dir` with one account per level 0-4: "walk0".."walk4", password "pw0".."pw4".
bool WriteWalkUsers(const std::string &dir);
