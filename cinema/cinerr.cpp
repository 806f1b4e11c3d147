/*
 * Gives the message-text failure its out-of-line destructor, defined once here.
 */
#include "cinema/cinerr.h"

CinemaFailureText::~CinemaFailureText() = default;
