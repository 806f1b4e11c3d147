// Device names: long library, category and device names and their eight-character disk forms,
// the two dictionaries that give directories their long names back, menu strings with sort
// keys and mnemonics, and the builders of library paths.
#pragma once
#include <string>

#include "qv/strtools.h"  // EqualNoCase: names of directories, files and devices
#include <vector>

// Library, category, device: either the disk names (directories and the file name with
// ".dvc") or the long names (library, category, display name), depending on its user.
struct QvdevicePath {
    QvdevicePath() = default;
    QvdevicePath(std::string library, std::string category, std::string device)
        : library(std::move(library)), category(std::move(category)), device(std::move(device)) {}
    std::string library, category, device;
};

// One flag per character code: the mnemonics taken at one menu level.
struct QvmnemonicTable {
    bool used[256] = {};
};

// A menu item's name, its text with "&" before the mnemonic, and the key it sorts by.
class QvmenuString {
public:
    QvmenuString() = default;
    explicit QvmenuString(std::string name) : name(std::move(name)) { MakeSortKey(); }

    void SetName(std::string text) {
        name = std::move(text);
        MakeSortKey();
    }
    // Digit runs shorter than five are padded with zeros, so numbers up to 99999 sort by value.
    void MakeSortKey();
    // Pass k of the mnemonic assignment; true once this string is done (or has no k-th character).
    bool TryMnemonic(QvmnemonicTable &table, int k);
    void ApplyMnemonic();

    int mnemonic = -1;
    std::string name;
    std::string menuText;
    std::string sortKey;
};

// Sort keys compare byte by byte with case: upper-case letters before lower-case ones.
bool SortKeyBefore(const QvmenuString &a, const QvmenuString &b);

std::string UpperCase(std::string text);

// Passes k = 0, 1, ... over the items in display order until one pass succeeds for all, then
// the menu texts. Items are those of one menu level.
void AssignMnemonics(const std::vector<QvmenuString *> &items);

// The disk form of a name: lower case, at most `limit` characters of [a-z0-9 ], digits first,
// then the first character, word initials, consonants and vowels.
std::string ShortenName(const std::string &name, size_t limit);
constexpr size_t kDiskNameLimit = 8;

std::string LongLibraryName(const std::string &diskName);
std::string CanonicalLibraryName(const std::string &longName);
void LearnLibraryName(const std::string &longName);
void ForEachLibraryName(void (*fn)(const std::string &name, void *arg), void *arg);
std::string LongCategoryName(const std::string &diskName);
std::string CanonicalCategoryName(const std::string &longName);
void LearnCategoryName(const std::string &longName);
void ForEachCategoryName(void (*fn)(const std::string &name, void *arg), void *arg);
// Deletes both dictionaries (categories first); the next use builds them again.
void DeleteDeviceNameDictionaries();

// The long device name when its disk form is the file's base name, else the base name in capitals.
std::string DeviceDisplayName(const std::string &longDeviceName, const std::string &deviceFileName);

// From long names (each shortened).
std::string MakeLibraryDirectory(const QvdevicePath &p);
std::string MakeCategoryDirectory(const QvdevicePath &p);
std::string MakeDeviceFilePath(const QvdevicePath &p);
// From disk names, taken as they are.
std::string LibraryDirectoryOf(const QvdevicePath &p);
std::string CategoryDirectoryOf(const QvdevicePath &p);
std::string DeviceFileOf(const QvdevicePath &p);
QvdevicePath ShortenDevicePath(const QvdevicePath &p);
// "category device library".
std::string DevicePathLabel(const QvdevicePath &p);
