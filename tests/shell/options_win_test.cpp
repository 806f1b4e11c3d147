// The two options dialogs on their templates store their keys in the program's INI file.
#include "tests/shell/shellfixture.h"

#include "document/view.h"
#include "foundation/palette.h"
#include "foundation/settings.h"
#include "resources/options_ids.h"
#include "shell/options/sndopts.h"
#include "shell/options/sysini.h"
#include "shell/options/uiopts.h"
#include "tests/shell/dialogdriver_win.h"

namespace {

using namespace dialog_driver;

// Drives the real options dialogs and reads the results back from the program's INI file. A
// DialogDriver must exist before the Run call, because its callback fills in the controls and
// presses the button that lets Run return; the checks follow after that. Since the INI file is the
// one in real use, the fixture copies the listed keys into SavedKey entries before a test and
// writes them back afterwards. One test also makes the real SYSTEM.INI read-only for as long as a
// guard object lives.
struct SavedKey {
    SavedKey(const char *section, const char *key) : section(section), key(key) {}
    const char *section, *key;
    std::string value;
};

class OptionsDialogs : public SecurityTest {
protected:
    void SetUp() override {
        SecurityTest::SetUp();
        for (auto &k : keys_) {
            char buf[256];
            // The default "\x01" marks a key that was missing, which an empty default could not
            // tell from a key stored empty.
            GetPrivateProfileStringA(k.section, k.key, "\x01", buf, sizeof buf, LocateIniFile().c_str());
            k.value = buf;
        }
    }
    void TearDown() override {
        // A null value makes the Windows call delete the key, so a key that was missing before the
        // test is missing again.
        for (auto &k : keys_)
            WritePrivateProfileStringA(k.section, k.key, k.value == "\x01" ? nullptr : k.value.c_str(),
                                       LocateIniFile().c_str());
        // Must follow the restore: it loads the grid from the file again, where otherwise the
        // test's step of 16 would stay in QvView's static settings.
        QvView::ReadGridSettings();
        SecurityTest::TearDown();
    }
    // Asks Windows directly rather than the program's settings readers, so a check does not depend
    // on the code under test.
    static std::string Key(const char *section, const char *key) {
        char buf[256];
        GetPrivateProfileStringA(section, key, "<none>", buf, sizeof buf, LocateIniFile().c_str());
        return buf;
    }
    // A key that OK stores has to be listed here, or the test's value stays behind in the user's
    // INI file.
    std::vector<SavedKey> keys_ = {
        {"QVDPU", "SampleRate"},          {"QVDPU", "delay_compensate"},    {"QVDPU", "ext_sync"},
        {"QVDPU", "MemoryBase"},          {"Orvel", "LoadPresetAfterCompile"}, {"Orvel", "SetValuesAfterCompile"},
        {"Orvel", "GridX"},               {"Orvel", "GridY"},               {"Orvel", "SnapX"},
        {"Orvel", "SnapY"},               {"Orvel", "ShowGrid"},            {"Orvel", "UndoLevels"},
        {"Orvel", "DefaultBackGroundColor"}, {"Orvel", "StrictZOrder"},     {"Orvel", "CloseChildWindows"},
        {"Orvel", "SixteenColorBug"},      {"Orvel", "OriginalIniExclude"},
    };
};

TEST_F(OptionsDialogs, SoundEngineOptionsStoreTheirKeys) {
    // A rate set beforehand shows that the dialog loads the stored value. It lies outside 30000 to
    // 50000, but only the typed 48000 is there when OK checks, so no question appears.
    WritePrivateProfileStringA("QVDPU", "SampleRate", "22050", LocateIniFile().c_str());
    std::string shownRate, dip;
    DialogDriver d("Sound Engine Options", [&](HWND dlg) {
        shownRate = Text(dlg, IDC_SND_RATE);
        dip = Text(dlg, IDC_SND_DIP);
        Snap(dlg, "shell-sound-engine-options.bmp");
        Type(dlg, IDC_SND_RATE, "48000");
        // BM_SETCHECK changes the box without a click notification; OK has to read the state from
        // the control itself.
        SendMessageA(GetDlgItem(dlg, IDC_SND_DELAY), BM_SETCHECK, BST_CHECKED, 0);
        SendMessageA(GetDlgItem(dlg, IDC_SND_LOAD_PRESET), BM_SETCHECK, BST_CHECKED, 0);
        SendMessageA(GetDlgItem(dlg, IDC_SND_SET_VALUES), BM_SETCHECK, BST_UNCHECKED, 0);
        Press(dlg, IDOK);
    });
    RunSoundEngineOptionsDialog(nullptr);
    EXPECT_EQ(shownRate, "22050");
    EXPECT_EQ(dip, "XXXXXXXX");
    EXPECT_EQ(Key("QVDPU", "SampleRate"), "48000");
    EXPECT_EQ(Key("QVDPU", "delay_compensate"), "TRUE");
    EXPECT_EQ(Key("QVDPU", "ext_sync"), "FALSE");
    EXPECT_EQ(Key("Orvel", "LoadPresetAfterCompile"), "True");
    EXPECT_EQ(Key("Orvel", "SetValuesAfterCompile"), "False");
    EXPECT_TRUE(Boxes().empty());
}

// SYSTEM.INI read-only while it lives, as the user's file was before.
class ReadOnlySystemIni {
public:
    ReadOnlySystemIni() {
        char dir[MAX_PATH];
        GetWindowsDirectoryA(dir, MAX_PATH);
        path_ = std::string(dir) + "\\system.ini";
        attributes_ = GetFileAttributesA(path_.c_str());
        // The read-only attribute needs an existing file, so an empty one is made when there is
        // none, and made_ remembers to remove it.
        if (attributes_ == INVALID_FILE_ATTRIBUTES) {
            HANDLE h = CreateFileA(path_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
            CloseHandle(h);
            made_ = true;
        }
        SetFileAttributesA(path_.c_str(), FILE_ATTRIBUTE_READONLY);
    }
    ~ReadOnlySystemIni() {
        // The attribute has to go first, since Windows does not delete a read-only file. For a
        // file made here attributes_ holds the failure value, so the normal attribute is used
        // instead.
        SetFileAttributesA(path_.c_str(), made_ ? FILE_ATTRIBUTE_NORMAL : attributes_);
        if (made_)
            DeleteFileA(path_.c_str());
    }

private:
    std::string path_;
    DWORD attributes_ = 0;
    bool made_ = false;
};

TEST_F(OptionsDialogs, ASystemIniThatTakesNoWriteKeepsTheDialogOpenAndStoresNoBase) {
    WritePrivateProfileStringA("QVDPU", "MemoryBase", "0", LocateIniFile().c_str());
    // Taken before the file is locked, to compare with after the failed write.
    const std::string exclude = ReadSystemIniValue(kSystemIni, "386Enh", "EMMExclude", "<none>");
    // As a local it is destroyed when the test body ends, even by a failed ASSERT, so SYSTEM.INI
    // is writable again before TearDown runs.
    ReadOnlySystemIni readOnly;
    bool stayed = false;
    std::string told;
    DialogDriver d("Sound Engine Options", [&](HWND dlg) {
        HWND base = GetDlgItem(dlg, IDC_SND_BASE);
        SendMessageA(base, CB_SETCURSEL, 5, 0);
        // CB_SETCURSEL sends no CBN_SELCHANGE, so the test sends the notification a user's choice
        // would cause.
        SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDC_SND_BASE, CBN_SELCHANGE), reinterpret_cast<LPARAM>(base));
        Press(dlg, IDOK);
        // The write's failure is told in a box of its own, answered here.
        HWND box = nullptr;
        // The box opens while OK is still being handled. The wait also ends when the dialog
        // closes, so a wrongly accepted OK is not waited on for a box.
        WaitUntil([&] {
            for (HWND w : VisibleBoxes(GetCurrentProcessId()))
                if (w != dlg)
                    box = w;
            return box != nullptr || !IsWindow(dlg);
        });
        if (box) {
            told = ControlText(box, 0xFFFF);
            ClickButton(box, IDOK);
        }
        // The failure path selects "(No Hardware)" again and the dialog stays.
        stayed = WaitForText(dlg, IDC_SND_DIP, "XXXXXXXX") && IsWindow(dlg);
        // OK left the dialog open, so Cancel is what lets the Run call below return.
        Press(dlg, IDCANCEL);
    });
    RunSoundEngineOptionsDialog(nullptr);
    EXPECT_TRUE(stayed);
    EXPECT_NE(told.find("system.ini could not be written"), std::string::npos) << told;
    EXPECT_EQ(Key("QVDPU", "MemoryBase"), "0");
    EXPECT_EQ(ReadSystemIniValue(kSystemIni, "386Enh", "EMMExclude", "<none>"), exclude);
    // back() needs an entry, so an empty list ends the test here.
    ASSERT_FALSE(Boxes().empty());
    EXPECT_EQ(Boxes().back().text.substr(0, 40), "Due to the climate of your system it was");
    for (const auto &b : Boxes())
        EXPECT_EQ(b.text.find("Changes have been made"), std::string::npos) << b.text;
}

