// The user file "users.sec": the accounts in section 6 of a data file, beside the program.
//
// Section 6, little-endian: u32 format 2, ':' u16 0x8033 '{' u32 N, N user records, '}'.
// A user record: ':' u16 250 '{' u32 L, L name bytes, u16 P, P scrambled password bytes,
// i32 level, '}'.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "shell/users/user.h"

constexpr uint32_t kUserFileFormat = 2;
constexpr uint16_t kUserListClassId = 0x8033;

void EncodeUserList(ByteWriter &out, const QvUserList &list);

struct UserListRead {
    bool format = false;    // the section began with format 2
    bool complete = false;  // every declared account was read
    uint32_t declared = 0;  // N
};
// Appends the accounts read to `list`; stops at the first record that is not whole.
UserListRead DecodeUserList(ByteReader &in, QvUserList *list);

// The program's directory followed by "users.sec".
std::string GetUsersFilePath();
// The accounts from the user file, or, only when there is no file, a new file with "Default
// User" (standard edition); the cinema edition's one "Solvantic User" (never saved). A file
// that is there but cannot be read, or only in part, is reported and kept as it is.
void LoadUsers();
// Rewrites the user file, keeping the previous one when the write fails. False when it was not
// written (reported in a box). A file that could not be read whole is never written over.
// Consoles sharing the file take turns ("users.sec.~lock"); a file another console rewrote
// since this one read or wrote it has that console's change taken into the list first, unless
// both changed one account (by name) or the other removed the start-up or current user: then
// nothing is written and the box names the other change.
bool SaveUsers();
// Another program's change of the user file since this one last read or wrote it, found
// before a log-on or a change of an account: true when the file holds one that can be taken,
// with `gone` the accounts of the list it removed (a changed account is removed and added).
// False when the file is unchanged, missing or unreadable, or when it changed an account this
// program changed too and has not saved (the next save then says so).
bool FindUserFileChange(std::vector<QvUser *> *gone);
// Takes the change found last into the list: the gone accounts are deleted, the added ones
// appended, and the file counts as read. The caller first lets go of a gone start-up or
// current user.
void TakeUserFileChange();
// True after a load that found the file unreadable or its list cut short, until the user system
// stops: the file is then never written, and a start-up user that is not one of its accounts
// has no privileges.
bool IsUserFileDamaged();
void ForgetUserFileState();
