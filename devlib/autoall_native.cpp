// Without windows there is no one to ask.
#include "devlib/autoall.h"

bool AskSourceDirectory(std::string *) { return false; }
