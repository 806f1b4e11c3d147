/*
 * Supplies the define and remove dialogs with names for their lists and with the small checks they
 * share. Names come either from the dictionaries or from a scan of the directories, where disk
 * names are turned into long ones. Device names are read from the headers of the files themselves.
 */
#include "devlib/devdialog.h"

#include <memory>

#include "devlib/devlib.h"
#include "foundation/settings.h"
#include "qv/qvfile.h"
#include "qv/qvfs.h"

DeviceQuestions::~DeviceQuestions() = default;

// An empty string and one of blanks alone both have no character other than a space, so one search
// covers both.
bool IsBlankDeviceName(const std::string &name) {
    return ShortenName(name, kDiskNameLimit).find_first_not_of(' ') == std::string::npos;
}

QvdevicePath LongPathOf(const QvdeviceDescription &names) { return {names.library, names.category, names.device}; }

void DeleteCategoryCache(const QvdeviceDescription &names) {
    QvFile::RemoveFile(AddTrailingBackslash(MakeCategoryDirectory(LongPathOf(names))) + kHeaderCacheFileName);
}

namespace {

// Callback for the dictionary walks; `arg` must point to a vector of strings, as the cast is
// unchecked.
void AppendName(const std::string &name, void *arg) { static_cast<std::vector<std::string> *>(arg)->push_back(name); }

std::vector<std::string> DirectoryLongNames(const std::string &directory, std::string (*longName)(const std::string &)) {
    std::vector<std::string> names;
    QvdirectoryIterator dirs(directory, "*.*");
    while (dirs.Next())
        names.push_back(longName(dirs.GetName()));
    return names;
}

}  // namespace

std::vector<std::string> DictionaryLibraryNames() {
    std::vector<std::string> names;
    ForEachLibraryName(AppendName, &names);
    return names;
}

std::vector<std::string> DictionaryCategoryNames() {
    std::vector<std::string> names;
    ForEachCategoryName(AppendName, &names);
    return names;
}

std::vector<std::string> LibraryDirectoryNames() { return DirectoryLongNames(GetDevicePath(), LongLibraryName); }

std::vector<std::string> CategoryDirectoryNames(const QvdeviceDescription &names) {
    if (names.library.empty())
        return {};
    return DirectoryLongNames(MakeLibraryDirectory(LongPathOf(names)), LongCategoryName);
}

std::vector<std::string> DeviceDisplayNames(const QvdeviceDescription &names) {
    std::vector<std::string> list;
    if (names.library.empty() || names.category.empty())
        return list;
    // The library and category stay fixed in their disk form; the loop below puts each file name
    // into `device`.
    QvdevicePath disk = ShortenDevicePath(LongPathOf(names));
    QvdeviceHeaderCache cache(disk);
    QvfsIterator files(MakeCategoryDirectory(LongPathOf(names)), "*.dvc");
    while (files.Next()) {
        disk.device = files.GetName();
        // Declared inside the loop so that no name from the previous file is carried over.
        QvdeviceDescription header;
        if (LookupHeader(disk, header))
            list.push_back(DeviceDisplayName(header.device, disk.device));
    }
    return list;
}
