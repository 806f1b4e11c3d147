// The start-up options dialog on its template, writing the Wine prefix's own win.ini.
#include "tests/shell/shellfixture.h"

#include <fstream>
#include <sstream>

#include "foundation/settings.h"
#include "resources/options_ids.h"
#include "shell/options/bootdlg.h"
#include "shell/users/passworddlg_win.h"
#include "shell/options/sysini.h"
#include "tests/shell/dialogdriver_win.h"
#include "tests/support/wait_win.h"

namespace {

using namespace dialog_driver;

// Opens the start-up options dialog and works its buttons from a driver on another thread, then
// checks what OK left in the settings. The driver is built before the dialog is run, because the
// call that opens the dialog returns after it has closed. The run line is read back twice, through
// the profile functions and from the registry, and the rest of win.ini from its text on disk. The
// fixture saves the entries and the file before each test and restores them afterwards.
const char kPath[] = "C:\\Apps\\Orvel\\orvel.exe";

std::string WindowsFile(const char *name) {
    char dir[MAX_PATH];
    GetWindowsDirectoryA(dir, sizeof dir);
    return std::string(dir) + "\\" + name;
}

std::string ReadWhole(const std::string &path) {
    // Binary mode keeps the \r\n pairs, which one test searches for and which the restore must
    // write back unchanged. A file that cannot be opened gives an empty string.
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class BootDialogTest : public SecurityTest {
protected:
    void SetUp() override {
        SecurityTest::SetUp();
        winIni_ = WindowsFile("win.ini");
        // Kept apart from the text, since an empty saved_ could mean an empty file or none at all.
        had_ = GetFileAttributesA(winIni_.c_str()) != INVALID_FILE_ATTRIBUTES;
        saved_ = ReadWhole(winIni_);
        for (const char *key : {"run", "device"}) {
            char buf[1024];
            // The default "\x01" marks a key that is missing, so that it is not confused with one
            // that is present but empty.
            GetPrivateProfileStringA("windows", key, "\x01", buf, sizeof buf, "win.ini");
            savedWindows_.emplace_back(key, buf);
        }
        for (const char *key : {"CompileInitialView", "ActivateInitialView", "LoadInitialView", "RestoreViews", "OldInitialView"}) {
            char buf[300];
            GetPrivateProfileStringA("Orvel", key, "\x01", buf, sizeof buf, LocateIniFile().c_str());
            savedKeys_.emplace_back(key, buf);
        }
        GetUserList().push_back(std::make_unique<QvUser>("Default User", QvPassword("quorvex"), LevelDesigner));
        SetStartupUserPointer(FindStartupUser());
        SetCurrentUser(GetStartupUser());
    }
    void TearDown() override {
        // A null value deletes the key, so a key that was missing before the test is missing
        // again. These lines need their own restore because they live in the registry, not in the
        // file's text.
        for (auto &k : savedWindows_)
            WritePrivateProfileStringA("windows", k.first.c_str(), k.second == "\x01" ? nullptr : k.second.c_str(), "win.ini");
        WritePrivateProfileStringA(nullptr, nullptr, nullptr, winIni_.c_str());  // flush the cache
        if (had_) {
            // Writing the old bytes back also removes sections a test added, such as [Other
            // Program]. It comes after the flush, so no cached profile write can land on top of
            // it.
            std::ofstream(winIni_, std::ios::binary) << saved_;
        } else {
            DeleteFileA(winIni_.c_str());
        }
        for (auto &k : savedKeys_)
            WritePrivateProfileStringA("Orvel", k.first.c_str(), k.second == "\x01" ? nullptr : k.second.c_str(),
                                       LocateIniFile().c_str());
        SecurityTest::TearDown();
    }
    // Chooses the radio button with the id `method` and confirms. The click is sent, so the choice
    // is made before OK, which is merely posted, is handled.
    void RunWith(int method) {
        DialogDriver d("Startup Options", [method](HWND dlg) {
            SendMessageA(GetDlgItem(dlg, method), BM_CLICK, 0, 0);
            Press(dlg, IDOK);
        });
        RunStartupOptionsDialog(nullptr, kPath);
    }
    std::string FileText() {
        // Flushes the profile cache first, so the text read from disk includes the latest writes.
        WritePrivateProfileStringA(nullptr, nullptr, nullptr, winIni_.c_str());
        return ReadWhole(winIni_);
    }
    std::string winIni_, saved_;
    bool had_ = false;
    std::vector<std::pair<std::string, std::string>> savedKeys_, savedWindows_;
};

// The platform maps WIN.INI [windows] to the registry (as Windows NT does), so the prefix keeps
// those lines in its user registry; the profile functions and the registry must both show them.
std::string Windows(const char *key) {
    char buf[1024] = "";
    GetPrivateProfileStringA("windows", key, "<none>", buf, sizeof buf, "win.ini");
    return buf;
}
std::string Registry(const char *key) {
    char buf[1024] = "";
    DWORD size = sizeof buf;
    if (RegGetValueA(HKEY_CURRENT_USER, "Software\\Microsoft\\Windows NT\\CurrentVersion\\Windows", key,
                     RRF_RT_REG_SZ, nullptr, buf, &size) != ERROR_SUCCESS)
        return "<none>";
    return buf;
}

TEST_F(BootDialogTest, AutoStartWritesItsLineIntoWinIniAndManualTakesItOutAgain) {
    // The list starts with a comma and is expected back with blanks: "a.exe,b.exe" becomes "a.exe
    // b.exe " followed by the program's path.
    WritePrivateProfileStringA("windows", "run", "a.exe,b.exe", "win.ini");
    WritePrivateProfileStringA("windows", "device", "Printer,winspool,LPT1:", "win.ini");
    WritePrivateProfileStringA("Other Program", "key", "value", "win.ini");

    RunWith(StartAuto);
    EXPECT_EQ(Windows("run"), std::string("a.exe b.exe ") + kPath);
    std::string reg = Registry("run");
    EXPECT_EQ(reg, std::string("a.exe b.exe ") + kPath);
    EXPECT_EQ(Windows("device"), "Printer,winspool,LPT1:");
    EXPECT_NE(FileText().find("[Other Program]\r\nkey=value"), std::string::npos) << FileText();

    std::string shown;
    DialogDriver d("Startup Options", [&shown](HWND dlg) {
        // Read before Manual is clicked, so it shows what the dialog made of the line the first
        // run wrote.
        shown = IsDlgButtonChecked(dlg, StartAuto) == BST_CHECKED ? "auto" : "other";
        Snap(dlg, "shell-startup-options.bmp");
        SendMessageA(GetDlgItem(dlg, StartManual), BM_CLICK, 0, 0);
        Press(dlg, IDOK);
    });
    RunStartupOptionsDialog(nullptr, kPath);
    EXPECT_EQ(shown, "auto");
    EXPECT_EQ(Windows("run").substr(0, 11), "a.exe b.exe");
    // "a.exe b.exe" is 11 characters long, so from position 11 on nothing but blanks may follow.
    // The registry check below is stricter and expects exactly one.
    EXPECT_EQ(Windows("run").find_first_not_of(' ', 11), std::string::npos);
    EXPECT_EQ(Registry("run"), "a.exe b.exe ");
    EXPECT_EQ(Windows("device"), "Printer,winspool,LPT1:");
    EXPECT_NE(FileText().find("key=value"), std::string::npos);
}

TEST_F(BootDialogTest, ANonViewFileKeepsTheDialogOpenWithTheBox) {
    std::string bad = WindowsFile("win.ini");
    DialogDriver d("Startup Options", [&bad](HWND dlg) {
        SendMessageA(GetDlgItem(dlg, ViewLoad), BM_CLICK, 0, 0);
        Type(dlg, IDC_BOOT_VIEW_FILE, bad.c_str());
        Press(dlg, IDOK);
        // OK is posted, so the driver waits for the message box to be recorded before it looks
        // whether the dialog is still open.
        WaitUntil([] { return !Boxes().empty(); }, 5000);
        if (IsWindowVisible(dlg))  // Cancel queues behind the rest of OK's work
            Press(dlg, IDCANCEL);
    });
    RunStartupOptionsDialog(nullptr, kPath);
    // An assertion that ends the test, because the next lines index the first box.
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, "Cannot open \"" + bad + "\" for read as a view file");
    EXPECT_EQ(Boxes()[0].title, "System Start-up");
    // The refused file name must not have been stored.
    EXPECT_EQ(ReadIniText("LoadInitialView", ""), "");
}

}  // namespace
