#include "qv/qvfs.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "qv/qvfs_testhooks.h"

namespace {

void (*g_betweenCreateSteps)() = nullptr;

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Copies text into a fixed buffer, cut to its size less one.
void CopyCut(char *dst, size_t size, const std::string &text) {
    size_t n = text.size() < size - 1 ? text.size() : size - 1;
    std::memcpy(dst, text.data(), n);
    dst[n] = '\0';
}

}  // namespace

std::string AddTrailingBackslash(const std::string &text) {
    if (text.empty() || IsSeparator(text.back()))
        return text;
    return text + '\\';
}

void SplitPath(const std::string &path, std::string *drive, std::string *dir, std::string *name,
               std::string *ext) {
    size_t at = 0;
    std::string d;
    if (path.size() >= 2 && path[1] == ':') {
        d = path.substr(0, 2);
        at = 2;
    }
    size_t lastSep = std::string::npos;
    for (size_t i = at; i < path.size(); ++i)
        if (IsSeparator(path[i]))
            lastSep = i;
    size_t nameAt = lastSep == std::string::npos ? at : lastSep + 1;
    std::string base = path.substr(nameAt);
    size_t dot = base.rfind('.');
    if (drive)
        *drive = d;
    if (dir)
        *dir = path.substr(at, nameAt - at);
    if (name)
        *name = dot == std::string::npos ? base : base.substr(0, dot);
    if (ext)
        *ext = dot == std::string::npos ? std::string() : base.substr(dot);
}

std::string MergePath(const std::string &drive, const std::string &dir, const std::string &name,
                      const std::string &ext) {
    std::string out;
    if (!drive.empty()) {
        out += drive[0];
        out += ':';
    }
    out += AddTrailingBackslash(dir);
    out += name;
    if (!ext.empty()) {
        if (ext[0] != '.')
            out += '.';
        out += ext;
    }
    return out;
}

bool MatchFilePattern(const char *pattern, const char *name) {
    if (std::strcmp(pattern, "*.*") == 0)
        return true;
    // Iterative match with one backtrack point for the last star.
    const char *star = nullptr, *resume = nullptr;
    while (*name) {
        if (*pattern == '*') {
            star = pattern++;
            resume = name;
        } else if (*pattern == '?' ||
                   (*pattern && std::tolower(static_cast<unsigned char>(*pattern)) ==
                                    std::tolower(static_cast<unsigned char>(*name)))) {
            ++pattern;
            ++name;
        } else if (star) {
            pattern = star + 1;
            name = ++resume;
        } else {
            return false;
        }
    }
    while (*pattern == '*')
        ++pattern;
    return *pattern == '\0';
}

bool QvfsIterator::Next() {
    while (!finished_) {
        if (!FindRaw()) {
            finished_ = 1;
            find_ = QvFindData{};
            break;
        }
        // Entries of kinds the mask does not name are skipped, as the old find-first did.
        uint32_t special = find_.attributes & (QVFS_HIDDEN | QVFS_SYSTEM | QVFS_DIRECTORY);
        if ((special & ~Attributes()) == 0 && Accept(find_))
            return true;
    }
    return false;
}

QvPathName::QvPathName(const std::string &path) {
    std::string d, di, n, e;
    SplitPath(path, &d, &di, &n, &e);
    CopyCut(drive, kDrive, d);
    CopyCut(dir, kPart, di);
    CopyCut(name, kPart, n);
    CopyCut(ext, kPart, e);
    Rebuild();
}

bool QvPathName::Rebuild() {
    std::string joined = MergePath(drive, dir, name, ext);
    if (joined.size() >= kFull) {
        full[0] = '\0';
        return false;
    }
    CopyCut(full, kFull, joined);
    return true;
}

bool QvPathName::SetName(const std::string &text) {
    CopyCut(name, kPart, text);
    return Rebuild();
}

bool QvPathName::SetExt(const std::string &text) {
    CopyCut(ext, kPart, text);
    return Rebuild();
}

