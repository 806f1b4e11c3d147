/*
 * Hands the choice to the serial port dialog, with false as its last argument.
 */
#include "cinema/cinemastart_win.h"

#include "cinema/serialsv_win.h"

bool ChooseProcessorPort(HWND parent, CinemaLink *link, std::string *port) {
    return RunSerialPortDialog(parent, link, port, false);
}
