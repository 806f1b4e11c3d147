/*
 * Passes the install request straight on to InstallViewCommandRoutes.
 */
#include "shell/viewroutes.h"

void InstallViewRoutes() { InstallViewCommandRoutes(); }
