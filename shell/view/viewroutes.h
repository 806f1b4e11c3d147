// Where the view window's commands of the engine layer, the cinema edition, the device tools
// and printing go: hooks installed once, with the view windows.
#pragma once

// The engine commands (Deactivate, Compile Results, Focus, Break Lock), the cinema commands
// with the cinema close rule, and the auto tools (Auto Define, Auto UpRev, Auto Number).
void InstallViewCommandRoutes();
// All of the above, printing and printer setup, and the device library's dialogs.
void InstallViewRoutes();
