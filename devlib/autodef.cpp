/*
 * Turns the annotated objects of a view into ".dvc" files in two passes. The first sorts each
 * object into a default, a region list or the list of candidates; the second takes the candidates
 * one device at a time, works out its releases, library, category and name, and saves a copy. The
 * scan has to finish first, since a region may come later in the view than the objects it covers.
 * The view's selection carries the device between the steps: grouping fills it, the copy and the
 * notes read it. A failure is thrown as AutoDefineError and caught once in AutoDefineDevices;
 * files written before it stay.
 */
#include "devlib/autodef.h"

#include <algorithm>
#include <map>
#include <memory>

#include "devlib/devdialog.h"
#include "devlib/devname.h"
#include "devlib/devview.h"
#include "document/qvwfile.h"
#include "document/view.h"
#include "foundation/statusbar.h"
#include "qv/profile.h"
#include "qv/qvfs.h"

namespace {

// Not owned: whoever sets it keeps it alive until it is replaced. Ui() looks it up on each call,
// so a change during a run would send the close to a different object than the open.
AutoDefineUi *g_ui = nullptr;

AutoDefineUi &Ui() { return g_ui ? *g_ui : PlatformAutoDefineUi(); }

// ASCII letters only, whatever the locale; other bytes pass unchanged.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The message is set into the middle of a sentence that adds its own period, so it has neither a
// capital nor a full stop.
[[noreturn]] void Stop(const std::string &message) { throw AutoDefineError{message}; }

// Keeps the order of first mention, which is also the order in which the releases are written.
void AddOnce(std::vector<std::string> &list, const std::string &name) {
    if (std::find(list.begin(), list.end(), name) == list.end())
        list.push_back(name);
}

// Everything one run collects from the annotations.
struct Annotations {
    std::string defaultLibrary, defaultCategory;
    std::vector<std::string> defaultReleases;
    NamedRegionList libraries, categories, devices, includeReleases, excludeReleases, releases, exclusions;
    // Borrowed from the view, in view order. The list shrinks as devices are formed.
    ObjectList candidates;
};

class Run {
public:
    explicit Run(QvView &view) : view_(view) {}

    void Scan();
    void FormDevices();
    int written = 0;
    // Set before each step that can throw, so that the failure report can select the object at
    // fault.
    QvObject *current = nullptr;
    // Devices or files left out, each with the objects of its device.
    std::vector<std::string> notes;
    // Collected apart from the selection, which is cleared for the next device.
    ObjectList noted;

private:
    void FormDevice(QvObject *candidate);
    std::vector<std::string> ReleasesOf(const QvRect &r) const;
    std::string OneName(const NamedRegionList &list, const QvRect &r, std::string name, const char *multiple,
                        const char *none) const;
    void Write(const QvView &device, const std::vector<std::string> &releases, const std::string &library,
               const std::string &category, const std::string &name);
    void Note(const std::string &text);

