/*
 * Opens every *.qvw file of a directory in turn, auto defines the devices of its view and closes
 * it, then shows one message with the count or the first error. The directory comes from a
 * replaceable question.
 */
#include "devlib/autoall.h"

#include "devlib/autodef.h"
#include "devlib/devview.h"
#include "document/cfgmgr.h"
#include "document/config.h"
#include "qv/qvfs.h"

namespace {

bool (*g_ask)(std::string *) = nullptr;

struct AllError {
    std::string message;
};

// The first failure throws and ends the run, so later files are not tried. A directory without
// matches returns 0, which is reported as success.
int DefineEvery(const std::string &directory) {
    int processed = 0;
    QvfsIterator files(directory, "*.qvw");
    while (files.Next()) {
        const std::string path = files.GetPath();
        QvConfig *config = OpenConfiguration(path.c_str());
        if (!config)
            throw AllError{"view file load failed on " + path};
        QvView *view = config->GetView();
        if (!view)
            throw AllError{"unexpected null view pointer on " + path};
        if (!AutoDefineDevices(*view))
            throw AllError{"Device auto define failed on " + path};
        config->CloseWindow();
        // Counted only after the define succeeded and the window was closed.
        ++processed;
    }
    return processed;
}

void ReportError(const std::string &message) {
    GetDevlibUi().ShowMessage(nullptr, "Auto Define All Error",
                              "The following error occurred while auto defining all devices: " + message + ".", true);
}

}  // namespace

// Passing null brings back AskSourceDirectory.
void SetSourceDirectoryQuestion(bool (*ask)(std::string *)) { g_ask = ask; }

void AutoDefineAllIn(const std::string &directory) {
    try {
        int processed = DefineEvery(directory);
        GetDevlibUi().ShowMessage(nullptr, "Auto Define All Ok",
                                  std::to_string(processed) + " files were successfully processed.", true);
    } catch (const AllError &e) {
        ReportError(e.message);
    }
}

void AutoDefineAll() {
    std::string directory;
    // A false answer is reported as an error, and no file is opened.
    if (!(g_ask ? g_ask(&directory) : AskSourceDirectory(&directory))) {
        ReportError("no source directory was selected");
        return;
    }
    AutoDefineAllIn(directory);
}
