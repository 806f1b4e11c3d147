// Writes the sample views into a directory:   samplegen DIRECTORY
// or the cinema edition's system files:       samplegen -cinema NAME DIRECTORY
#include <cstdio>
#include <cstring>
#include <string>

#include "document/qvwfile.h"
#include "samples/cinemafiles.h"
#include "samples/sampleviews.h"

namespace {

// The generator runs from scripts: a failure goes to the error stream, never into a box that
// would hold the script until someone answers it.
class StreamViewFileUi : public ViewFileUi {
public:
    void WaitCursor() override {}
    void RestoreCursor() override {}
    void OpenCancelWindow(const std::string &, const std::string &) override {}
    bool CancelWindowCancelled() override { return false; }
    void CloseCancelWindow() override {}
    void ShowFailure(const std::string &title, const std::string &text) override {
        std::fprintf(stderr, "samplegen: %s: %s\n", title.c_str(), text.c_str());
    }
};

}  // namespace

int main(int argc, char **argv) {
    const bool cinema = argc == 4 && std::strcmp(argv[1], "-cinema") == 0;
    if (argc != 2 && !cinema) {
        std::fprintf(stderr, "usage: samplegen DIRECTORY\n       samplegen -cinema NAME DIRECTORY\n");
        return 2;
    }
    std::string dir = argv[argc - 1];
    if (!dir.empty() && dir.back() != '/' && dir.back() != '\\')
        dir += '/';
    StreamViewFileUi ui;
    SetViewFileUi(&ui);
    StartSampleClasses();
    bool ok = cinema ? WriteCinemaSystemFiles(dir, argv[2]) : WriteSampleViews(dir);
    StopSampleClasses();
    SetViewFileUi(nullptr);
    if (!ok) {
        std::fprintf(stderr, "samplegen: the %s could not be written to %s\n",
                     cinema ? "cinema system files" : "sample views", dir.c_str());
        return 1;
    }
    return 0;
}
