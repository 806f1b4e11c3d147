/*
 * Holds the account list, the current and start-up user pointers and the operator mask, and works
 * out from them the rights in force. A log-on goes through FindUser, which makes a record of what
 * was typed and asks the stored accounts in turn with isEqual. For a rights check, HasPrivilege
 * calls GetCurrentUserMask, which maps the current user's level through GetLevelMask. The two user
 * pointers own nothing, so they must be moved off an account before the list deletes it.
 */
#include "shell/users/user.h"

#include <algorithm>
#include <cctype>

#include "foundation/settings.h"
#include "foundation/statusbar.h"
#include "qv/edition.h"
#include "shell/base/beep.h"
#include "shell/base/shellsettings.h"
#include "shell/users/user_testhooks.h"
#include "shell/users/userfile.h"
#include "qv/strtools.h"

namespace {

bool g_settingsRead = false;
std::string g_defaultPassword;
bool g_caseSensitive = true;
uint32_t g_operatorMask = PrivilegeControlMode;
QvUser *g_current = nullptr;
QvUser *g_startup = nullptr;

void ReadUserSettings() {
    if (g_settingsRead)
        return;
    g_defaultPassword = Read(kDefaultPassword);
    g_caseSensitive = Read(kPasswordCaseSensitive);
    g_settingsRead = true;
}

bool IsWordBreak(char c) { return c == ' ' || c == '\t' || c == '\n'; }

// Leading spaces, tabs and newlines skipped, up to the next of them.
std::string FirstWord(const std::string &s) {
    size_t b = 0;
    while (b < s.size() && IsWordBreak(s[b]))
        ++b;
    size_t e = b;
    while (e < s.size() && !IsWordBreak(s[e]))
        ++e;
    // For " Anna Berg" b is 1 and e is 5, which gives "Anna". With no word at all, b and e both
    // equal the size, a start that substr accepts, and the result is empty.
    return s.substr(b, e - b);
}

}  // namespace

// The reference is to the cached string, so its contents can change when the settings are read
// again.
const std::string &GetDefaultPassword() {
    ReadUserSettings();
    return g_defaultPassword;
}

bool IsPasswordCaseSensitive() {
    ReadUserSettings();
    return g_caseSensitive;
}

void ResetUserSettingsForTest() { g_settingsRead = false; }

QvUser::QvUser() : password_(GetDefaultPassword()) {}
QvUser::QvUser(std::string name) : name_(std::move(name)), password_(QvPassword::MakeRandom(4)) {}
QvUser::QvUser(std::string name, QvPassword password, int32_t level)
    : name_(std::move(name)), password_(std::move(password)), level_(level) {}

std::string QvUser::GetDisplayText(bool withLevel) const {
    return withLevel ? name_ + " - " + GetUserLevelName(level_) : name_;
}

int QvUser::compareTo(const QvUser &other) const {
    int c = name_.compare(other.name_);
    // std::string::compare promises only a sign, so the result is brought to -1 or 1 here.
    if (c != 0)
        return c < 0 ? -1 : 1;
    return level_ < other.level_ ? -1 : level_ > other.level_ ? 1 : 0;
}

// The match is one-sided, as only the stored name is shortened: a stored "Anna Berg" accepts
// "Anna", but a stored "Anna" does not accept "Anna Berg". The case setting governs the password
// alone, and the level plays no part.
bool QvUser::isEqual(const QvUser &typed) const {
    // A stored name of white space only has an empty first word, which only an empty typed
    // name equals.
    if (!EqualNoCase(name_, typed.name_) && !EqualNoCase(FirstWord(name_), typed.name_))
        return false;
    return IsPasswordCaseSensitive() ? password_ == typed.password_ : EqualNoCase(password_, typed.password_);
}

// The order of the fields must match restoreGuts. The user file code also compares accounts by
// these bytes, so a field left out here would go unnoticed as a change.
void QvUser::saveGuts(ByteWriter &out) const {
    out.U32(static_cast<uint32_t>(name_.size()));
    out.Bytes(name_.data(), name_.size());
    password_.WriteTo(out);
    out.I32(level_);
}

