/*
 * The returned texts are string literals, so callers never free them.
 */
#include "shell/app/splash.h"

const char *GetReleaseText() { return "Release 1.0d"; }
const char *GetRightsText() { return "Copyright (c) the console's makers. All rights reserved."; }
const char *GetBuildDate() { return "Jan 27 1998  15:29:20"; }
