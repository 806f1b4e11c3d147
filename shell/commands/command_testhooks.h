// What tests of the command table may reach into; the console itself never calls these.
#pragma once

// Told of each command a window is about to carry out, once the command's own tests let it
// run; the handler is skipped when it answers false. A test installs one to see which commands
// reach their handlers without running them; without one every command goes on.
using CommandProbe = bool (*)(int id);
void SetCommandProbe(CommandProbe probe);
