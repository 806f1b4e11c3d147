/*
 * Each handler is built on its first request and then shared, so every caller works on the same
 * state.
 */
#include "shell/editor/editmodes.h"

#include "shell/editor/viewalin.h"
#include "shell/editor/viewgest.h"
#include "shell/editor/viewgrp.h"
#include "shell/editor/viewmove.h"

ControlGestureHandler &GetControlGestureHandler() {
    static ControlGestureHandler handler;
    return handler;
}

EditMoveHandler &GetEditMoveHandler() {
    static EditMoveHandler handler;
    return handler;
}
