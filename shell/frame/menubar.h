// The frame's menu bars as the platform-free rooms ask for them.
#pragma once

// Rebuilds the frame's bars for the current user's privileges, keeping the kind shown; nothing
// happens before the frame exists. The native build has no bars (menubar_native.h).
void RebuildMenuBars();
