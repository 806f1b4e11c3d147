/*
 * Builds two help files in memory, a manual from text topics and a reference from the device files
 * on disk, and writes them out. Both builders fill a local HelpFile with topics first, then
 * contents entries, which are indices into the topic list, then the index and a check. The
 * caller's file is assigned only after the check passes. The device path also gathers a
 * DeviceEntry per device, from which the library topics and the overview are made. Failures return
 * false with a message for the caller.
 */
#include "help/helpgen.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "document/collect.h"
#include "document/objalg.h"
#include "document/objctrl.h"
#include "document/qvwfile.h"
#include "document/style.h"
#include "document/view.h"

namespace fs = std::filesystem;

namespace {

// Binary mode keeps carriage returns, so callers that split the text into lines must strip them.
// An empty file succeeds with empty text.
bool ReadText(const fs::path &path, std::string *text, std::string *error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *error = "cannot read " + path.string();
        return false;
    }
    std::ostringstream s;
    s << in.rdbuf();
    *text = s.str();
    return true;
}

// The file name without its extension becomes the topic id, the name by which a contents line
// finds it. Nothing is added when reading or parsing fails.
bool AddTopicFile(const fs::path &path, HelpFile *file, std::string *error) {
    std::string text;
    HelpTopic topic;
    if (!ReadText(path, &text, error) || !ParseHelpTopic(path.stem().string(), text, &topic, error))
        return false;
    file->topics.push_back(std::move(topic));
    return true;
}

// Directory iteration has no defined order, so sorting keeps topic order repeatable. A directory
// that cannot be opened gives an empty list instead of an exception.
std::vector<fs::path> SortedEntries(const fs::path &dir, bool directories) {
    std::vector<fs::path> out;
    std::error_code ec;
    for (const auto &e : fs::directory_iterator(dir, ec))
        if (directories ? e.is_directory() : e.is_regular_file())
            out.push_back(e.path());
    std::sort(out.begin(), out.end());
    return out;
}

// The table is filled on the first call that finds it empty, so classes must be registered before
// then; later registrations are not picked up. Unknown ids read "Object".
std::string ClassNames(int16_t id) {
    static std::map<int16_t, std::string> names;
    if (names.empty())
        QvCollectable::EnumClasses(
            [](int16_t i, const char *name, void *) { names[i] = name; }, nullptr);
    auto at = names.find(id);
    return at == names.end() ? "Object" : at->second;
}

// What the device holds: each algorithm block with its pins, each control with its label.
std::string DeviceContents(const QvView &view) {
    // Order matters: the position of each label is the side number passed to GetNodeCount.
    static const char *const kSides[] = {"audio inputs", "control inputs", "audio outputs", "control outputs"};
    std::string pins, objects;
    for (const auto &object : view.Objects()) {
        std::string line = "  " + ClassNames(object->GetShortHand());
        if (auto *pretty = dynamic_cast<const QvPrettyObject *>(object.get()))
            if (!pretty->GetDisplayText().empty())
                line += " \"" + pretty->GetDisplayText() + "\"";
        if (auto *control = dynamic_cast<const QvControlObject *>(object.get())) {
            line += " number " + std::to_string(control->controlNumber);
            if (const QvStyle *style = control->GetStyle())
                line += ", style " + style->name;
            if (control->options & QvControlObject::OptButton)
                line += ", a button";
        }
        if (auto *alg = dynamic_cast<const QvAlgorithmObject *>(object.get())) {
            // Replaces the line built so far, so an algorithm block shows its algorithm string and
            // not its class name or display text.
            line = "  Algorithm block " + alg->GetAlgorithmString();
            for (int side = 0; side < 4; ++side)
                pins += "  " + std::string(kSides[side]) + ": " + std::to_string(alg->GetNodeCount(side)) + "\n";
        }
        objects += line + "\n";
    }
    // Empty only when the view has no algorithm block, since each block adds four lines even for
    // zero counts.
    if (pins.empty())
        pins = "  none\n";
    return "Pins\n" + pins + "\nContents\n" + (objects.empty() ? "  nothing\n" : objects);
}

// What the library topics need from a device, kept apart because the topic itself is moved into
// the file.
struct DeviceEntry {
    std::string library, category, topic, title, libraryTopic;
};

bool AddDevice(const fs::path &root, const fs::path &path, HelpFile *file, std::vector<DeviceEntry> *devices,
               std::string *error) {
    std::string device, category, library;
    if (!ReadViewFileInfo(path.string(), device, category, library)) {
        *error = "not a device file: " + path.string();
        return false;
    }
    std::unique_ptr<QvView> view = LoadViewFile(path.string(), false);
    if (!view) {
        *error = "cannot read the device " + path.string();
        return false;
    }
    fs::path rel = fs::relative(path, root);
    HelpTopic t;
    // Joins the path parts below the root: Lib/Cat/Dev.dvc gives the id "Lib-Cat-Dev", so devices
    // of the same name in different folders stay apart.
    for (const auto &part : rel.parent_path() / rel.stem())
        t.id += (t.id.empty() ? "" : "-") + part.string();
    t.title = device + " (" + library + ")";
    t.keywords = {device + ", " + category + ", " + library};
    // Grouping follows the top folder, while the displayed library name comes from the device
    // file.
    std::string libraryTopic = "library-" + rel.begin()->string();
    t.related = {libraryTopic};
    t.text = "Device: " + device + "\nLibrary: " + library + "\nCategory: " + category + "\nFile: " +
             rel.generic_string() + "\n\n" + DeviceContents(*view);
    // Must precede the move below, which empties the id and title copied here.
    devices->push_back({library, category, t.id, t.title, libraryTopic});
    file->topics.push_back(std::move(t));
    return true;
}

