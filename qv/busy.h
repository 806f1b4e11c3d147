// The console is busy while something of its own pumps messages inside something else: a
// modal box or dialog, a progress dialog, a file or print dialog, a wait that dispatches the
// queue. What arrives then (a command posted or chosen, a close, a timer's box) arrives inside
// another operation: the commands' judgement refuses what must not nest, the closes of the
// frame and the view windows wait for the end (the shell's HeldClose), and so do the timer's
// boxes.
//
// One process-wide count on the user-interface thread, entered by scopes, so nesting and
// exceptions leave it right.
#pragma once

bool IsBusy();
int BusyDepth();

class BusyScope {
public:
    BusyScope();
    ~BusyScope();
    BusyScope(const BusyScope &) = delete;
    BusyScope &operator=(const BusyScope &) = delete;
};

// For what is busy for a lifetime that no scope spans (a modeless progress dialog).
void EnterBusy();
void LeaveBusy();
