/*
 * Reads and writes one ini section as booleans, numbers, text, window positions and colours.
 * Functions that take a key test it for null first and then leave the ini alone. The develop flag
 * and the two directories are read once and kept, so later changes to the ini do not show. The
 * auto-load list is a run of numbered keys: ClearAutoLoadList empties it and restarts the count,
 * then AddAutoLoadFile appends.
 */
#include "foundation/settings.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "foundation/fndsettings.h"
#include "foundation/settings_testhooks.h"
#include "qv/profile.h"
#include "qv/strtools.h"

namespace {

// -1 until the setting has been read, then 0 or 1.
int g_develop = -1;
int g_autoLoadCount = 0;

// Compares only as far as the word goes, so "Yesterday" matches "Yes".
bool PrefixNoCase(const char *text, const char *word) {
    for (; *word; ++word, ++text)
        if (!*text || std::tolower(static_cast<unsigned char>(*text)) != std::tolower(static_cast<unsigned char>(*word)))
            return false;
    return true;
}

struct CachedDir {
    bool filled = false;
    std::string value;
};
CachedDir g_bitmapDir, g_viewDir;

const std::string &CachedDirectory(CachedDir &c, const DirectorySetting &setting) {
    if (!c.filled) {
        c.value = Read(setting);
        c.filled = true;
    }
    return c.value;
}

}  // namespace

// The default counts only for null or empty text. Other text is true when it begins with one of
// the words, so "10" is true and "2" is false.
bool ParseOrvelBool(const char *text, bool def) {
    if (!text || !*text)
        return def;
    for (const char *w : {"True", "Yes", "On", "1"})
        if (PrefixNoCase(text, w))
            return true;
    return false;
}

bool ReadIniBool(const char *key, bool def) {
    if (!key)
        return false;
    char buf[10];
    ReadSharedIniString(kOrvelSection, key, "", buf, sizeof buf);
    return ParseOrvelBool(buf, def);
}

void WriteIniBool(const char *key, bool value) {
    if (key)
        WriteSharedIniString(kOrvelSection, key, value ? "True" : "False");
}

int ReadIniInt(const char *key, int def) { return key ? ReadSharedIniInt(kOrvelSection, key, def) : def; }

void WriteIniInt(const char *key, int value) {
    if (!key)
        return;
    char buf[16];
    std::snprintf(buf, sizeof buf, "%i", value);
    WriteSharedIniString(kOrvelSection, key, buf);
}

int ReadIniString(const char *key, const char *def, char *buf, int size) {
    if (!key || !buf)
        return 0;
    return ReadSharedIniString(kOrvelSection, key, def ? def : "", buf, size);
}

std::string ReadIniText(const char *key, const char *def) {
    if (!key)
        return std::string();
    // Holds at most 127 characters of the value.
    char buf[128];
    ReadSharedIniString(kOrvelSection, key, def ? def : "", buf, sizeof buf);
    return buf;
}

std::string ReadIniPathText(const char *key, const char *def) {
    if (!key)
        return std::string();
    return ReadIniFileText(kOrvelSection, key, def);
}

void WriteIniString(const char *key, const char *value) {
    if (key && value)
        WriteSharedIniString(kOrvelSection, key, value);
}

void DeleteIniKey(const char *key) {
    if (key)
        DeleteSharedIniKey(kOrvelSection, key);
}

void ReadIniPosition(const char *key, WindowAttr *attr) {
    if (!key || !attr)
        return;
    char buf[30];
    ReadSharedIniString(kOrvelSection, key, "", buf, sizeof buf);
    int x, y, w, h;
    // All four numbers must parse, or the caller's position stays as it was. %i also takes
    // prefixes, so "010" reads as 8.
    if (std::sscanf(buf, "%i %i %i %i", &x, &y, &w, &h) == 4)
        *attr = WindowAttr{x, y, w, h};
}

void WriteIniPosition(const char *key, const WindowAttr &a) {
    if (!key)
        return;
    char buf[64];
    // Four numbers of up to 11 characters, each with its space, need 48 bytes and the final zero.
    std::snprintf(buf, sizeof buf, " %i %i %i %i", a.x, a.y, a.w, a.h);
    WriteSharedIniString(kOrvelSection, key, buf);
}

QvColor ReadIniColor(const char *key, QvColor def) {
    if (!key)
        return def;
    char buf[128];
    ReadSharedIniString(kOrvelSection, key, "", buf, sizeof buf);
    unsigned r, g, b;
    // Fewer than three numbers give the default. Larger values are cut to 255, so "300 20 0"
    // becomes 255, 20, 0.
    if (std::sscanf(buf, "%u %u %u", &r, &g, &b) != 3)
        return def;
    return MakeQvColor(r > 255 ? 255 : r, g > 255 ? 255 : g, b > 255 ? 255 : b);
}

void WriteIniColor(const char *key, QvColor c) {
    if (!key)
        return;
    char buf[32];
    // The lowest byte is written first: 0x102030 becomes "48 32 16".
    std::snprintf(buf, sizeof buf, "%i %i %i", int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
    WriteSharedIniString(kOrvelSection, key, buf);
}

// The default is passed as text too, so a stored value comes back as written, without a conversion
// to a number.
std::string ReadAsText(const IntSetting &s) { return ReadIniText(s.key, std::to_string(s.def).c_str()); }

void ClearAutoLoadList() {
    // Stops at the first key that is missing or empty. Entries are blanked rather than deleted,
    // and a blank one ends the list just the same.
    for (int n = 1;; ++n) {
        char key[24];
        std::snprintf(key, sizeof key, "AutoLoad%i", n);
        char buf[260];
        if (ReadSharedIniString(kOrvelSection, key, "", buf, sizeof buf) == 0)
            break;
        WriteSharedIniString(kOrvelSection, key, "");
    }
    g_autoLoadCount = 0;
}

void AddAutoLoadFile(const char *name) {
    char key[24];
    // The count goes up first, so the first file after a clear becomes AutoLoad1.
    std::snprintf(key, sizeof key, "AutoLoad%i", ++g_autoLoadCount);
    WriteSharedIniString(kOrvelSection, key, name ? name : "");
}

bool IsDevelopMode() {
    if (g_develop < 0)
        g_develop = Read(kDevelopSolvantic) ? 1 : 0;
    return g_develop != 0;
}

void ResetDevelopModeForTest() { g_develop = -1; }

std::string GetLogoFileName() { return Read(kLogoFileName); }

std::string GetDevicePath() { return Read(kDevicePath); }

std::string GetBitmapPath() { return CachedDirectory(g_bitmapDir, kBitmapPath); }
std::string GetViewPath() { return CachedDirectory(g_viewDir, kViewPath); }
int GetBitmapPath(char *buf, int size) { return CopyToBuffer(GetBitmapPath(), buf, size); }
int GetViewPath(char *buf, int size) { return CopyToBuffer(GetViewPath(), buf, size); }

void ResetPathsForTest() { g_bitmapDir = CachedDir{}; g_viewDir = CachedDir{}; }