TEST_F(OptionsDialogs, UserInterfaceOptionsStoreTheirKeys) {
    DialogDriver d("User Interface Options", [&](HWND dlg) {
        Type(dlg, IDC_UI_GRID0, "16");
        // The grid fields have consecutive ids: the first is GridX and the next GridY.
        Type(dlg, IDC_UI_GRID0 + 1, "8");
        Type(dlg, IDC_UI_UNDO, "5000");
        SendMessageA(GetDlgItem(dlg, IDC_UI_SHOW_GRID), BM_SETCHECK, BST_CHECKED, 0);
        SendMessageA(GetDlgItem(dlg, IDC_UI_STRICT_Z), BM_SETCHECK, BST_UNCHECKED, 0);
        SendMessageA(GetDlgItem(dlg, IDC_UI_BACKGROUND), CB_SETCURSEL, 5, 0);
        Snap(dlg, "shell-user-interface-options.bmp");
        Press(dlg, IDOK);
    });
    EXPECT_TRUE(RunUserInterfaceOptionsDialog(nullptr));
    EXPECT_EQ(Key("Orvel", "GridX"), "16");
    EXPECT_EQ(Key("Orvel", "GridY"), "8");
    EXPECT_EQ(Key("Orvel", "ShowGrid"), "True");
    EXPECT_EQ(Key("Orvel", "UndoLevels"), "1000");
    EXPECT_EQ(Key("Orvel", "StrictZOrder"), "False");
    EXPECT_EQ(Key("Orvel", "CloseChildWindows"), "True");
    // The row chosen in the list is the palette index, so row 5 gives palette colour 5. This and
    // the grid step are read from QvView, which shows that OK also changes the running program.
    EXPECT_EQ(QvView::GetDefaultBackgroundColor(), PaletteEntryColor(5));
    EXPECT_EQ(QvView::GetGridStep().x, 16);
}

}  // namespace