bool QvPathName::SetDrive(const std::string &text) {
    CopyCut(drive, kDrive, text);
    return Rebuild();
}

bool QvPathName::SetDir(const std::string &text) {
    CopyCut(dir, kPart, text);
    return Rebuild();
}

std::string PlatformErrorText(uint32_t code);  // the platform half's words for the number

std::string FsResultText(const FsResult &r) {
    switch (r.fault) {
    case FsFault::None: return "";
    case FsFault::ReadOnly: return "the file or its folder is write protected";
    case FsFault::InUse: return "the file is in use by another program";
    case FsFault::NoSpace: return "the disk is full";
    case FsFault::NotFound: return "the file or its folder does not exist";
    case FsFault::IsFolder: return "a folder of that name is in the way";
    case FsFault::Changed: return "the file was changed by another program since it was read";
    case FsFault::Other: break;
    }
    std::string text = PlatformErrorText(r.code);
    while (!text.empty() && (text.back() == '.' || std::isspace(static_cast<unsigned char>(text.back()))))
        text.pop_back();
    if (!text.empty())
        text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
    return (text.empty() ? std::string("the system reports an error") : text) + " (error " +
           std::to_string(r.code) + ")";
}

// The platform's sleep (qvfs_win.cpp, qvfs_native.cpp).
void FsPause(uint32_t ms);

FsResult FileTurn::Take(const std::string &lockPath, uint32_t waitMs) {
    End();
    // A lock file being removed by the program whose turn ends refuses to open for a moment.
    constexpr uint32_t kStepMs = 5, kRefusedMs = 200;
    uint32_t waited = 0, refused = 0;
    for (int tries = 0;; ++tries) {
        FsResult r = file_.Hold(lockPath, waitMs > waited ? waitMs - waited : 0);
        // A volume whose file numbers do not tell files apart would never match: the turn is then
        // taken as the lock gives it. Never on a removed file, though: that is the lock file of a
        // turn that has just ended, and another program may already hold its successor.
        // Asked only when the lock file is not the one at the name.
        const bool at = r.ok() && file_.IsAt(lockPath);
        const bool removed = r.ok() && !at && file_.IsRemoved();
        if (at || (r.ok() && tries >= 100 && !removed)) {
            path_ = lockPath;
            return r;
        }
        file_.Close();
        if (r.fault == FsFault::InUse)
            return r;
        if (!r.ok() && (r.fault != FsFault::ReadOnly || (refused += kStepMs) > kRefusedMs))
            return r;
        if (waited >= waitMs)
            return {FsFault::InUse, 0};
        // Right after a turn has ended the next is taken at once, or the program whose turn it
        // was, going on to its next edit, would take every turn while this one paused.
        FsPause(removed ? 0 : kStepMs);
        waited += removed ? 1 : kStepMs;
    }
}

void FileTurn::End() {
    if (!file_.IsOpen())
        return;
    // Removed while still held: a program waiting on it then finds its file gone and takes the
    // turn on a new one.
    file_.Remove();
    path_.clear();
}

bool IsPrivateNameTail(const std::string &tail) {
    if (tail.size() < 4 || tail[0] != '.')
        return false;
    int groups = 1;
    bool digitBefore = false;
    for (size_t i = 1; i < tail.size(); ++i) {
        if (tail[i] == '-') {
            if (!digitBefore)
                return false;
            ++groups;
            digitBefore = false;
        } else if (std::isxdigit(static_cast<unsigned char>(tail[i]))) {
            digitBefore = true;
        } else {
            return false;
        }
    }
    return digitBefore && groups >= 2;
}

void qvfs_test::SetBetweenCreateSteps(void (*hook)()) { g_betweenCreateSteps = hook; }

// The platform halves' HeldFile::Create calls it between its two steps.
void RunBetweenCreateSteps() {
    if (g_betweenCreateSteps)
        g_betweenCreateSteps();
}
