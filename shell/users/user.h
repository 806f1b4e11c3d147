// User accounts, their privilege levels and the rights of the current user.
#pragma once
#include <cstdint>
#include <list>
#include <memory>
#include <string>

#include "foundation/password.h"
#include "qv/facts.h"

enum : int32_t { LevelNoAccess = 0, LevelOperator = 1, LevelSupervisor = 2, LevelDesigner = 3, LevelSuperUser = 4 };

// The class id of a user in stored object streams.
constexpr uint16_t kQvUserClassId = 250;

// [Orvel] DefaultPassword (default "quorvex"), read on first use and kept.
const std::string &GetDefaultPassword();
// [Orvel] PasswordCaseSensitive (default true), read on first use and kept.
bool IsPasswordCaseSensitive();

class QvUser {
public:
    // Empty name, the default password, level 0.
    QvUser();
    // A new random password of 4 letters, level 0.
    explicit QvUser(std::string name);
    QvUser(std::string name, QvPassword password, int32_t level);

    const std::string &name() const { return name_; }
    const QvPassword &password() const { return password_; }
    int32_t level() const { return level_; }
    void SetName(std::string name) { name_ = std::move(name); }
    void SetPassword(const std::string &password) { password_ = password; }
    void SetLevel(int32_t level) { level_ = level; }

    // The name, with the flag " - " and the level's name.
    std::string GetDisplayText(bool withLevel) const;
    // Names compared exactly; equal names order by level.
    int compareTo(const QvUser &other) const;
    // The log-on match of a typed record (name and password) against this stored account.
    bool isEqual(const QvUser &typed) const;

    void saveGuts(ByteWriter &out) const;
    void restoreGuts(ByteReader &in);

private:
    std::string name_;
    QvPassword password_;
    int32_t level_ = 0;
};

// The accounts in file order; the list owns them.
using QvUserList = std::list<std::unique_ptr<QvUser>>;
QvUserList &GetUserList();

// "No Access", "Operator", "Supervisor", "Designer", "Super User"; "???" otherwise.
const char *GetUserLevelName(int32_t level);
// The mask of a level; a level outside 0-4 (a damaged file) grants nothing.
uint32_t GetLevelMask(int32_t level);

// The mask of level 1; 1 until LoadOperatorPrivileges.
uint32_t GetOperatorPrivileges();
void SetOperatorPrivileges(uint32_t mask);
// [Orvel] Profile (default 1), held to the seven operator bits on load and save; fixed at
// 0x73 in the cinema edition.
void LoadOperatorPrivileges();
void SaveOperatorPrivileges();

QvUser *GetCurrentUser();
QvUser *GetStartupUser();
void SetCurrentUserPointer(QvUser *user);
void SetStartupUserPointer(QvUser *user);
// A user is logged on while the current user is not the start-up user.
bool IsUserLoggedOn();

// The rights in force: the current user's level mask, and closing the program for the start-up
// user while the user file could not be read; 0 while there is no current user.
uint32_t GetCurrentUserMask();
// Any of the bits in GetCurrentUserMask.
bool HasPrivilege(uint32_t bits);
// The default beep and "Insufficient Privilege" in status pane 1.
void ReportInsufficientPrivilege();
bool CanEditUserList();
bool CanEditOperatorPrivileges();

// The first account of the list that accepts the typed name and password, or null.
QvUser *FindUser(const QvUserList &list, const std::string &name, const std::string &password);

// Whether the user is a member of the list (by identity).
bool IsListedUser(const QvUserList &list, const QvUser *user);
