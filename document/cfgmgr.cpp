#include "document/cfgmgr.h"

#include <algorithm>
#include <cctype>

#include "document/config.h"
#include "foundation/settings.h"
#include "qv/precond.h"
#include "qv/qvfs.h"

// The platform's drive type of the path's root (cfgmgr_win.cpp, cfgmgr_native.cpp).
bool PlatformIsRemovableDrive(const std::string &path);

namespace {

constexpr int kStoredFiles = 9;

std::vector<QvConfig *> g_configs;
FileHistoryList g_history;
uint32_t g_untitledCounter = 0;
QvConfig *g_untitled = nullptr;  // the first untitled configuration, while remembered
RemovableDriveTest g_removable = nullptr;

std::string Lower(const std::string &text) {
    std::string out = text;
    for (char &c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool IsOpen(QvConfig *config) { return std::find(g_configs.begin(), g_configs.end(), config) != g_configs.end(); }

}  // namespace

void InitConfigManager() { LoadFileHistory(g_history); }

void TermConfigManager() {
    SaveFileHistory(g_history);
    // Each leaves the list before it goes, so a window closing on the way finds it gone.
    while (!g_configs.empty()) {
        QvConfig *config = g_configs.front();
        g_configs.erase(g_configs.begin());
        if (config == g_untitled)
            g_untitled = nullptr;
        delete config;
    }
}

QvConfig *NewConfiguration() {
    uint32_t n = g_untitledCounter++;
    auto *config = new QvConfig("noname" + std::to_string(n) + ".qvw");
    if (!config->NewView()) {
        delete config;
        return nullptr;
    }
    g_configs.push_back(config);
    if (!g_untitled)
        g_untitled = config;
    return config;
}

QvConfig *OpenConfiguration(const char *fileName) {
    QV_REQUIRE(fileName != nullptr, "fileName != NULL");
    if (QvConfig *open = FindConfiguration(fileName)) {
        open->ShowWindow();
        return open;
    }
    auto *config = new QvConfig(fileName);
    if (!config->Open()) {
        delete config;
        return nullptr;
    }
    g_configs.push_back(config);
    AddToFileHistory(g_history, fileName);
    QvConfig *untitled = g_untitled;
    g_untitled = nullptr;
    if (untitled && untitled->IsPristine())
        CloseConfiguration(untitled);
    return config;
}

void CloseConfiguration(QvConfig *config) {
    if (config == g_untitled)
        g_untitled = nullptr;
    auto at = std::find(g_configs.begin(), g_configs.end(), config);
    if (at == g_configs.end())
        return;
    g_configs.erase(at);
    delete config;
}

QvConfig *FindConfiguration(const std::string &fileName) {
    std::string wanted = Lower(fileName);
    for (QvConfig *config : g_configs)
        if (Lower(config->GetFileName()) == wanted)
            return config;
    return nullptr;
}

void ForEachConfiguration(void (*fn)(QvConfig *config, void *arg), void *arg) {
    if (!fn)
        return;
    for (QvConfig *config : std::vector<QvConfig *>(g_configs))
        if (IsOpen(config))
            fn(config, arg);
}

void ForEachConfigWindow(void (*fn)(QvConfigWindow *window, void *arg), void *arg) {
    if (!fn)
        return;
    for (QvConfig *config : std::vector<QvConfig *>(g_configs))
        if (IsOpen(config) && config->GetWindow())
            fn(config->GetWindow(), arg);
}

QvConfig *FindConfigurationIf(bool (*pred)(QvConfig *config, void *arg), void *arg) {
    if (!pred)
        return nullptr;
    for (QvConfig *config : std::vector<QvConfig *>(g_configs))
        if (IsOpen(config) && pred(config, arg))
            return config;
    return nullptr;
}

QvConfigWindow *FindConfigWindowIf(bool (*pred)(QvConfigWindow *window, void *arg), void *arg) {
    if (!pred)
        return nullptr;
    for (QvConfig *config : std::vector<QvConfig *>(g_configs))
        if (IsOpen(config) && config->GetWindow() && pred(config->GetWindow(), arg))
            return config->GetWindow();
    return nullptr;
}

void InvalidateAllChangeGroups() {
    ForEachConfiguration([](QvConfig *config, void *) { GetConfigEngine().InvalidateChangeGroups(*config); },
                         nullptr);
}

void CloseOtherConfigurations(QvConfig *keep) {
    for (QvConfig *config : std::vector<QvConfig *>(g_configs))
        if (config != keep && IsOpen(config))
            config->CloseWindow();
}

const std::vector<QvConfig *> &GetConfigurations() { return g_configs; }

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

void AddToFileHistory(FileHistoryList &list, const std::string &fileName) {
    const std::string wanted = Lower(fileName);
    list.erase(std::remove_if(list.begin(), list.end(), [&](const std::string &e) { return Lower(e) == wanted; }),
               list.end());
    list.insert(list.begin(), fileName);
}

void LoadFileHistory(FileHistoryList &list) {
    for (int slot = 0; slot < kStoredFiles; ++slot) {
        std::string key;
        MakeFileHistoryKey(key, slot);
        std::string name = ReadIniPathText(key.c_str(), "");
        if (name.empty() || InHistory(list, name))
            continue;
        if (IsOnRemovableDrive(name) || !FileExists(name))
            continue;
        list.push_back(name);
    }
}

void SaveFileHistory(const FileHistoryList &list) {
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

void ResetConfigManagerForTest() {
    while (!g_configs.empty()) {
        QvConfig *config = g_configs.back();
        g_configs.pop_back();
        delete config;
    }
    g_untitled = nullptr;
    g_untitledCounter = 0;
    g_history.clear();
    g_removable = nullptr;
}
