// What tests may reach into here; the console itself never calls these.
#pragma once

// Whether the panes are complemented decided again at the next SetStatusText.
void ResetStatusComplementForTest();
