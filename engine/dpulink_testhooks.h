// What tests of the server links may reach into; the console itself never calls these.
#pragma once

// How many call guards are open now.
int DpuCallDepthForTest();
// No guard open and no hourglass kept to restore.
void ResetDpuCallForTest();
