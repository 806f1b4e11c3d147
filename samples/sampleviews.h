// The sample views: built from the object classes in code and written with the view-file
// writer, so they always match what the code reads and writes.
//   mixer.qvw     faders, knobs, buttons, meters, LEDs and text boxes bound to algorithms wired
//                 input -> equaliser -> mixer -> output
//   channels.qvw  a virtual set of four channels between an input and an output
//   nested.qvw    a block whose inside holds a password block and a program launcher
//   devsheet.qvw  devices annotated for Auto Define: default names, device, category, library,
//                 release and exclusion regions
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "document/parenthost.h"

class QvView;

struct SampleView {
    const char *fileName;
    std::unique_ptr<QvView> (*build)();
};
const std::vector<SampleView> &SampleViews();

std::unique_ptr<QvView> BuildMixerView();
std::unique_ptr<QvView> BuildChannelsView();
std::unique_ptr<QvView> BuildNestedView();
std::unique_ptr<QvView> BuildDeviceSheetView();

// The lock password of the nested view's password block.
extern const char kSamplePassword[];

// What a program without a shell offers blocks: no prompts, no windows, no inner nodes made.
class SampleParentHost : public QvParentHost {
public:
    bool CheckLockPassword(const std::string &, QvViewWindow *, int32_t) override { return false; }
    bool QueryLockPassword(std::string &, QvViewWindow *, int32_t) override { return false; }
    void ReportInsufficientPrivilege() override {}
    void OpenViewWindow(QvView &) override {}
    void RectifyNodes(QvView &, const RectifyNodeInfo &) override {}
    // The inside view's sink node of the kind with that channel number, as the console finds it.
    QvObject *FindInternalSinkNode(QvView &view, int32_t channel, bool control) override;
    // The lock password is stored scrambled, as the console stores it.
    void Scramble(std::string &bytes) override;
};

// The classes, pictures, fonts and styles the samples are built and read with, and their end.
void StartSampleClasses();
void StopSampleClasses();
// The same without the view class and its shell, for programs that set those up themselves.
void StartSampleObjectClasses();
void StopSampleObjectClasses();

// Writes every sample into the directory (which ends in a separator); false on a failure.
bool WriteSampleViews(const std::string &directory);
