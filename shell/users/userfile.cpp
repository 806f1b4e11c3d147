#include "shell/users/userfile.h"

#include "foundation/settings.h"
#include "foundation/shellhooks.h"
#include "qv/edition.h"
#include "qv/facts.h"
#include "qv/profile.h"
#include "qv/qvfile.h"
#include "qv/qvfs.h"
#include "shell/base/shellsettings.h"

#include <algorithm>
#include <map>
#include <vector>

namespace {

// The user file on disk could not be read whole: it is kept as it is and never written over.
bool g_damaged = false;

bool Mark(ByteReader &in, uint8_t want, const char *what) { return in.U8(what) == want; }

void Box(const std::string &text) { ShowMessageBox(nullptr, text.c_str(), nullptr, kMbOk | kMbIconExclamation); }

// The user file as this program last read or wrote it: its bytes, and each account as its
// record's bytes. Another console may write the file in between; its change is told from ours
// by these.
struct FileSeen {
    bool known = false;
    bool existed = false;
    std::vector<uint8_t> bytes;
    std::vector<std::vector<uint8_t>> accounts;
};
FileSeen g_seen;

using Record = std::vector<uint8_t>;

Record RecordOf(const QvUser &u) {
    ByteWriter out;
    u.saveGuts(out);
    return out.take();
}

std::vector<Record> RecordsOf(const QvUserList &list) {
    std::vector<Record> records;
    for (const auto &u : list)
        records.push_back(RecordOf(*u));
    return records;
}

// The records of `a` that `b` does not have, counting repeats.
std::vector<Record> Missing(const std::vector<Record> &a, const std::vector<Record> &b) {
    std::map<Record, int> left;
    for (const Record &r : b)
        ++left[r];
    std::vector<Record> out;
    for (const Record &r : a)
        if (left[r]-- <= 0)
            out.push_back(r);
    return out;
}

std::string NameOf(const Record &r) {
    QvUser u;
    ByteReader in(r);
    u.restoreGuts(in);
    return u.name();
}

FsResult ReadSeen(const std::string &path, FileSeen *seen) {
    seen->known = true;
    seen->existed = FileExists(path);
    seen->bytes.clear();
    seen->accounts.clear();
    return seen->existed ? ReadFileWhole(path, &seen->bytes) : FsResult{};
}

// Where the accounts can be had back from, when the last save left a backup.
std::string RestoreHint(const std::string &path) {
    std::string backup = QvFile::MakeBackupName(path);
    if (!FileExists(backup))
        return "";
    return " The previous version is kept as " + backup + ": to restore it, close the program and copy it over " +
           path + ".";
}

}  // namespace

void EncodeUserList(ByteWriter &out, const QvUserList &list) {
    out.U32(kUserFileFormat);
    out.U8(':');
    out.U16(kUserListClassId);
    out.U8('{');
    out.U32(static_cast<uint32_t>(list.size()));
    for (const auto &u : list) {
        out.U8(':');
        out.U16(kQvUserClassId);
        out.U8('{');
        u->saveGuts(out);
        out.U8('}');
    }
    out.U8('}');
}

UserListRead DecodeUserList(ByteReader &in, QvUserList *list) {
    UserListRead r;
    try {
        if (in.U32("format number") != kUserFileFormat)
            return r;
        r.format = true;
        if (!Mark(in, ':', "list mark") || in.U16("list class id") != kUserListClassId || !Mark(in, '{', "list brace"))
            return r;
        r.declared = in.U32("user count");
        for (uint32_t i = 0; i < r.declared; ++i) {
            if (!Mark(in, ':', "user mark") || in.U16("user class id") != kQvUserClassId || !Mark(in, '{', "user brace"))
                return r;
            auto u = std::make_unique<QvUser>();
            u->restoreGuts(in);
            if (!Mark(in, '}', "user end"))
                return r;
            list->push_back(std::move(u));
        }
        r.complete = true;
    } catch (const StreamError &) {
        // What was read whole stays; `complete` tells the caller the rest is missing.
    }
    return r;
}

std::string GetUsersFilePath() { return GetModuleDirectory() + "users.sec"; }

bool IsUserFileDamaged() { return g_damaged; }
void ForgetUserFileState() {
    g_damaged = false;
    g_seen = {};
}

