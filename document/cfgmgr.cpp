/*
 * Owns the open configurations in one list and keeps the history of recent files. Join gives a
 * configuration its id and lists it; Leave takes it out before it is deleted, so code that runs
 * during the deletion no longer finds it. Walks that call back go over a snapshot of ids, because
 * a callback may close configurations. InitConfigManager loads the settings and the history, and
 * TermConfigManager saves the history and then closes what is left.
 */
#include "document/cfgmgr.h"

#include <algorithm>
#include <cctype>
#include <memory>

#include "document/cfgmgr_testhooks.h"
#include "document/config.h"
#include "document/docsettings.h"
#include "foundation/settings.h"
#include "qv/precond.h"
#include "qv/qvfs.h"

// The platform's drive type of the path's root (cfgmgr_win.cpp, cfgmgr_native.cpp).
bool PlatformIsRemovableDrive(const std::string &path);

namespace {

// Limits only what is stored: the list in memory may grow longer, and its entries past the ninth
// are not saved.
constexpr int kStoredFiles = 9;

struct OpenConfig {
    ConfigId id;
    std::unique_ptr<QvConfig> config;
};

std::vector<OpenConfig> g_open;  // the list: owns each, in creation order
// Raised before use, so the first id is 1 and 0 is free to mean "not listed" in
// GetConfigurationId.
ConfigId g_lastId = 0;
FileHistoryList g_history;
uint32_t g_untitledCounter = 0;
QvConfig *g_untitled = nullptr;  // the first untitled configuration, while remembered
RemovableDriveTest g_removable = nullptr;

std::string Lower(const std::string &text) {
    std::string out = text;
    // Goes through unsigned char because tolower is undefined for negative values other than EOF,
    // which a plain char may hold.
    for (char &c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

QvConfig *Join(std::unique_ptr<QvConfig> config) {
    QvConfig *joined = config.get();
    g_open.push_back({++g_lastId, std::move(config)});
    return joined;
}

// The configuration out of the list, for the caller to delete once it is out; none when it is
// not there.
std::unique_ptr<QvConfig> Leave(QvConfig *config) {
    auto at = std::find_if(g_open.begin(), g_open.end(), [&](const OpenConfig &e) { return e.config.get() == config; });
    if (at == g_open.end())
        return nullptr;
    // Moved out first, as erase destroys the entry. The caller's reset then runs the destructor
    // with the list already consistent.
    std::unique_ptr<QvConfig> leaving = std::move(at->config);
    g_open.erase(at);
    // Without this g_untitled would dangle, and the next OpenConfiguration would call IsPristine
    // on a deleted object.
    if (config == g_untitled)
        g_untitled = nullptr;
    return leaving;
}

}  // namespace

void InitConfigManager() {
    ReadDocumentSettings();
    LoadFileHistory(g_history);
}

void TermConfigManager() {
    SaveFileHistory(g_history);
    // Each leaves the list before it goes, so a window closing on the way finds it gone.
    while (!g_open.empty())
        Leave(g_open.front().config.get()).reset();
}

QvConfig *NewConfiguration() {
    // The number is used up even when NewView fails: if "noname0.qvw" fails, the next try is
    // "noname1.qvw".
    uint32_t n = g_untitledCounter++;
    auto config = std::make_unique<QvConfig>("noname" + std::to_string(n) + ".qvw");
    if (!config->NewView())
        return nullptr;
    QvConfig *joined = Join(std::move(config));
    if (!g_untitled)
        g_untitled = joined;
    return joined;
}

QvConfig *OpenConfiguration(const char *fileName) {
    QV_REQUIRE(fileName != nullptr, "fileName != NULL");
    if (QvConfig *open = FindConfiguration(fileName)) {
        open->ShowWindow();
        return open;
    }
    auto config = std::make_unique<QvConfig>(fileName);
    // A failed open returns before the list, the history or the remembered untitled configuration
    // is touched.
    if (!config->Open())
        return nullptr;
    QvConfig *joined = Join(std::move(config));
    AddToFileHistory(g_history, fileName);
    // Forgotten whether or not it is closed, so an untitled configuration that was no longer
    // pristine at this open is not considered at the next one. The new configuration has already
    // joined, so the list does not become empty in between.
    QvConfig *untitled = g_untitled;
    g_untitled = nullptr;
    if (untitled && untitled->IsPristine())
        CloseConfiguration(untitled);
    return joined;
}

void CloseConfiguration(QvConfig *config) { Leave(config).reset(); }

QvConfig *FindConfiguration(const std::string &fileName) {
    std::string wanted = Lower(fileName);
    for (const OpenConfig &e : g_open)
        if (Lower(e.config->GetFileName()) == wanted)
            return e.config.get();
    return nullptr;
}

void ForEachConfiguration(void (*fn)(QvConfig *config, void *arg), void *arg) {
    if (!fn)
        return;
    // Each id is looked up again just before its call, so a configuration closed by an earlier
    // call is skipped. One opened during the walk is not visited.
    for (ConfigId id : GetConfigurationIds())
        if (QvConfig *config = FindConfigurationById(id))
            fn(config, arg);
}

void ForEachConfigWindow(void (*fn)(QvConfigWindow *window, void *arg), void *arg) {
    if (!fn)
        return;
    for (ConfigId id : GetConfigurationIds())
        if (QvConfig *config = FindConfigurationById(id); config && config->GetWindow())
            fn(config->GetWindow(), arg);
}

QvConfig *FindConfigurationIf(bool (*pred)(QvConfig *config, void *arg), void *arg) {
    if (!pred)
        return nullptr;
    for (ConfigId id : GetConfigurationIds())
        if (QvConfig *config = FindConfigurationById(id); config && pred(config, arg))
            return config;
    return nullptr;
}

QvConfigWindow *FindConfigWindowIf(bool (*pred)(QvConfigWindow *window, void *arg), void *arg) {
    if (!pred)
        return nullptr;
    for (ConfigId id : GetConfigurationIds()) {
        QvConfig *config = FindConfigurationById(id);
        if (config && config->GetWindow() && pred(config->GetWindow(), arg))
            return config->GetWindow();
    }
    return nullptr;
}

void InvalidateAllChangeGroups() {
    ForEachConfiguration([](QvConfig *config, void *) { GetConfigEngine().InvalidateChangeGroups(*config); },
                         nullptr);
}

void CloseOtherConfigurations(QvConfig *keep) {
    // Looked up afresh for each id, as closing one window may remove other configurations. With a
    // null keep, every window is closed.
    for (ConfigId id : GetConfigurationIds())
        if (QvConfig *config = FindConfigurationById(id); config && config != keep)
            config->CloseWindow();
}

std::vector<QvConfig *> GetConfigurations() {
    std::vector<QvConfig *> configs;
    configs.reserve(g_open.size());
    for (const OpenConfig &e : g_open)
        configs.push_back(e.config.get());
    return configs;
}

ConfigId GetConfigurationId(const QvConfig *config) {
    for (const OpenConfig &e : g_open)
        if (e.config.get() == config)
            return e.id;
    return 0;
}

std::vector<ConfigId> GetConfigurationIds() {
    std::vector<ConfigId> ids;
    ids.reserve(g_open.size());
    for (const OpenConfig &e : g_open)
        ids.push_back(e.id);
    return ids;
}

QvConfig *FindConfigurationById(ConfigId id) {
    for (const OpenConfig &e : g_open)
        if (e.id == id)
            return e.config.get();
    return nullptr;
}

bool GetFileHistoryEntry(size_t n, std::string &entry) {
    if (n >= g_history.size()) {
        entry.clear();
        return false;
    }
    entry = g_history[n];
    return true;
}

void AddRecentFile(const std::string &fileName) { AddToFileHistory(g_history, fileName); }

// Entries keep the name as the file was last named (the menus show it); two names for one file
// differ only in letter case.
bool InHistory(const FileHistoryList &list, const std::string &name) {
    const std::string wanted = Lower(name);
    return std::any_of(list.begin(), list.end(), [&](const std::string &e) { return Lower(e) == wanted; });
}

// Puts the name in front and drops older spellings: adding "B.QVW" to {"a.qvw", "b.qvw"} gives
// {"B.QVW", "a.qvw"}. fileName must not refer to an entry of list, because the erase shifts
// entries before the insert reads it.
void AddToFileHistory(FileHistoryList &list, const std::string &fileName) {
    const std::string wanted = Lower(fileName);
    list.erase(std::remove_if(list.begin(), list.end(), [&](const std::string &e) { return Lower(e) == wanted; }),
               list.end());
    list.insert(list.begin(), fileName);
}

// Appends in slot order, so the newest name stays first and the earlier of two duplicates wins.
// Skipped slots leave no gap in the list.
void LoadFileHistory(FileHistoryList &list) {
    for (int slot = 0; slot < kStoredFiles; ++slot) {
        std::string key;
        MakeFileHistoryKey(key, slot);
        std::string name = ReadIniPathText(key.c_str(), "");
        if (name.empty() || InHistory(list, name))
            continue;
        // The drive test comes first, so FileExists is not called for a name on a removable drive.
        if (IsOnRemovableDrive(name) || !FileExists(name))
            continue;
        list.push_back(name);
    }
}

void SaveFileHistory(const FileHistoryList &list) {
    // Goes through all nine slots so that old names do not linger: a list of 3 writes LastFile1 to
    // LastFile3 and deletes LastFile4 to LastFile9.
    for (int slot = 0; slot < kStoredFiles; ++slot) {
        std::string key;
        MakeFileHistoryKey(key, slot);
        if (static_cast<size_t>(slot) < list.size())
            WriteIniString(key.c_str(), list[slot].c_str());
        else
            DeleteIniKey(key.c_str());
    }
}

void MakeFileHistoryKey(std::string &key, int slot) { key = "LastFile" + std::to_string(slot + 1); }

FileHistoryList &GetFileHistory() { return g_history; }

void SetRemovableDriveTest(RemovableDriveTest test) { g_removable = test; }

bool IsOnRemovableDrive(const std::string &path) {
    return g_removable ? g_removable(path) : PlatformIsRemovableDrive(path);
}

// Leaves g_lastId running, so an id held from before the reset does not match a configuration made
// after it.
void ResetConfigManagerForTest() {
    while (!g_open.empty())
        Leave(g_open.back().config.get()).reset();
    g_untitled = nullptr;
    g_untitledCounter = 0;
    g_history.clear();
    g_removable = nullptr;
}