    QvView &view_;
    Annotations a_;
    // The files of this run, by lower-case path, with the device each was written for.
    std::map<std::string, std::string> files_;
};

void Run::Scan() {
    for (const auto &owned : view_.Objects()) {
        QvObject *object = owned.get();
        current = object;
        // Skipped before the text is read, so a node or wire can be neither an annotation nor a
        // candidate.
        if (object->Query(QueryIsNode) || object->Query(QueryIsWire))
            continue;
        const std::string text = object->ReadText();
        const QvRect r = object->GetBounds();
        const AnnotationKind kind = ClassifyAnnotation(text);
        switch (kind) {
        case kDefaultLibrary:
        case kDefaultCategory: {
            std::string &target = kind == kDefaultLibrary ? a_.defaultLibrary : a_.defaultCategory;
            // An empty string can stand for "not set yet" because ParseQuotedValue rejects empty
            // quotes. A second default fails even if it repeats the same value.
            if (!target.empty())
                Stop(std::string("duplicate definition of ") + kAnnotationKeywords[kind]);
            target = ParseQuotedValue(text);
            break;
        }
        case kLibraryRegion: a_.libraries.push_back({r, ParseQuotedValue(text)}); break;
        case kCategoryRegion: a_.categories.push_back({r, ParseQuotedValue(text)}); break;
        case kDeviceRegion: a_.devices.push_back({r, ParseQuotedValue(text)}); break;
        // Default releases may be given many times and add up. Release names are upper-cased
        // wherever they are read, so that "beta" in one annotation and "BETA" in another compare
        // equal in ReleasesOf.
        case kDefaultRelease: AddOnce(a_.defaultReleases, UpperCase(ParseQuotedValue(text))); break;
        case kIncludeRelease: a_.includeReleases.push_back({r, UpperCase(ParseQuotedValue(text))}); break;
        case kExcludeRelease: a_.excludeReleases.push_back({r, UpperCase(ParseQuotedValue(text))}); break;
        case kReleaseRegion: a_.releases.push_back({r, UpperCase(ParseQuotedValue(text))}); break;
        case kExclusionRegion: a_.exclusions.push_back({r, ""}); break;
        case kNoAnnotation: a_.candidates.push_back(object); break;
        }
    }
}

void Run::FormDevices() {
    // Restarts at the front each time because FormDevice may erase further candidates, which would
    // invalidate an iterator held here. Each pass removes at least one, so the loop ends.
    while (!a_.candidates.empty()) {
        QvObject *candidate = a_.candidates.front();
        a_.candidates.erase(a_.candidates.begin());
        FormDevice(candidate);
    }
}

std::vector<std::string> Run::ReleasesOf(const QvRect &r) const {
    std::vector<std::string> releases;
    // A release region overrides everything else: defaults, includes and excludes count only where
    // no release region covers the device.
    if (CountRegions(a_.releases, r) > 0) {
        for (const NamedRegion &region : a_.releases)
            if (RectInside(r, region.rect))
                AddOnce(releases, region.name);
    } else {
        // Excludes come after includes and so win over them. With defaults A and B, an include of
        // C and an exclude of A, the result is B, C.
        releases = a_.defaultReleases;
        for (const NamedRegion &region : a_.includeReleases)
            if (RectInside(r, region.rect))
                AddOnce(releases, region.name);
        for (const NamedRegion &region : a_.excludeReleases)
            if (RectInside(r, region.rect))
                releases.erase(std::remove(releases.begin(), releases.end(), region.name), releases.end());
    }
    // A release of blanks would name no directory of its own.
    releases.erase(std::remove_if(releases.begin(), releases.end(), IsBlankDeviceName), releases.end());
    return releases;
}

// The name passed in is the default, used only where no region covers the device. A covering
// region with a blank name does not fall back to it but fails, and two covering regions fail even
// when their names agree.
std::string Run::OneName(const NamedRegionList &list, const QvRect &r, std::string name, const char *multiple,
                         const char *none) const {
    const int covering = CountRegions(list, r);
    if (covering > 1)
        Stop(multiple);
    if (covering == 1)
        name = FindRegion(list, r)->name;
    if (IsBlankDeviceName(name))
        Stop(none);
    return name;
}

void Run::FormDevice(QvObject *candidate) {
    current = candidate;
    QvRect rect = candidate->GetBounds();
    std::string name = candidate->ReadText();
    bool byRegion = false;
    // Leaves before the selection is touched, and without a note: exclusion is a choice, not a
    // problem to report.
    if (FindRegion(a_.exclusions, rect))
        return;
    // From here the selection is the device being formed; CopySelected and Note both work on it.
    view_.ClearSelection();
    view_.Select(candidate);
    // The first covering region in view order wins. Its bounds replace those of the object, so
    // library, category and release regions must then contain the whole device region. An object
    // from 10 to 20 in a device region from 0 to 100 is not covered by a library region from 0 to
    // 50.
    if (const NamedRegion *region = FindRegion(a_.devices, rect)) {
        name = region->name;
        rect = region->rect;
        byRegion = true;
        for (auto it = a_.candidates.begin(); it != a_.candidates.end();) {
            // Objects taken into this device leave the list, or each would start the same device
            // again.
            if (RectInside((*it)->GetBounds(), rect)) {
                view_.Select(*it);
                it = a_.candidates.erase(it);
            } else {
                ++it;
            }
        }
    }
    const std::vector<std::string> releases = ReleasesOf(rect);
    if (releases.empty())
        Stop("device is not assigned to any release");
    std::string library = OneName(a_.libraries, rect, a_.defaultLibrary, "device is assigned to multiple libraries",
                                  "device is not assigned to any library");
    std::string category = OneName(a_.categories, rect, a_.defaultCategory,
                                   "device is assigned to multiple categories", "device is not assigned to any category");
    if (view_.GetSelection().empty())
        Stop("unexpected empty selection");
    // Only one object was selected without a region, so a larger selection means that its group
    // came along. No single text can then name the device.
    if (view_.GetSelection().size() > 1 && !byRegion)
        Stop(std::string("grouped objects must be identified with a ") + kAnnotationKeywords[kDeviceRegion] +
             " identifier");
    // An object's text may have several lines, and the name must fit on one.
    name = NormaliseName(name);
    // A name without a letter or digit would make the file ".dvc", which every such device shares.
    if (IsBlankDeviceName(name)) {
        // A missing name only leaves this device out, while a missing library, category or release
        // ends the run.
        Note("the device at " + std::to_string(rect.left) + ", " + std::to_string(rect.top) +
             " has no name for its file");
        return;
    }
    std::unique_ptr<QvView> device = view_.CopySelected();
    if (!device)
        Stop("CopySelected failed unexpectedly");
    library = CanonicalLibraryName(NormaliseName(library));
    category = CanonicalCategoryName(NormaliseName(category));
    // Reached only by devices that passed the checks above, so one left out teaches no names.
    LearnLibraryName(library);
    LearnCategoryName(category);
    Write(*device, releases, library, category, name);
}

void Run::Write(const QvView &device, const std::vector<std::string> &releases, const std::string &library,
                const std::string &category, const std::string &name) {
    for (const std::string &release : releases) {
        std::string path = GetModuleDirectory();
        // Made from the top down, as each directory needs its parent. The result is not looked at
        // here; a directory that could not be made shows up as a failed write below.
        for (const std::string *level : {&release, &library, &category}) {
            path = JoinPath(path, ShortenName(*level, kDiskNameLimit));
            MakeDirectory(path);  // an existing one is fine
        }
        path = JoinPath(path, ShortenName(name, kDiskNameLimit)) + ".dvc";
        SetStatusText(kProgressPane, path.c_str(), 0);
        // Asked once per file, before it is written. Cancelling takes the same way out as an
        // error, and the files written so far remain.
        if (Ui().Cancelled())
            Stop("user cancel");
        // Two names may shorten alike; the first device keeps the file.
        std::string key = path;
        // File names ignore case on Windows, so "Amp" and "AMP" in one directory are the same
        // file. The map knows only this run; a file already on disk is not noticed here.
        std::transform(key.begin(), key.end(), key.begin(), Lower);
        auto [file, added] = files_.try_emplace(key, name);
        if (!added) {
            Note("\"" + name + "\" would replace " + path + " of \"" + file->second + "\"");
            continue;
        }
        // The file records the full names, while its path has the shortened ones.
        if (!SaveViewFileWithInfo(path, &device, name, category, library))
            Stop("write failed on " + path);
        // Counts files: one device in three releases adds three.
        ++written;
    }
}

// To be called while the device is still selected. A device noted for several releases adds a line
// each time, but its objects only once.
void Run::Note(const std::string &text) {
    notes.push_back(text);
    for (QvObject *object : view_.GetSelection())
        if (std::find(noted.begin(), noted.end(), object) == noted.end())
            noted.push_back(object);
}

}  // namespace