void LoadUsers() {
    QvUserList &list = GetUserList();
    if (GetEdition() == EditionCinema) {
        auto u = std::make_unique<QvUser>("Solvantic User", QvPassword(GetDefaultPassword()), LevelOperator);
        SetStartupUserPointer(u.get());
        list.push_back(std::move(u));
        return;
    }
    std::string path = GetUsersFilePath();
    bool loaded = false;
    ReadSeen(path, &g_seen);
    {
        QvFile file(path);
        if (ByteReader *in = file.IsValid() ? file.OpenSection(QVSEC_USERS) : nullptr) {
            size_t before = list.size();
            UserListRead r = DecodeUserList(*in, &list);
            file.CloseSection();
            loaded = r.format;
            for (auto it = std::next(list.begin(), static_cast<std::ptrdiff_t>(before)); it != list.end(); ++it)
                g_seen.accounts.push_back(RecordOf(**it));
            if (loaded && !r.complete) {
                g_damaged = true;
                std::string read = r.declared ? std::to_string(list.size() - before) + " of its " +
                                                     std::to_string(r.declared) + " accounts could be read"
                                               : "its list of accounts could not be read";
                Box("The user password file " + path + " is damaged: " + read +
                    ". The file is kept as it is and will not be rewritten." + RestoreHint(path));
            }
        }
    }
    if (loaded)
        return;
    // Only a missing file is made anew: one that is there but unreadable may be the only copy
    // of the accounts, and taking it for missing would hand out a new designer's account.
    if (FileExists(path)) {
        g_damaged = true;
        Box("The user password file " + path +
            " cannot be read. The file is kept as it is and will not be rewritten; nobody has any "
            "privileges until it is mended or removed, but the program can be closed." + RestoreHint(path));
        return;
    }
    if (Read(kSecurityFileCreated))
        Box("Password file missing or invalid, creating a new one...");
    else
        Write(kSecurityFileCreated, true);
    int32_t level = Read(kNewDefaultUserIsSuperUser) ? LevelSuperUser : LevelDesigner;
    auto u = std::make_unique<QvUser>("Default User", QvPassword(GetDefaultPassword()), level);
    SetStartupUserPointer(u.get());
    list.push_back(std::move(u));
    SaveUsers();
}

namespace {

// The words for what another program changed: the names it added, removed or changed.
std::string ChangeText(const std::vector<Record> &added, const std::vector<Record> &removed) {
    std::vector<std::string> a, r, c;
    for (const Record &x : added)
        a.push_back(NameOf(x));
    for (const Record &x : removed)
        r.push_back(NameOf(x));
    for (auto it = a.begin(); it != a.end();) {
        auto same = std::find(r.begin(), r.end(), *it);
        if (same == r.end()) {
            ++it;
            continue;
        }
        c.push_back(*it);
        r.erase(same);
        it = a.erase(it);
    }
    std::string text;
    auto part = [&text](const char *what, const std::vector<std::string> &names) {
        if (names.empty())
            return;
        text += text.empty() ? "" : "; ";
        text += what;
        for (size_t i = 0; i < names.size(); ++i)
            text += (i ? ", \"" : " \"") + names[i] + "\"";
    };
    part("added", a);
    part("removed", r);
    part("changed", c);
    return text;
}

// What another program changed in the file since this one last read or wrote it.
struct OtherChange {
    bool read = false;                  // the file was read whole
    std::vector<uint8_t> bytes;         // the file as it now is
    std::vector<Record> now;            // its accounts
    std::vector<Record> added, removed;  // theirs
    bool sameAccount = false;           // an account this program changed too (by name)
    std::vector<QvUser *> gone;         // the list's accounts they removed
};

OtherChange ReadOtherChange(const std::string &path) {
    OtherChange c;
    QvUserList onDisk;
    if (!ReadFileWhole(path, &c.bytes).ok())
        return c;
    {
        QvFile file(path);
        if (ByteReader *in = file.IsValid() ? file.OpenSection(QVSEC_USERS) : nullptr) {
            UserListRead r = DecodeUserList(*in, &onDisk);
            file.CloseSection();
            c.read = r.format && r.complete;
        }
    }
    QvUserList &list = GetUserList();
    const std::vector<Record> mine = RecordsOf(list);
    c.now = RecordsOf(onDisk);
    c.added = Missing(c.now, g_seen.accounts);
    c.removed = Missing(g_seen.accounts, c.now);
    const std::vector<Record> iAdded = Missing(mine, g_seen.accounts), iRemoved = Missing(g_seen.accounts, mine);
    std::vector<std::string> myNames;
    for (const std::vector<Record> *v : {&iAdded, &iRemoved})
        for (const Record &r : *v)
            myNames.push_back(NameOf(r));
    for (const std::vector<Record> *v : {&c.added, &c.removed})
        for (const Record &r : *v)
            c.sameAccount = c.sameAccount || std::find(myNames.begin(), myNames.end(), NameOf(r)) != myNames.end();
    for (const Record &r : c.removed) {
        auto it = std::find_if(list.begin(), list.end(), [&](const auto &u) {
            return RecordOf(*u) == r && std::find(c.gone.begin(), c.gone.end(), u.get()) == c.gone.end();
        });
        if (it == list.end())
            c.sameAccount = true;
        else
            c.gone.push_back(it->get());
    }
    return c;
}

// Their removals and additions made in the list.
void ApplyOtherChange(const OtherChange &c) {
    QvUserList &list = GetUserList();
    list.remove_if([&c](const auto &u) { return std::find(c.gone.begin(), c.gone.end(), u.get()) != c.gone.end(); });
    for (const Record &r : c.added) {
        auto u = std::make_unique<QvUser>();
        ByteReader in(r);
        u->restoreGuts(in);
        list.push_back(std::move(u));
    }
}

// The accounts of the file as it now is, when another program rewrote it since this one read
// it: its change is taken into the list unless it touches an account this program changed
// too (by name), or the start-up or current user; then the box names it and false is returned.
bool TakeOtherChange(const std::string &path) {
    const OtherChange c = ReadOtherChange(path);
    if (!c.read && FileExists(path)) {
        Box("Your changes to the user accounts were not saved: the user password file " + path +
            " was rewritten by another program since it was read, and cannot be read now.");
        return false;
    }
    bool clash = c.sameAccount;
    for (QvUser *u : c.gone)
        clash = clash || u == GetStartupUser() || u == GetCurrentUser();
    if (clash) {
        Box("Your changes to the user accounts were not saved: another program changed the same accounts in the "
            "user password file " + path + " since it was read (" + ChangeText(c.added, c.removed) +
            "). Both versions are kept: yours until the program ends, the other in the file.");
        return false;
    }
    ApplyOtherChange(c);
    return true;
}

// The change found by FindUserFileChange, until it is taken.
OtherChange g_found;

}  // namespace

