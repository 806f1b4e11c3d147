// The cinema edition's part of the program's start: its commands' windows, and the frame's
// start-up command that sets the no-save flag of the system configuration and connects it.
#pragma once

void InstallCinemaStart();