AutoDefineUi::~AutoDefineUi() = default;
void SetAutoDefineUi(AutoDefineUi *ui) { g_ui = ui; }

// The order matters because a keyword is found anywhere in the text: "DefaultLibrary=" contains
// "Library=", and "ExcludeRelease=" contains both "Release=" and "Exclude". The longer ones must
// come first, and the order must match AnnotationKind, whose values index this table.
const char *const kAnnotationKeywords[10] = {
    "DefaultLibrary=", "DefaultCategory=", "Library=",       "Category=", "Device=",
    "DefaultRelease=", "IncludeRelease=",  "ExcludeRelease=", "Release=",  "Exclude",
};

bool ContainsKeyword(const std::string &text, const std::string &keyword) {
    std::string t = text, k = keyword;
    std::transform(t.begin(), t.end(), t.begin(), Lower);
    std::transform(k.begin(), k.end(), k.begin(), Lower);
    return t.find(k) != std::string::npos;
}

AnnotationKind ClassifyAnnotation(const std::string &text) {
    for (int i = 0; i < 10; ++i)
        if (ContainsKeyword(text, kAnnotationKeywords[i]))
            return static_cast<AnnotationKind>(i);
    return kNoAnnotation;
}

// The quotes need not follow the keyword directly. In Library="Ops" they are at 8 and 12, which
// gives 3 characters from 9. A value of blanks passes here and is dealt with later.
std::string ParseQuotedValue(const std::string &text) {
    size_t open = text.find('"');
    if (open == std::string::npos)
        Stop("opening quote expected");
    size_t close = text.find('"', open + 1);
    if (close == std::string::npos)
        Stop("closing quote expected");
    if (close == open + 1)
        Stop("unexpected empty quotes");
    return text.substr(open + 1, close - open - 1);
}