bool SaveUsers() {
    if (GetEdition() == EditionCinema)
        return true;
    std::string path = GetUsersFilePath();
    if (g_damaged) {
        Box("The user password file " + path +
            " could not be read whole, so it is not rewritten: the changes last until the program ends.");
        return false;
    }
    // Consoles sharing the file take turns from the look at it to the write.
    FileTurn turn;
    FsResult held = turn.Take(path + ".~lock", 10000);
    if (held.fault == FsFault::InUse) {
        Box("Cannot write to user password file " + path + " (" + FsResultText(held) + ").");
        return false;
    }
    FileSeen now;
    ReadSeen(path, &now);
    // A file removed meanwhile holds no change to keep: the list is written as it is.
    if (g_seen.known && now.existed && (!g_seen.existed || now.bytes != g_seen.bytes) && !TakeOtherChange(path))
        return false;
    // Built whole in memory and moved over the old file in one step; the old file stays as
    // users.BAK, as every saved data file keeps its backup.
    QvFile file(path);
    bool ok = file.CreateInMemory();
    ByteWriter *out = ok ? file.BeginSection(QVSEC_USERS) : nullptr;
    if (out)
        EncodeUserList(*out, GetUserList());
    ok = out && file.EndSection(0) && file.SaveWhole(true);
    if (!ok) {
        file.AbortSection();
        std::string reason = FsResultText(file.fsResult());
        Box("Cannot write to user password file " + path + (reason.empty() ? "" : " (" + reason + ")") + ".");
        return false;
    }
    ReadSeen(path, &g_seen);
    g_seen.accounts = RecordsOf(GetUserList());
    return true;
}

bool FindUserFileChange(std::vector<QvUser *> *gone) {
    g_found = {};
    if (GetEdition() == EditionCinema || g_damaged || !g_seen.known)
        return false;
    const std::string path = GetUsersFilePath();
    // A file removed meanwhile holds no accounts to go by; the next save writes it again.
    if (!FileExists(path))
        return false;
    std::vector<uint8_t> bytes;
    if (!ReadFileWhole(path, &bytes).ok() || (g_seen.existed && bytes == g_seen.bytes))
        return false;
    OtherChange c = ReadOtherChange(path);
    // Unreadable now, or at odds with a change of this program's that was not saved: the list
    // stays as it is, and the next save says why it cannot be written.
    if (!c.read || c.sameAccount)
        return false;
    *gone = c.gone;
    g_found = std::move(c);
    return true;
}

void TakeUserFileChange() {
    ApplyOtherChange(g_found);
    g_seen.known = true;
    g_seen.existed = true;
    g_seen.bytes = std::move(g_found.bytes);
    g_seen.accounts = std::move(g_found.now);
    g_found = {};
}
