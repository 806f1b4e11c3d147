// A clean user system for each test: its INI keys removed, no user file beside the program,
// and the boxes, beeps and dialogs of the test recorded or answered here. The journal is read
// where it goes: in the Windows build from the stand-in server's terminal output while the test
// watches it through a terminal window; the native build, which has none, keeps what it sends.
#pragma once
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/password.h"
#include "foundation/shellhooks.h"
#include "qv/edition.h"
#include "qv/edition_testhooks.h"
#include "qv/facts.h"
#include "qv/profile.h"
#include "qv/qvfile.h"
#include "shell/users/security.h"
#include "shell/users/userfile.h"
#include "tests/qv/scratch.h"
#include "tests/support/settingsreset.h"
#ifdef _WIN32
#include <windows.h>

#include "tests/shell/terminalwitness_win.h"
#else
#include "qv/profile_native.h"
#include "tests/support/shell/terminal_native.h"
#endif

struct RecordedBox {
    std::string text, title;
    unsigned flags;
};

// Answers the dialogs from queues; an empty queue answers Cancel.
class ScriptedDialogs : public UserDialogs {
public:
    bool Logon(ParentWindow, LogonEntry *entry) override {
        ++logons;
        return Take(logon, entry);
    }
    bool ChangePassword(ParentWindow, std::string *password) override { return Take(change, password); }
    bool EnterPassword(ParentWindow, std::string *password) override {
        ++enters;
        return Take(enter, password);
    }
    bool AdministerAccounts(ParentWindow) override { return administer ? administer() : false; }
    bool EditOperatorMask(ParentWindow, uint32_t *) override { return false; }
    std::deque<LogonEntry> logon;
    std::deque<std::string> change, enter;
    std::function<bool()> administer;  // the administration dialog, when a test opens it
    int logons = 0, enters = 0;

private:
    template <class T>
    static bool Take(std::deque<T> &q, T *out) {
        if (q.empty())
            return false;
        *out = q.front();
        q.pop_front();
        return true;
    }
};

class SecurityTest : public ::testing::Test {
protected:
    void SetUp() override {
#ifndef _WIN32
        native_profile::Reset();
        native_profile::SetModuleDirectory(folder_.Dir());
#else
        // The settings and user file of a console run from the same directory come back after.
        saved_.clear();
        for (const char *key : kKeys) {
            char buf[256];
            DWORD n = GetPrivateProfileStringA("Orvel", key, "\x01", buf, sizeof buf, LocateIniFile().c_str());
            saved_.push_back(std::string(buf, n));
            WritePrivateProfileStringA("Orvel", key, nullptr, LocateIniFile().c_str());
        }
        // A death test's child runs this again over the test's own file, which is no keeper.
        if (!::testing::internal::InDeathTestChild())
            MoveFileExA(UsersPath().c_str(), (UsersPath() + ".keep").c_str(), MOVEFILE_REPLACE_EXISTING);
#endif
        ResetEditionForTest(EditionFull);
        ResetShellSettings();
        RemoveUserFiles();
        Boxes().clear();
        Journal().clear();
        SetMessageBoxHandler([](void *, const char *text, const char *title, unsigned flags) {
            Boxes().push_back({text ? text : "", title ? title : "", flags});
            return BoxAnswer();
        });
        BoxAnswer() = kIdOk;
        SetUserDialogs(&dialogs);
    }
    void TearDown() override {
        StopSecurity();
#ifdef _WIN32
        Witness().reset();
#endif
        SetUserDialogs(nullptr);
        SetMessageBoxHandler(nullptr);
        qvfile_test::FailReplacementsAfter(-1);
        RemoveUserFiles();
        ResetEditionForTest();
#ifdef _WIN32
        for (size_t i = 0; i < saved_.size(); ++i)
            WritePrivateProfileStringA("Orvel", kKeys[i], saved_[i] == "\x01" ? nullptr : saved_[i].c_str(),
                                       LocateIniFile().c_str());
        MoveFileExA((UsersPath() + ".keep").c_str(), UsersPath().c_str(), MOVEFILE_REPLACE_EXISTING);
#endif
    }

    static void SetKey(const char *key, const char *value) {
        WriteSharedIniString("Orvel", key, value);
        ResetShellSettings();
    }
    static std::string UsersPath() { return GetUsersFilePath(); }
    static std::string BackupPath() { return QvFile::MakeBackupName(GetUsersFilePath()); }
    static void RemoveUserFiles() {
        QvFile::RemoveFile(UsersPath());
        QvFile::RemoveFile(BackupPath());
    }
    static std::vector<RecordedBox> &Boxes() {
        static std::vector<RecordedBox> boxes;
        return boxes;
    }
    // The journal lines since the last clear(), each a newline and its text.
#ifdef _WIN32
    static std::unique_ptr<TerminalWitness> &Witness() {
        static std::unique_ptr<TerminalWitness> witness;
        return witness;
    }
    static void WatchJournal() {
        Witness() = std::make_unique<TerminalWitness>();
        Journal().clear();
        ASSERT_TRUE(Witness()->ok());
    }
    static std::vector<std::string> &Journal() {
        static std::vector<std::string> lines;
        if (Witness())
            for (std::string &line : Witness()->TakeLines())
                lines.push_back(line);
        return lines;
    }
#else
    static void WatchJournal() {}
    static std::vector<std::string> &Journal() { return TerminalTextsForTest(); }
#endif
    static int &BoxAnswer() {
        static int answer = kIdOk;
        return answer;
    }
    // A user file holding exactly these section-6 bytes.
    static void WriteUserFile(const std::vector<uint8_t> &section) {
        QvFile f(UsersPath());
        ASSERT_TRUE(f.Create());
        ByteWriter *w = f.BeginSection(QVSEC_USERS);
        ASSERT_NE(w, nullptr);
        w->Bytes(section.data(), section.size());
        ASSERT_TRUE(f.EndSection(0));
    }
    static QvUser *Listed(const char *name) {
        for (auto &u : GetUserList())
            if (u->name() == name)
                return u.get();
        return nullptr;
    }

    ScriptedDialogs dialogs;
#ifndef _WIN32
    ScratchFolder folder_{"shell"};
#else
    static constexpr const char *kKeys[] = {"SecurityFileCreated",   "NewDefaultUserIsSuperUser", "LogoffOnLogon",
                                            "Profile",               "PasswordCaseSensitive",     "DefaultPassword",
                                            "ScrambleSeed"};
    std::vector<std::string> saved_;
#endif
};
