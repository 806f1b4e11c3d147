// The sample device library: a few libraries and categories of devices standing for the sound
// engine's algorithms, written through the device-file writer. The kept copy in
// samples/devices is what WriteSampleLibrary makes; the programs find it as "Devices".
#pragma once
#include <string>
#include <vector>

#include "devlib/devname.h"

struct SampleDevice {
    QvdevicePath names;  // long names
    std::string summary;  // the line under the block
};

const std::vector<SampleDevice> &SampleDevices();
// Writes every sample device under `root` (library, category and file named by ShortenName).
// False with the failing file's path when one could not be written.
bool WriteSampleLibrary(const std::string &root, std::string *failedFile);
