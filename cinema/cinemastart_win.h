// The serial port dialog as the cinema edition's port chooser (CinemaPlugins::choosePort).
#pragma once
#include <windows.h>

#include <string>

class CinemaLink;

bool ChooseProcessorPort(HWND parent, CinemaLink *link, std::string *port);
