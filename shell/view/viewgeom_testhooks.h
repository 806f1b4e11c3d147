// What tests may reach into here; the console itself never calls these.
#pragma once

// The zoom back to 100%, ZoomPercent read again on its next use.
void ResetZoomForTest();
