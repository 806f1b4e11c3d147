// What tests may reach into here; the console itself never calls these.
#pragma once

// How many hourglass scopes are alive now.
int CinemaWaitCursorDepthForTest();
