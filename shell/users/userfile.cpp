#include "shell/users/userfile.h"

#include "foundation/settings.h"
#include "foundation/shellhooks.h"
#include "qv/edition.h"
#include "qv/facts.h"
#include "qv/profile.h"
#include "qv/qvfile.h"
#include "qv/qvfs.h"

namespace {

// The user file on disk could not be read whole: it is kept as it is and never written over.
bool g_damaged = false;

bool Mark(ByteReader &in, uint8_t want, const char *what) { return in.U8(what) == want; }

void Box(const std::string &text) { ShowMessageBox(nullptr, text.c_str(), nullptr, kMbOk | kMbIconExclamation); }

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
void ForgetUserFileState() { g_damaged = false; }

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
    {
        QvFile file(path);
        if (ByteReader *in = file.IsValid() ? file.OpenSection(QVSEC_USERS) : nullptr) {
            size_t before = list.size();
            UserListRead r = DecodeUserList(*in, &list);
            file.CloseSection();
            loaded = r.format;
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
    if (ReadIniBool("SecurityFileCreated", false))
        Box("Password file missing or invalid, creating a new one...");
    else
        WriteIniBool("SecurityFileCreated", true);
    int32_t level = ReadIniBool("NewDefaultUserIsSuperUser", false) ? LevelSuperUser : LevelDesigner;
    auto u = std::make_unique<QvUser>("Default User", QvPassword(GetDefaultPassword()), level);
    SetStartupUserPointer(u.get());
    list.push_back(std::move(u));
    SaveUsers();
}

bool SaveUsers() {
    if (GetEdition() == EditionCinema)
        return true;
    std::string path = GetUsersFilePath();
    if (g_damaged) {
        Box("The user password file " + path +
            " could not be read whole, so it is not rewritten: the changes last until the program ends.");
        return false;
    }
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
    return true;
}
