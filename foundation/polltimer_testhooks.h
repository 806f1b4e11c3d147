// What tests may reach into here; the console itself never calls these.
#pragma once

// Stops the timer, deletes every action and restores the initial periods.
void ResetPollTimerForTest();
