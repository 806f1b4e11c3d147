// The two options dialogs on their templates store their keys in the program's INI file.
#include "tests/shell/shellfixture.h"

#include "document/view.h"
#include "foundation/palette.h"
#include "foundation/settings.h"
#include "shell/options/sndopts.h"
#include "shell/options/uiopts.h"
#include "tests/shell/dialogdriver_win.h"

namespace {

using namespace dialog_driver;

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
            GetPrivateProfileStringA(k.section, k.key, "\x01", buf, sizeof buf, LocateIniFile().c_str());
            k.value = buf;
        }
    }
    void TearDown() override {
        for (auto &k : keys_)
            WritePrivateProfileStringA(k.section, k.key, k.value == "\x01" ? nullptr : k.value.c_str(),
                                       LocateIniFile().c_str());
        QvView::ReadGridSettings();
        SecurityTest::TearDown();
    }
    static std::string Key(const char *section, const char *key) {
        char buf[256];
        GetPrivateProfileStringA(section, key, "<none>", buf, sizeof buf, LocateIniFile().c_str());
        return buf;
    }
    std::vector<SavedKey> keys_ = {
        {"QVDPU", "SampleRate"},          {"QVDPU", "delay_compensate"},    {"QVDPU", "ext_sync"},
        {"QVDPU", "MemoryBase"},          {"Orvel", "LoadPresetAfterCompile"}, {"Orvel", "SetValuesAfterCompile"},
        {"Orvel", "GridX"},               {"Orvel", "GridY"},               {"Orvel", "SnapX"},
        {"Orvel", "SnapY"},               {"Orvel", "ShowGrid"},            {"Orvel", "UndoLevels"},
        {"Orvel", "DefaultBackGroundColor"}, {"Orvel", "StrictZOrder"},     {"Orvel", "CloseChildWindows"},
        {"Orvel", "SixteenColorBug"},
    };
};

TEST_F(OptionsDialogs, SoundEngineOptionsStoreTheirKeys) {
    WritePrivateProfileStringA("QVDPU", "SampleRate", "22050", LocateIniFile().c_str());
    std::string shownRate, dip;
    DialogDriver d("Sound Engine Options", [&](HWND dlg) {
        shownRate = Text(dlg, 120);
        dip = Text(dlg, 123);
        Snap(dlg, "shell-sound-engine-options.bmp");
        Type(dlg, 120, "48000");
        SendMessageA(GetDlgItem(dlg, 121), BM_SETCHECK, BST_CHECKED, 0);
        SendMessageA(GetDlgItem(dlg, 125), BM_SETCHECK, BST_CHECKED, 0);
        SendMessageA(GetDlgItem(dlg, 126), BM_SETCHECK, BST_UNCHECKED, 0);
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

TEST_F(OptionsDialogs, UserInterfaceOptionsStoreTheirKeys) {
    DialogDriver d("User Interface Options", [&](HWND dlg) {
        Type(dlg, 102, "16");
        Type(dlg, 103, "8");
        Type(dlg, 107, "5000");
        SendMessageA(GetDlgItem(dlg, 106), BM_SETCHECK, BST_CHECKED, 0);
        SendMessageA(GetDlgItem(dlg, 110), BM_SETCHECK, BST_UNCHECKED, 0);
        SendMessageA(GetDlgItem(dlg, 108), CB_SETCURSEL, 5, 0);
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
    EXPECT_EQ(QvView::GetDefaultBackgroundColor(), PaletteEntryColor(5));
    EXPECT_EQ(QvView::GetGridStep().x, 16);
}

}  // namespace
