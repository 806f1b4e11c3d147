/*
 * Finds the settings files of a configuration and moves its preset and schedule work files in and
 * out of a zip archive. Packing expands the work file patterns beside the configuration, keeps a
 * copy of the previous archive, writes the new one and then drops the copy. Unpacking reads the
 * archive's directory, judges the member names and extracts only after that. The path helpers are
 * plain string work shared by both directions and by the title and Save As texts. Failures leave
 * by exception through Fail, so code after such a call does not run.
 */
#include "cinema/cfgsv.h"

#include <cctype>
#include <cstdio>
#include <vector>

#include "cinema/waitcur.h"
#include "qv/profile.h"
#include "qv/qvfs.h"
#include "qv/safesave.h"
#include "qv/strtools.h"
#include "qv/zipkit.h"


namespace {

std::string WithExtension(const std::string &path, const char *ext) {
    std::string drive, dir, name;
    SplitPath(path, &drive, &dir, &name, nullptr);
    return MergePath(drive, dir, name, ext);
}

std::string DirectoryOf(const std::string &path) {
    std::string drive, dir;
    SplitPath(path, &drive, &dir, nullptr, nullptr);
    return MergePath(drive, dir, "", "");
}

bool StartsWithNoCase(const std::string &text, const std::string &prefix) {
    if (text.size() < prefix.size())
        return false;
    // The casts matter: tolower is undefined for negative values, which a plain char can hold for
    // accented letters.
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) !=
            std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    return true;
}

// A preset or schedule work file of the configuration: its name, ".", two characters, then
// "p" or "s".
bool IsWorkFileName(const std::string &member, const std::string &configName) {
    // For the name "main" a work file has 4 + 4 = 8 characters: "main.01p" passes, "main.cfg"
    // fails on its last letter and "main2.01p" on its length.
    if (member.size() != configName.size() + 4 || !StartsWithNoCase(member, configName))
        return false;
    char last = static_cast<char>(std::tolower(static_cast<unsigned char>(member.back())));
    return member[configName.size()] == '.' && (last == 'p' || last == 's');
}

// Copies a file through a new file beside the target, so the target is whole or untouched.
bool CopyFileReplacing(const std::string &from, const std::string &to) {
    std::FILE *in = std::fopen(from.c_str(), "rb");
    if (!in)
        return false;
    std::vector<uint8_t> bytes;
    char chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, in)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + n);
    // fread returns 0 both at the end and on an error, so the error flag is checked; otherwise a
    // partly read file would be saved as if complete.
    bool ok = !std::ferror(in);
    std::fclose(in);
    return ok && SaveFileWhole(to, bytes, false).ok();
}

[[noreturn]] void Fail(const std::string &text) { QV_THROW(CinemaFailureText(text)); }

}  // namespace

std::string NotASettingsMember(const std::string &member, const std::string &configName) {
    return "The file contains " + member + ", which is not a settings file of the " + configName + " program";
}

// The trailing backslash is part of the value: CinemaTitleText cuts exactly this many characters
// from a path and must not leave a separator in front.
std::string GetUserFilesDirectory() { return AddTrailingBackslash(GetModuleDirectory()) + "User Files\\"; }

std::string GetSystemFilesDirectory() { return AddTrailingBackslash(GetModuleDirectory()) + "System\\"; }

std::string GetSystemConfigPath(const std::string &name) {
    size_t folder = name.find_last_of("\\/:");
    size_t start = folder == std::string::npos ? 0 : folder + 1;
    // "main" becomes System\main.cfg, while "main.cfg", "C:main" and "..\main" come back
    // unchanged.
    if (folder != std::string::npos || name.find('.', start) != std::string::npos)
        return name;
    return GetSystemFilesDirectory() + name + ".cfg";
}

std::string CinemaTitleText(const std::string &configName, const std::string &settingsPath,
                            const std::string &userFilesDirectory) {
    std::string shown = settingsPath;
    if (settingsPath.empty())
        shown = "no name";
    else if (!userFilesDirectory.empty() && StartsWithNoCase(settingsPath, userFilesDirectory))
        shown = settingsPath.substr(userFilesDirectory.size());
    return configName + " - " + shown;
}