void AddLibraryTopics(const std::vector<DeviceEntry> &devices, HelpFile *file) {
    HelpTopic overview;
    overview.id = "device-reference";
    overview.title = "Device Reference";
    overview.text = "The devices of the device library, library by library. Each device's topic gives its "
                    "names, its pins and the blocks and controls it places in a view.\n\nLibraries\n";
    // Index 0 is where the overview is inserted further down.
    file->contents.push_back(0);
    std::map<std::string, HelpTopic> libraries;
    for (const DeviceEntry &d : devices) {
        const std::string &id = d.libraryTopic;
        HelpTopic &lib = libraries[id];
        // A new map entry has no id yet, so this runs once per library; its title comes from the
        // first device met.
        if (lib.id.empty()) {
            lib.id = id;
            lib.title = d.library + " library";
            lib.text = "The devices of the " + d.library + " library, by category:\n";
            lib.related.push_back(overview.id);
            overview.text += "  " + lib.title + "\n";
            overview.related.push_back(id);
        }
        lib.text += "  " + d.category + ": " + d.title + "\n";
        lib.related.push_back(d.topic);
    }
    // Shifts every device topic up by one, so it must come before the library indices are taken.
    // With three devices in two libraries the overview is 0, the devices 1 to 3, the libraries 4
    // and 5, and contents becomes 0, 4, 5.
    file->topics.insert(file->topics.begin(), std::move(overview));
    for (auto &[id, lib] : libraries) {
        file->contents.push_back(static_cast<int>(file->topics.size()));
        file->topics.push_back(std::move(lib));
    }
}

}  // namespace

// Pass the directory without a trailing separator: parent_path() would otherwise yield the
// directory itself and miss the shared using-help.txt beside it.
bool BuildManual(const std::string &dir, HelpFile *file, std::string *error) {
    HelpFile f;
    for (const fs::path &p : SortedEntries(dir, false)) {
        std::string ext = p.extension().string();
        if ((ext == ".txt" || ext == ".rtf") && !AddTopicFile(p, &f, error))
            return false;
    }
    if (f.FindTopic(kUsingHelpTopic) < 0 && !AddTopicFile(fs::path(dir).parent_path() / "using-help.txt", &f, error))
        return false;
    std::string contents;
    if (!ReadText(fs::path(dir) / "contents", &contents, error))
        return false;
    // Topics are all loaded by now, because each contents line is resolved to an index at once.
    std::istringstream lines(contents);
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // A title line sets the file's title and makes no contents entry; if there are several,
        // the last wins.
        if (line.rfind("Title: ", 0) == 0) {
            f.title = line.substr(7);
        } else if (!line.empty()) {
            int i = f.FindTopic(line);
            if (i < 0) {
                *error = "contents: no topic \"" + line + "\"";
                return false;
            }
            f.contents.push_back(i);
        }
    }
    f.BuildIndex();
    if (!CheckHelpFile(f, error))
        return false;
    *file = std::move(f);
    return true;
}

// Devices are looked for exactly two folders down, library then category, and the ".dvc" match is
// case-sensitive. One unreadable device fails the whole build.
bool BuildDeviceReference(const std::string &root, const std::string &sourceDir, HelpFile *file,
                          std::string *error) {
    HelpFile f;
    f.title = "Device Reference";
    std::vector<DeviceEntry> devices;
    for (const fs::path &lib : SortedEntries(root, true))
        for (const fs::path &cat : SortedEntries(lib, true))
            for (const fs::path &dvc : SortedEntries(cat, false))
                if (dvc.extension() == ".dvc" && !AddDevice(root, dvc, &f, &devices, error))
                    return false;
    // Also the result when the root is missing, since its listing is then empty.
    if (devices.empty()) {
        *error = "no devices under " + root;
        return false;
    }
    AddLibraryTopics(devices, &f);
    // Appended last, so the indices already in contents stay valid; it gets no contents entry.
    if (!AddTopicFile(fs::path(sourceDir) / "using-help.txt", &f, error))
        return false;
    f.BuildIndex();
    if (!CheckHelpFile(f, error))
        return false;
    *file = std::move(f);
    return true;
}

// Both files are built before either is written, so a build error leaves the output directory
// untouched. If the second write fails, the first file has already been written.
bool WriteHelpFiles(const std::string &sourceDir, const std::string &deviceRoot, const std::string &outDir,
                    std::string *error) {
    HelpFile manual, devices;
    return BuildManual((fs::path(sourceDir) / "rt450").string(), &manual, error) &&
           BuildDeviceReference(deviceRoot, sourceDir, &devices, error) &&
           WriteHelpFile((fs::path(outDir) / "rt450.hlp").string(), manual, error) &&
           WriteHelpFile((fs::path(outDir) / "devices.hlp").string(), devices, error);
}
