// The remove dialog without its window: what its Remove button does with the three names
// chosen, and how its failures read.
#pragma once
#include <string>

#include "devlib/devdialog.h"

// Asks, deletes the device file (after clearing its read-only attribute when the user agrees),
// the category's "cache.dat", and the category directory and then the library directory when
// they are left empty. True when the file was deleted; otherwise false with the error (an
// empty message when the user said No).
bool RemoveDeviceFile(const QvdeviceDescription &names, DeviceQuestions &questions, QvdeviceError *error);

// "The device could not be removed because " + message + ".", titled "Remove Device Failed".
std::string RemoveFailureText(const std::string &message);
extern const char kRemoveFailureTitle[];
