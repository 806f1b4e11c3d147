// The open configurations and the recent files: module state behind the functions below.
//
// The list of open configurations owns each one, in creation order. A configuration leaves the
// list before it is deleted, so whatever closes it first (CloseConfiguration, TermConfigManager
// at program exit) deletes it once; one that fails while it opens is deleted there and never
// joins. The walks run over the numbers the list held when they began and skip what a callback
// closed. The first untitled configuration goes when a file opens while it is still pristine.
//
// The recent files are paths as last named, most recent first, without two that differ only in
// letter case; all of them are kept in memory and the first nine are stored as [Orvel]
// LastFile1..LastFile9.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class QvConfig;
class QvConfigWindow;

using FileHistoryList = std::vector<std::string>;

// The start: the document settings (docsettings.h), then the recent files.
void InitConfigManager();
void TermConfigManager();

// A new untitled configuration ("noname" + counter + ".qvw") with an empty view and its window.
QvConfig *NewConfiguration();
// The open configuration of the file (brought forward), or a new one read from it.
QvConfig *OpenConfiguration(const char *fileName);
void CloseConfiguration(QvConfig *config);
// The open configuration whose file name equals the given one ignoring case.
QvConfig *FindConfiguration(const std::string &fileName);

void ForEachConfiguration(void (*fn)(QvConfig *config, void *arg), void *arg);
void ForEachConfigWindow(void (*fn)(QvConfigWindow *window, void *arg), void *arg);
QvConfig *FindConfigurationIf(bool (*pred)(QvConfig *config, void *arg), void *arg);
QvConfigWindow *FindConfigWindowIf(bool (*pred)(QvConfigWindow *window, void *arg), void *arg);
void InvalidateAllChangeGroups();
void CloseOtherConfigurations(QvConfig *keep);
// The open configurations, in the list's order, as they are now: one that closes later stays in
// the copy.
std::vector<QvConfig *> GetConfigurations();

// A configuration's number in the list, never given to another in the same run (0: none). Code
// that holds a configuration across a wait (a box, a message pump, a compile) keeps the number
// and asks for it again afterwards: one closed meanwhile is not found, even when a new one has
// taken its address.
using ConfigId = uint32_t;
ConfigId GetConfigurationId(const QvConfig *config);
QvConfig *FindConfigurationById(ConfigId id);
// The numbers of the open configurations, in the list's order.
std::vector<ConfigId> GetConfigurationIds();

bool GetFileHistoryEntry(size_t n, std::string &entry);
void AddRecentFile(const std::string &fileName);
void AddToFileHistory(FileHistoryList &list, const std::string &fileName);
void LoadFileHistory(FileHistoryList &list);
void SaveFileHistory(const FileHistoryList &list);
void MakeFileHistoryKey(std::string &key, int slot);
FileHistoryList &GetFileHistory();

// Whether a path lies on a removable drive; the platform's answer unless a test sets one.
using RemovableDriveTest = bool (*)(const std::string &path);
void SetRemovableDriveTest(RemovableDriveTest test);
bool IsOnRemovableDrive(const std::string &path);

