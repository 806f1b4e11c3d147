// Auto Define: the annotated devices of a view written as device files, one per release, into
// release trees under the program directory:
//
//   program directory \ release \ library \ category \ device ".dvc"   (every level shortened)
//
// Text objects are annotations: a keyword with a quoted value names the default library or
// category, a library, category, device or release region (the object's bounds), or an
// exclusion region ("Exclude", no value). Every other object that is neither a node nor a wire
// starts a device: alone, or with everything inside the device region around it.
#pragma once
#include <string>
#include <vector>

#include "ui/gfx/geometry.h"

class QvObject;
class QvView;

// What a run shows while it writes: the cancel window, and the beep of its failure report.
class AutoDefineUi {
public:
    virtual ~AutoDefineUi();
    virtual void OpenCancelWindow(QvView &view) = 0;
    // Lets waiting messages through; true once Cancel was pressed.
    virtual bool Cancelled() = 0;
    virtual void CloseCancelWindow() = 0;
    virtual void Beep() = 0;
};
AutoDefineUi &PlatformAutoDefineUi();
// Null puts back the platform's.
void SetAutoDefineUi(AutoDefineUi *ui);

// The whole run over the top level of the view; false after a failure was reported (the
// object at fault selected, a box owned by the view's window).
bool AutoDefineDevices(QvView &view);
// The view command's enabler: the privilege alone decides.
inline bool CanAutoDefine(const QvView &) { return true; }

// The annotation keywords, in the order they are tested.
extern const char *const kAnnotationKeywords[10];
enum AnnotationKind : int {
    kDefaultLibrary, kDefaultCategory, kLibraryRegion, kCategoryRegion, kDeviceRegion,
    kDefaultRelease, kIncludeRelease, kExcludeRelease, kReleaseRegion, kExclusionRegion,
    kNoAnnotation,
};
// The first keyword the text holds, ignoring case.
AnnotationKind ClassifyAnnotation(const std::string &text);

struct AutoDefineError {
    std::string message;
};

bool ContainsKeyword(const std::string &text, const std::string &keyword);
// The characters between the first two double quotes; throws AutoDefineError.
std::string ParseQuotedValue(const std::string &text);
// The directory without its trailing backslashes, one backslash, the name without leading and
// trailing ones.
std::string JoinPath(const std::string &directory, const std::string &name);
// Line breaks become blanks, and every run of blanks one blank.
std::string NormaliseName(const std::string &name);

struct NamedRegion {
    QvRect rect;
    std::string name;
};
using NamedRegionList = std::vector<NamedRegion>;

// Edges count as inside.
bool RectInside(const QvRect &r, const QvRect &region);
const NamedRegion *FindRegion(const NamedRegionList &list, const QvRect &r);
int CountRegions(const NamedRegionList &list, const QvRect &r);