// A StreamError part way leaves the fields read so far overwritten; DecodeUserList therefore
// restores into a fresh user and drops it on failure.
void QvUser::restoreGuts(ByteReader &in) {
    uint32_t n = in.U32("user name length");
    const uint8_t *p = in.Take(n, "user name");
    name_.assign(reinterpret_cast<const char *>(p), n);
    password_.ReadFrom(in);
    level_ = in.I32("user level");
}

QvUserList &GetUserList() {
    static QvUserList list;
    return list;
}

const char *GetUserLevelName(int32_t level) {
    static const char *const names[] = {"No Access", "Operator", "Supervisor", "Designer", "Super User"};
    return level >= 0 && level <= 4 ? names[level] : "???";
}

uint32_t GetLevelMask(int32_t level) {
    switch (level) {
    case LevelNoAccess: return 0;
    case LevelOperator: return g_operatorMask;
    // The fixed masks nest: this one lacks the top two bits, the designer's adds bit 30 and the
    // super user's adds bit 31.
    case LevelSupervisor: return 0x3FFFFFFF;
    case LevelDesigner: return 0x7FFFFFFF;
    case LevelSuperUser: return 0xFFFFFFFF;
    default: return 0;
    }
}

uint32_t GetOperatorPrivileges() { return g_operatorMask; }
// The mask is taken as given; the cut to PrivilegeOperatorBits is made on load and save.
void SetOperatorPrivileges(uint32_t mask) { g_operatorMask = mask; }

void LoadOperatorPrivileges() {
    if (GetEdition() == EditionCinema)
        g_operatorMask = PrivilegeControlMode | PrivilegeCloseApplication | PrivilegeTerminal |
                         PrivilegeTerminalSettings | PrivilegeHelp;
    else
        // Only the operator bits: the level bits come from the level masks, never from the ini.
        g_operatorMask = static_cast<uint32_t>(Read(kProfile)) & PrivilegeOperatorBits;
}

void SaveOperatorPrivileges() {
    Write(kProfile, static_cast<int>(g_operatorMask & PrivilegeOperatorBits));
}

QvUser *GetCurrentUser() { return g_current; }
QvUser *GetStartupUser() { return g_startup; }
void SetCurrentUserPointer(QvUser *user) { g_current = user; }
void SetStartupUserPointer(QvUser *user) { g_startup = user; }
// Without the null test, having no current user would count as logged on whenever a start-up user
// exists.
bool IsUserLoggedOn() { return g_current && g_current != g_startup; }

uint32_t GetCurrentUserMask() {
    if (!g_current)
        return 0;
    // The start-up user that stands in for a user file that could not be read grants nothing,
    // but the program may still be left: otherwise it could only be killed.
    uint32_t mask = GetLevelMask(g_current->level());
    bool standIn = g_current == g_startup && IsUserFileDamaged();
    return standIn ? mask | PrivilegeCloseApplication : mask;
}

// One shared bit is enough, so a caller that needs several rights together must ask for each
// separately. Zero bits give false.
bool HasPrivilege(uint32_t bits) { return (GetCurrentUserMask() & bits) != 0; }

void ReportInsufficientPrivilege() {
    ShellBeep(kDefaultBeep);
    SetStatusNotice(kProgressPane, "Insufficient Privilege");
}

bool CanEditUserList() { return HasPrivilege(PrivilegeSupervisor); }
bool CanEditOperatorPrivileges() { return HasPrivilege(PrivilegeSupervisor); }

// List order decides between accounts that both match: with "Anna Berg" and "Anna Lund" under one
// password, typing "Anna" finds whichever comes first. The account returned still belongs to the
// list.
QvUser *FindUser(const QvUserList &list, const std::string &name, const std::string &password) {
    QvUser typed(name, QvPassword(password), 0);
    for (const auto &u : list)
        if (u->isEqual(typed))
            return u.get();
    return nullptr;
}

// Only addresses are compared and the user is not dereferenced, so a pointer to an account already
// deleted can be passed.
bool IsListedUser(const QvUserList &list, const QvUser *user) {
    return std::any_of(list.begin(), list.end(), [user](const std::unique_ptr<QvUser> &u) { return u.get() == user; });
}
