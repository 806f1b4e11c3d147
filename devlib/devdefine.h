// The define dialog without its window: what its OK button does with the three names typed
// and the view to write, and how its failures read.
#pragma once
#include <string>

#include "devlib/devdialog.h"

class QvView;

// Checks the names, asks before creating a library or category directory and before replacing
// a device, writes the device file and deletes the category's "cache.dat". True when the file
// was written; otherwise false with the error (an empty message when the user said No).
bool DefineDeviceFile(const QvdeviceDescription &names, const QvView *view, DeviceQuestions &questions,
                      QvdeviceError *error);

// "The device could not be defined because " + message + ".", titled "Define Device Failed".
std::string DefineFailureText(const std::string &message);
extern const char kDefineFailureTitle[];