bool PathContainsDirectory(const std::string &path, const std::string &directory) {
    // An empty directory would match at the first position of any path, so it is answered with
    // false here.
    if (directory.empty() || directory.size() > path.size())
        return false;
    // Each start that leaves room for the directory is tried: a path of 10 characters and a
    // directory of 4 give the starts 0 to 6.
    for (size_t at = 0; at + directory.size() <= path.size(); ++at)
        if (StartsWithNoCase(path.substr(at), directory))
            return true;
    return false;
}

std::string InitialSettingsName(const std::string &current, const std::string &systemDirectory) {
    if (!PathContainsDirectory(current, systemDirectory))
        return current;
    return current.substr(current.find_last_of("\\/") + 1);
}

std::string GetFileBaseName(const std::string &path) {
    std::string name;
    SplitPath(path, nullptr, nullptr, &name, nullptr);
    return name;
}

std::string GetDefaultSettingsPath(const std::string &configPath) {
    return WithExtension(configPath, ".def");
}

std::string GetPreviousVersionPath(const std::string &archivePath) {
    return WithExtension(archivePath, ".old");
}

std::string GetWorkFilePatterns(const std::string &configPath) {
    return WithExtension(configPath, ".??s") + "," + WithExtension(configPath, ".??p");
}

void PackSettingsArchive(const std::string &configPath, const std::string &archivePath) {
    CinemaWaitCursor wait;
    // The list is made before the archive or its copy is touched, so a configuration without work
    // files fails with the disk unchanged.
    std::vector<ZipSource> files = ExpandFilePatterns(GetWorkFilePatterns(configPath));
    if (files.empty())
        Fail(ZipStatusText(ZipStatus::NoFiles));
    // A write-protected archive is the user's to keep, as a write-protected view is.
    if (FileExists(archivePath) && !IsFileWritable(archivePath))
        Fail("The file " + archivePath + " is write protected");
    std::string old = GetPreviousVersionPath(archivePath);
    // An archive whose own name ends in ".old" is its previous version: copying it onto itself
    // and deleting the copy afterwards would delete the new archive. The kit replaces the
    // archive only once the new one is whole, so no copy is needed for it.
    bool copied = !EqualNoCase(old, archivePath) && FileExists(archivePath) && CopyFileReplacing(archivePath, old);
    ZipStatus s = CreateZipArchive(archivePath, files);
    // Fail throws, so after a failed write the removal below is not reached and the copy stays
    // beside the archive that was put back.
    if (s != ZipStatus::Ok) {
        if (copied)
            CopyFileReplacing(old, archivePath);
        Fail(ZipStatusText(s));
    }
    // Only a copy made by this call is removed. An ".old" file from an earlier failure therefore
    // survives when there was no archive to copy.
    if (copied)
        std::remove(old.c_str());
}

void UnpackSettingsArchive(const std::string &configPath, const std::string &archivePath) {
    CinemaWaitCursor wait;
    if (!FileExists(archivePath))
        Fail("Cannot find " + archivePath);
    // Only the directory is read at this point. All members are judged before the first is
    // extracted, so a refusal leaves the configuration's files as they were, even if it comes at
    // the last member.
    std::vector<ZipMember> members;
    ZipStatus s = ReadZipDirectory(archivePath, &members);
    if (s != ZipStatus::Ok)
        Fail(ZipStatusText(s));
    std::string name = GetFileBaseName(configPath);
    std::string dir = DirectoryOf(configPath);
    bool any = false;
    for (ZipMember &m : members) {
        // With the name "main", "readme.txt" and "main2.01p" are passed over, while "main.def"
        // gets through to the stricter test below and refuses the archive.
        if (m.name.size() != name.size() + 4 || !StartsWithNoCase(m.name, name))
            continue;
        // Named like the configuration's own files (its view file, its factory settings) but
        // no work file: a settings file never replaces those, so nothing is unpacked.
        if (!IsWorkFileName(m.name, name))
            Fail(NotASettingsMember(m.name, name));
        // The directory part comes from the configuration's path and ends in its separator; the
        // member keeps its own letter case.
        m.outputPath = dir + m.name;
        any = true;
    }
    if (!any)
        Fail("The file does not contain settings applicable to the " + name + " program");
    s = ExtractZipMembers(archivePath, members);
    if (s != ZipStatus::Ok)
        Fail(ZipStatusText(s));
}
