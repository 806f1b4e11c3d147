/*
 * Hooks the gesture and edit handlers into their modes, then installs the group and align
 * commands. Both handlers are function statics, so the pointers given to SetModeHandler stay valid
 * after the install returns.
 */
#include "shell/editmodes.h"

#include "shell/modes.h"
#include "shell/viewalin.h"
#include "shell/viewgest.h"
#include "shell/viewgrp.h"
#include "shell/viewmove.h"

ControlGestureHandler &GetControlGestureHandler() {
    static ControlGestureHandler handler;
    return handler;
}

EditMoveHandler &GetEditMoveHandler() {
    static EditMoveHandler handler;
    return handler;
}

void InstallControlAndEditModes() {
    SetModeHandler(MODE_GESTURE, &GetControlGestureHandler());
    SetModeHandler(MODE_EDIT, &GetEditMoveHandler());
    InstallGroupCommands();
    InstallAlignCommands();
}
