/*
 * Removes a device file from the library tree after checking the names and asking the user. Each
 * check that fails ends the removal through Fail, with a message and the control to focus. After
 * the deletion the category cache goes too, and then directories left empty.
 */
#include "devlib/devremove.h"

#include "qv/qvfile.h"
#include "qv/qvfs.h"
#include "resources/devlib_ids.h"

const char kRemoveFailureTitle[] = "Remove Device Failed";

namespace {

// Returns false so that callers can report and leave in one statement. An empty message means the
// user answered no; focus 0 names no control.
bool Fail(QvdeviceError *error, std::string message, int focus) {
    *error = QvdeviceError{std::move(message), focus};
    return false;
}

}  // namespace

// The message has to be a clause without a full stop, such as "no device is selected".
std::string RemoveFailureText(const std::string &message) {
    return "The device could not be removed because " + message + ".";
}

bool RemoveDeviceFile(const QvdeviceDescription &names, DeviceQuestions &questions, QvdeviceError *error) {
    if (IsBlankDeviceName(names.library))
        return Fail(error, "no library is selected", IDC_DEVICE_LIBRARY);
    if (IsBlankDeviceName(names.category))
        return Fail(error, "no category is selected", IDC_DEVICE_CATEGORY);
    if (IsBlankDeviceName(names.device))
        return Fail(error, "no device is selected", IDC_DEVICE_NAME);
    if (!questions.Ask("Remove Device?", "Are you sure you want to remove \"" + names.category + " " + names.device +
                                             "\" from the \"" + names.library +
                                             "\" library? This will permanently erase the device file from the "
                                             "disk."))
        return Fail(error, "", 0);

    // These are long names; MakeDeviceFilePath shortens each one to reach the file on disk.
    const QvdevicePath path = LongPathOf(names);
    const std::string file = MakeDeviceFilePath(path);
    if (!FileExists(file))
        return Fail(error, "the device file " + file + " does not exist", 0);
    if (!IsFileWritable(file)) {
        if (!questions.Ask("Device Write Protected",
                           "The device file " + file + " is write protected. Do you want to delete it anyway?"))
            return Fail(error, "", 0);
        if (!MakeFileWritable(file))
            return Fail(error, "an attempt to make the device file " + file + "writeable failed", 0);
    }
    if (!QvFile::RemoveFile(file))
        return Fail(error, "the device file " + file + " could not be deleted", 0);
    // The cache file lies in the category directory, so it has to go before that directory can
    // count as empty. The library directory is tried only once the category is gone, and a
    // directory that stays does not make the removal fail.
    DeleteCategoryCache(names);
    if (RemoveEmptyDirectory(MakeCategoryDirectory(path)))
        RemoveEmptyDirectory(MakeLibraryDirectory(path));
    return true;
}
