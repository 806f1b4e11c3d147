// Settings files of the cinema edition: where they live and the settings archive, which
// bundles the preset and schedule work files of one configuration.
//
// The work files sit beside the configuration's file, named after it with an extension of
// exactly two characters followed by "s" (schedules) or "p" (presets). An archive holds them
// under their bare names and nothing else. Failures are raised as CinemaFailureText (the
// archive kit's status text, "Cannot find " and the path, or the not-applicable text).
#pragma once
#include <string>

#include "cinema/cinerr.h"

// The program directory followed by "User Files\" and by "System\".
std::string GetUserFilesDirectory();
std::string GetSystemFilesDirectory();
// The system configuration's view file: for a bare name the system directory, the name and
// ".cfg"; a name with a folder or an extension is the file's own path, taken as given.
std::string GetSystemConfigPath(const std::string &name);

// The name part of a path, without directory and extension.
std::string GetFileBaseName(const std::string &path);
// The path with its extension replaced by ".def".
std::string GetDefaultSettingsPath(const std::string &configPath);
// The path with its extension replaced by ".old": the previous version of an archive.
std::string GetPreviousVersionPath(const std::string &archivePath);
// "<dir><name>.??s,<dir><name>.??p" for the configuration's path.
std::string GetWorkFilePatterns(const std::string &configPath);

// The cinema window title: the configuration name, " - ", then "no name" without a settings
// file, else the file's path after the user settings directory when it lies there (any
// letter case), else the whole path.
std::string CinemaTitleText(const std::string &configName, const std::string &settingsPath,
                            const std::string &userFilesDirectory);
// Whether the path holds the directory anywhere in it, in any letter case (the settings
// commands keep the system directory free of settings files).
bool PathContainsDirectory(const std::string &path, const std::string &directory);
// The initial name of the Save As dialog: the current settings path, or only its file name when
// it lies in the system directory, where it can never be saved again (the dialog then starts in
// its own starting directory).
std::string InitialSettingsName(const std::string &current, const std::string &systemDirectory);

// Writes the configuration's work files into the archive. An archive already there is first
// copied to its ".old" path (unless that is the archive's own path, in any letter case); a
// failed write puts it back and leaves the ".old" copy, a good one deletes the copy. With no
// work files at all nothing is touched, neither the archive nor a ".old" file left by an
// earlier failure.
void PackSettingsArchive(const std::string &configPath, const std::string &archivePath);

// Extracts the configuration's work-file members (its name, ".", two characters, "p" or "s",
// any letter case) into the configuration's directory, replacing files there; members of
// other names are skipped. An archive that also holds another file named like the
// configuration and four more characters (its view file or factory settings, say) is refused
// whole (NotASettingsMember): a settings file never replaces the system files.
void UnpackSettingsArchive(const std::string &configPath, const std::string &archivePath);
std::string NotASettingsMember(const std::string &member, const std::string &configName);
