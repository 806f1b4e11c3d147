// The Control- and Edit-mode handlers and the grouping and align commands, put in place.
#pragma once

class ControlGestureHandler;
class EditMoveHandler;

void InstallControlAndEditModes();
ControlGestureHandler &GetControlGestureHandler();
EditMoveHandler &GetEditMoveHandler();
