/*
 * Keeps the busy count, which an unmatched LeaveBusy cannot take below zero.
 */
#include "qv/busy.h"

namespace {
int g_depth = 0;
}  // namespace

bool IsBusy() { return g_depth > 0; }
int BusyDepth() { return g_depth; }

void EnterBusy() { ++g_depth; }
void LeaveBusy() {
    if (g_depth > 0)
        --g_depth;
}

BusyScope::BusyScope() { EnterBusy(); }
BusyScope::~BusyScope() { LeaveBusy(); }
