// The sample device library: each device is one algorithm of the sample views (its block with
// its pins, and the controls bound to it), written through the device-file writer under its
// long names. The kept copy in samples/devices is what WriteSampleLibrary makes; the programs
// find it as "Devices" beside them.
#pragma once
#include <string>
#include <vector>

#include "devlib/devname.h"

struct SampleDevice {
    QvdevicePath names;     // long names
    const char *view;       // the sample view that holds the algorithm
    const char *algorithm;  // its algorithm string
};

const std::vector<SampleDevice> &SampleDevices();
// Writes every sample device under `root` (library, category and file named by ShortenName).
// The sample object classes must be started. False with the failing device's file name (or its
// algorithm, when the sample view has none such).
bool WriteSampleLibrary(const std::string &root, std::string *failed);
