// The Control- and Edit-mode handlers, one each.
#pragma once

class ControlGestureHandler;
class EditMoveHandler;

ControlGestureHandler &GetControlGestureHandler();
EditMoveHandler &GetEditMoveHandler();
