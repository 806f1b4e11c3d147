/*
 * Turns the three names of the define dialog and a view into a device file on disk. The names are
 * checked first; then the library directory, the category directory and the file are handled in
 * that order, and creating or replacing one needs a yes from the user. Each refusal or failure
 * leaves through Fail, and the category's header cache is deleted once the new file is written.
 */
#include "devlib/devdefine.h"

#include "document/qvwfile.h"
#include "qv/qvfs.h"
#include "resources/devlib_ids.h"

const char kDefineFailureTitle[] = "Define Device Failed";

namespace {

std::string Quoted(const std::string &text) { return "\"" + text + "\""; }

// Returns false so that a step can set the error and leave in one statement. An empty message
// stands for a No, which Report shows no box for.
bool Fail(QvdeviceError *error, std::string message, int focus) {
    *error = QvdeviceError{std::move(message), focus};
    return false;
}

}  // namespace

std::string DefineFailureText(const std::string &message) {
    return "The device could not be defined because " + message + ".";
}

bool DefineDeviceFile(const QvdeviceDescription &names, const QvView *view, DeviceQuestions &questions,
                      QvdeviceError *error) {
    if (!view)
        return Fail(error, "there is nothing to define", 0);
    // The first blank name ends the call before the disk is touched, and the focus goes to its
    // box.
    if (IsBlankDeviceName(names.library))
        return Fail(error, "you did not specify a library", IDC_DEVICE_LIBRARY);
    if (IsBlankDeviceName(names.category))
        return Fail(error, "you did not specify a category", IDC_DEVICE_CATEGORY);
    if (IsBlankDeviceName(names.device))
        return Fail(error, "you did not specify a device name", IDC_DEVICE_NAME);

    const QvdevicePath path = LongPathOf(names);
    const std::string library = MakeLibraryDirectory(path);
    if (!DirectoryExists(library)) {
        if (!questions.Ask("Create Library?", "The library " + Quoted(names.library) +
                                                  " does not currently exist. Do you want to create it now?"))
            return Fail(error, "", 0);
        if (!MakeDirectory(library))
            return Fail(error, "the library could not be created", 0);
        // Learnt only once the directory exists, so a refused or failed creation adds no name to
        // the dictionary.
        LearnLibraryName(names.library);
    }
    // The category lies inside the library, so its directory can be made only after the library's.
    // A No from here on leaves a library created above in place.
    const std::string category = MakeCategoryDirectory(path);
    if (!DirectoryExists(category)) {
        if (!questions.Ask("Create Category?", "The category " + Quoted(names.category) +
                                                   " does not currently exist in the library " +
                                                   Quoted(names.library) + ". Do you want to create it now?"))
            return Fail(error, "", 0);
        if (!MakeDirectory(category))
            return Fail(error, "the category could not be created", 0);
        LearnCategoryName(names.category);
    }
    const std::string file = MakeDeviceFilePath(path);
    bool replacing = false;
    if (FileExists(file)) {
        if (!questions.Ask("Replace Device?", "The device " + Quoted(names.device) +
                                                  " already exists. Do you want to replace it with the current "
                                                  "selection?"))
            return Fail(error, "", 0);
        replacing = true;
    }
    if (!SaveViewFileWithInfo(file, view, names.device, names.category, names.library)) {
        std::string message =
            "an error occured while attempting to write the device file.  You are possibly out of disk space";
        if (replacing)
            message += " or the existing device file is write protected";
        return Fail(error, message, 0);
    }
    // Must follow the write: a cache rebuilt before it would lack the new header.
    DeleteCategoryCache(names);
    return true;
}
