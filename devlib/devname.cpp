/*
 * Converts long names to disk names of at most eight characters and back, and prepares menu texts.
 * ShortenName loses information, so the way back goes through two dictionaries keyed by its
 * result, each filled with its built-in names on first use and extended by the Learn functions.
 * Menu strings carry a sort key that orders numbers by value, and AssignMnemonics shares out the
 * mnemonic letters of one menu level. The dictionaries are globals without a lock, so they belong
 * on one thread.
 */
#include "devlib/devname.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "foundation/settings.h"
#include "qv/qvfs.h"
#include "qv/strtools.h"

namespace {

bool IsAsciiAlnum(unsigned char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string LowerText(std::string s) {
    for (char &c : s)
        c = Lower(c);
    return s;
}

// Short key (lower case) to long name; 17 buckets, iterated bucket by bucket.
class QvmangleDict {
public:
    // The built-in names are learned first, so a name learned later cannot take over one of their
    // keys.
    explicit QvmangleDict(std::initializer_list<const char *> builtIns) {
        for (const char *name : builtIns)
            Learn(name);
    }
    // The key must already be in lower-case disk form. The pointer holds only until Learn adds to
    // the same bucket.
    const std::string *Find(const std::string &key) const {
        for (const auto &e : buckets_[Bucket(key)])
            if (e.first == key)
                return &e.second;
        return nullptr;
    }
    // The first name for a key stays: with "Delay Line" present, learning "DELAY LINE" changes
    // nothing, as both shorten to "delaylin".
    void Learn(const std::string &longName) {
        std::string key = ShortenName(longName, kDiskNameLimit);
        if (!Find(key))
            buckets_[Bucket(key)].emplace_back(key, longName);
    }
    // The callback must not learn names into the same dictionary, because a growing bucket would
    // invalidate this loop.
    void ForEach(void (*fn)(const std::string &, void *), void *arg) const {
        for (const auto &bucket : buckets_)
            for (const auto &e : bucket)
                fn(std::string(e.second), arg);
    }

private:
    static size_t Bucket(const std::string &key) { return HashString(key) % kBuckets; }
    static constexpr size_t kBuckets = 17;
    std::vector<std::pair<std::string, std::string>> buckets_[kBuckets];
};

std::unique_ptr<QvmangleDict> g_libraries;
std::unique_ptr<QvmangleDict> g_categories;

QvmangleDict &Libraries() {
    if (!g_libraries)
        g_libraries.reset(new QvmangleDict{"Deluxe", "Large", "Options", "Primitive", "Simple", "Standard",
                                           "TimeLine", "User Defined"});
    return *g_libraries;
}

QvmangleDict &Categories() {
    if (!g_categories)
        g_categories.reset(new QvmangleDict{"Automatic Mixer", "Crossover", "Delay Line", "Distribution Amp",
                                            "Dynamics", "Equalizer", "External Control", "Input/Output", "Level",
                                            "Meter", "Miscellaneous", "Mixer", "New", "Preset", "Router", "Test",
                                            "Previous Version"});
    return *g_categories;
}

// The holders of the two dictionaries: categories go first at exit.
struct DictionaryHolders {
    // Declared after both pointers, so it is destroyed before them and finds them still usable.
    ~DictionaryHolders() { DeleteDeviceNameDictionaries(); }
} g_dictionaryHolders;

// Keys are lower case but a directory name need not be: category "DELAYLIN" is looked up as
// "delaylin" and gives "Delay Line". An unknown name comes back unchanged.
std::string LongName(QvmangleDict &dict, const std::string &diskName) {
    const std::string *found = dict.Find(LowerText(diskName));
    return found ? *found : diskName;
}

// Spellings that share a disk form become one: category "delay-line" also shortens to "delaylin"
// and returns "Delay Line".
std::string Canonical(QvmangleDict &dict, const std::string &longName) {
    const std::string *found = dict.Find(ShortenName(longName, kDiskNameLimit));
    return found ? *found : longName;
}

}  // namespace


std::string UpperCase(std::string text) {
    for (char &c : text)
        c = Upper(c);
    return text;
}

bool SortKeyBefore(const QvmenuString &a, const QvmenuString &b) {
    return std::lexicographical_compare(a.sortKey.begin(), a.sortKey.end(), b.sortKey.begin(), b.sortKey.end(),
                                        [](char x, char y) {
                                            // Plain char may be signed; the casts make codes above
                                            // 127 sort after ASCII.
                                            return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
                                        });
}

void QvmenuString::MakeSortKey() {
    sortKey.clear();
    size_t i = 0;
    while (i < name.size()) {
        size_t start = i;
        while (i < name.size() && !IsDigit(static_cast<unsigned char>(name[i])))
            ++i;
        sortKey.append(name, start, i - start);
        start = i;
        while (i < name.size() && IsDigit(static_cast<unsigned char>(name[i])))
            ++i;
        size_t digits = i - start;
        // "EQ 9" becomes "EQ 00009" and so sorts before "EQ 10", which becomes "EQ 00010". Runs of
        // five or more digits are copied as they are.
        if (digits > 0 && digits < 5)
            sortKey.append(5 - digits, '0');
        sortKey.append(name, start, digits);
    }
}

bool QvmenuString::TryMnemonic(QvmnemonicTable &table, int k) {
    // A name that has run out of characters counts as done. AssignMnemonics relies on this to end
    // when a name has no free letter; that item simply gets no mnemonic.
    if (mnemonic != -1 || k < 0 || static_cast<size_t>(k) >= name.size())
        return true;
    // Lower-cased so that "M" and "m" count as the same mnemonic.
    unsigned char c = static_cast<unsigned char>(Lower(name[static_cast<size_t>(k)]));
    if (!IsAsciiAlnum(c) || table.used[c])
        return false;
    table.used[c] = true;
    mnemonic = k;
    return true;
}

void QvmenuString::ApplyMnemonic() {
    menuText = name;
    if (mnemonic != -1)
        menuText.insert(static_cast<size_t>(mnemonic), 1, '&');
}

void AssignMnemonics(const std::vector<QvmenuString *> &items) {
    // One table serves all passes, and earlier items choose first. "Cut" takes c at k = 0; "Copy"
    // fails there and takes o at k = 1, giving "&Cut" and "C&opy".
    QvmnemonicTable table;
    for (int k = 0;; ++k) {
        bool all = true;
        for (QvmenuString *item : items)
            if (!item->TryMnemonic(table, k))
                all = false;
        if (all)
            break;
    }
    for (QvmenuString *item : items)
        item->ApplyMnemonic();
}

// Ranks characters by importance, then keeps those ranked within the limit in their original
// order. "Input/Output" with limit 8 ranks i and o first, then the consonants n, p, t, t, p, t,
// which fills the limit before any vowel pass: "inptotpt".
std::string ShortenName(const std::string &name, size_t limit) {
    std::string s;
    for (char c : name) {
        c = Lower(c);
        char kept = IsAsciiAlnum(static_cast<unsigned char>(c)) ? c : ' ';
        // A run of other characters shrinks to one blank, which marks where the next word starts.
        // Blanks get no rank and drop out, except one at the very front.
        if (kept == ' ' && !s.empty() && s.back() == ' ')
            continue;
        s += kept;
    }
    std::vector<size_t> order(s.size(), 0);
    size_t counter = 0;
    auto number = [&](auto test) {
        // A pass ranks all its matches even beyond the limit; the final loop drops the surplus.
        // Characters ranked earlier keep their rank.
        for (size_t i = 0; i < s.size(); ++i)
            if (order[i] == 0 && test(i))
                order[i] = ++counter;
    };
    number([&](size_t i) { return IsDigit(static_cast<unsigned char>(s[i])); });
    if (counter < limit && !s.empty() && order[0] == 0)
        order[0] = ++counter;
    if (counter < limit)
        number([&](size_t i) { return i > 0 && s[i - 1] == ' '; });
    if (counter < limit)
        number([&](size_t i) { return std::string("bcdfghjklmnpqrstvwxyz").find(s[i]) != std::string::npos; });
    if (counter < limit)
        number([&](size_t i) { return std::string("aeiou").find(s[i]) != std::string::npos; });
    std::string out;
    for (size_t i = 0; i < s.size(); ++i)
        if (order[i] >= 1 && order[i] <= limit)
            out += s[i];
    return out;
}

std::string LongLibraryName(const std::string &diskName) { return LongName(Libraries(), diskName); }
std::string CanonicalLibraryName(const std::string &longName) { return Canonical(Libraries(), longName); }
void LearnLibraryName(const std::string &longName) { Libraries().Learn(longName); }
void ForEachLibraryName(void (*fn)(const std::string &, void *), void *arg) { Libraries().ForEach(fn, arg); }
std::string LongCategoryName(const std::string &diskName) { return LongName(Categories(), diskName); }
std::string CanonicalCategoryName(const std::string &longName) { return Canonical(Categories(), longName); }
void LearnCategoryName(const std::string &longName) { Categories().Learn(longName); }
void ForEachCategoryName(void (*fn)(const std::string &, void *), void *arg) { Categories().ForEach(fn, arg); }

// Learned names are lost here; the next use brings back only the built-in ones.
void DeleteDeviceNameDictionaries() {
    g_categories.reset();
    g_libraries.reset();
}

std::string DeviceDisplayName(const std::string &longDeviceName, const std::string &deviceFileName) {
    std::string drive, dir, base, ext;
    SplitPath(deviceFileName, &drive, &dir, &base, &ext);
    base = UpperCase(base);
    // "Delay Line" in "delaylin.dvc" keeps its long name, while the same device in "dly2.dvc" is
    // shown as "DLY2".
    if (EqualNoCase(ShortenName(longDeviceName, kDiskNameLimit), base))
        return longDeviceName;
    return base;
}

std::string MakeLibraryDirectory(const QvdevicePath &p) {
    return AddTrailingBackslash(GetDevicePath()) + ShortenName(p.library, kDiskNameLimit);
}
std::string MakeCategoryDirectory(const QvdevicePath &p) {
    return AddTrailingBackslash(MakeLibraryDirectory(p)) + ShortenName(p.category, kDiskNameLimit);
}
// The extension is added after shortening, so it does not count towards the eight characters.
std::string MakeDeviceFilePath(const QvdevicePath &p) {
    return AddTrailingBackslash(MakeCategoryDirectory(p)) + ShortenName(p.device, kDiskNameLimit) + ".dvc";
}
std::string LibraryDirectoryOf(const QvdevicePath &p) { return AddTrailingBackslash(GetDevicePath()) + p.library; }
std::string CategoryDirectoryOf(const QvdevicePath &p) { return AddTrailingBackslash(LibraryDirectoryOf(p)) + p.category; }
std::string DeviceFileOf(const QvdevicePath &p) { return AddTrailingBackslash(CategoryDirectoryOf(p)) + p.device; }

QvdevicePath ShortenDevicePath(const QvdevicePath &p) {
    return {ShortenName(p.library, kDiskNameLimit), ShortenName(p.category, kDiskNameLimit),
            ShortenName(p.device, kDiskNameLimit) + ".dvc"};
}

std::string DevicePathLabel(const QvdevicePath &p) { return p.category + " " + p.device + " " + p.library; }