std::string JoinPath(const std::string &directory, const std::string &name) {
    // An empty directory, or one of backslashes only, gives npos and contributes nothing, so the
    // result starts with the single backslash.
    size_t end = directory.find_last_not_of('\\');
    std::string out = end == std::string::npos ? std::string() : directory.substr(0, end + 1);
    size_t first = name.find_first_not_of('\\');
    size_t last = name.find_last_not_of('\\');
    return out + "\\" + (first == std::string::npos ? std::string() : name.substr(first, last - first + 1));
}

std::string NormaliseName(const std::string &name) {
    std::string out;
    for (char c : name) {
        if (c == '\r' || c == '\n')
            c = ' ';
        // Tested after the replacement, so "A\r\nB" becomes "A B" with one blank. A single leading
        // or trailing blank stays.
        if (c == ' ' && !out.empty() && out.back() == ' ')
            continue;
        out += c;
    }
    return out;
}

bool RectInside(const QvRect &r, const QvRect &region) {
    return region.left <= r.left && r.right <= region.right && region.top <= r.top && r.bottom <= region.bottom;
}

// The pointer leads into the list and holds only while the list is unchanged, as the region lists
// are once Scan is done.
const NamedRegion *FindRegion(const NamedRegionList &list, const QvRect &r) {
    for (const NamedRegion &region : list)
        if (RectInside(r, region.rect))
            return &region;
    return nullptr;
}

int CountRegions(const NamedRegionList &list, const QvRect &r) {
    return static_cast<int>(std::count_if(list.begin(), list.end(),
                                          [&r](const NamedRegion &region) { return RectInside(r, region.rect); }));
}

namespace {

// Closes the cancel window however the run ends.
class CancelWindow {
public:
    explicit CancelWindow(QvView &view) { Ui().OpenCancelWindow(view); }
    ~CancelWindow() { Close(); }
    CancelWindow(const CancelWindow &) = delete;
    CancelWindow &operator=(const CancelWindow &) = delete;
    // May be called twice: the run closes the window before showing a message, and the destructor
    // then finds nothing left to do.
    void Close() {
        if (open_)
            Ui().CloseCancelWindow();
        open_ = false;
    }

private:
    bool open_ = true;
};

}  // namespace

bool AutoDefineDevices(QvView &view) {
    view.ClearSelection();
    view.SetMode(MODE_EDIT);
    CancelWindow cancel(view);
    SetStatusText(kProgressPane, "Auto defining devices", 0);
    Run run(view);
    try {
        run.Scan();
        run.FormDevices();
    } catch (const AutoDefineError &e) {
        // Before the message box, as the open cancel window keeps the main window disabled.
        cancel.Close();
        // Adds to the selection, which may still hold the rest of the device being formed.
        if (run.current)
            view.Select(run.current);
        SetStatusText(kProgressPane, "Auto define error", 0);
        Ui().Beep();
        GetDevlibUi().ShowMessage(&view, "Auto Define Device Error",
                                  "The following error occurred while auto defining devices: " + e.message + ".",
                                  true);
        return false;
    }
    // Drops the last device formed, which would otherwise be shown among those left out.
    view.ClearSelection();
    cancel.Close();
    const std::string done = std::to_string(run.written) + " devices auto defined.";
    SetStatusText(kProgressPane, done.c_str(), 0);
    if (!run.notes.empty()) {
        for (QvObject *object : run.noted)
            view.Select(object);
        std::string text = done + " These devices were not written (they are left selected):";
        for (const std::string &note : run.notes)
            text += "\n" + note;
        GetDevlibUi().ShowMessage(&view, "Auto Define Devices", text, true);
    }
    // Devices left out do not make the run a failure.
    return true;
}
