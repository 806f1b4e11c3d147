// The options dialogs' rules: number fields, the base-address table, the SYSTEM.INI memory
// exclusion, and which keys OK stores.
#include "qv/facts.h"
#include "tests/shell/shellfixture.h"

#include "document/view.h"
#include "foundation/settings.h"
#include "qv/profile_native.h"
#include "shell/options/sndopts.h"
#include "shell/options/sysini.h"
#include "shell/options/uiopts.h"

namespace {

class Options : public SecurityTest {
protected:
    static std::string Exclude() { return ReadSystemIniValue(kSystemIni, "386Enh", "EMMExclude", "<none>"); }
    static std::string Server(const char *key) { return ReadSharedIniText(kServerSection, key, "<none>"); }
    static std::string Orvel(const char *key) { return ReadIniText(key, "<none>"); }
    // Turns a table row into the range it occupies, so Configure(5) asks for D000-D3FF and
    // Configure(0) asks for no hardware. The null is the owner window.
    bool Configure(int row) {
        return ConfigureMemoryExclusion(nullptr, BaseAddressRowAt(row).start, BaseAddressRowAt(row).end);
    }
    std::vector<std::string> Texts() {
        std::vector<std::string> t;
        for (auto &b : Boxes())
            t.push_back(b.text.substr(0, 30));
        return t;
    }
    // Ids passed to mark, in call order. They pile up over several OK calls, so a later check
    // looks at back() or clears the list first.
    std::vector<int> marked;
    std::function<void(int)> mark = [this](int id) { marked.push_back(id); };
};

TEST(OptionFields, UnsignedTextRangesAndTheAddressTable) {
    uint32_t v = 7;
    // 4294967295 is the largest 32-bit value and must pass; one more must fail rather than wrap to
    // 0. A sign, a leading blank or a stray letter refuses the whole text, with no leading part
    // accepted.
    const struct {
        const char *text;
        bool ok;
        uint32_t value;
    } cases[] = {{"44100", true, 44100}, {"0", true, 0}, {"", false, 0},         {"44a00", false, 0},
                 {"-5", false, 0},       {" 12", false, 0}, {"4294967295", true, 4294967295u},
                 {"4294967296", false, 0}, {"99999999999999999999999999", false, 0}};
    for (const auto &c : cases) {
        EXPECT_EQ(ParseUnsignedText(c.text, &v), c.ok) << c.text;
        // The value is compared only after a success; what v holds after a refusal is left open
        // here.
        if (c.ok)
            EXPECT_EQ(v, c.value) << c.text;
    }
    uint32_t lo, hi;
    ParseRange("C000-C7FF", &lo, &hi);
    EXPECT_EQ(lo, 0xC000u);
    EXPECT_EQ(hi, 0xC7FFu);
    ParseRange("d000", &lo, &hi);
    EXPECT_EQ(lo, 0xD000u);
    // hi still held C7FF from the call before, so this shows that a range without a second half
    // writes 0 to it.
    EXPECT_EQ(hi, 0u);
    ParseRange("", &lo, &hi);
    // Both outputs are reused, so lo has to be overwritten too: it was D000 until this call.
    EXPECT_EQ(lo + hi, 0u);
    EXPECT_EQ(FormatRange(0xC000, 0xD3FF), "c000-d3ff");
    // Short values are padded to four digits, and the hex letters come out in lower case.
    EXPECT_EQ(FormatRange(0x10, 0x20), "0010-0020");

    EXPECT_STREQ(BaseAddressRowAt(0).text, "(No Hardware)");
    EXPECT_STREQ(BaseAddressRowAt(5).text, "D0000");
    EXPECT_STREQ(BaseAddressRowAt(5).dip, "1011XXXX");
    // The text is a full address and start is its 16-byte paragraph: D000 times 10 hex is D0000.
    EXPECT_EQ(BaseAddressRowAt(5).start, 0xD000u);
    EXPECT_EQ(BaseAddressRowAt(16).end, 0xFFFFu);
    // An index past the table gives the FC000 row.
    EXPECT_STREQ(BaseAddressRowAt(99).text, "FC000");
    // Row 0 is no hardware, so the loop starts at 1. A span of 3FF counts both ends: 400 hex
    // paragraphs of 16 bytes, which is 16 KB.
    for (int i = 1; i < kBaseAddressRows; ++i)
        EXPECT_EQ(BaseAddressRowAt(i).end - BaseAddressRowAt(i).start, 0x3FFu);
    EXPECT_EQ(BaseAddressIndex("0"), 0);
    EXPECT_EQ(BaseAddressIndex("E8000"), 11);
    // The lookup wants an exact text and takes no nearest row. The same -1 as a baseIndex makes OK
    // refuse the base address.
    EXPECT_EQ(BaseAddressIndex("E8001"), -1);
}

TEST_F(Options, FirstHardwareWithoutAnEntryStoresZeroRangeAndAsksForARestart) {
    EXPECT_TRUE(Configure(5));
    // 0-0 records that no exclusion existed before the hardware came. It differs from an empty
    // value, which the next test uses to bring the first-install question back.
    EXPECT_EQ(Orvel("OriginalIniExclude"), "0-0");
    EXPECT_EQ(Exclude(), "d000-d3ff");
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text,
              "Changes have been made to the SYSTEM.INI file. You must restart Windows for these changes to take effect.");
    EXPECT_EQ(Boxes()[0].title, "Options");
    // Run again with the value already right: no restart box.
    WriteSharedIniString(kServerSection, "MemoryBase", "D0000");
    EXPECT_TRUE(Configure(5));
    EXPECT_EQ(Boxes().size(), 1u);
    // Back to no hardware: the key goes, as nothing was excluded before.
    EXPECT_TRUE(Configure(0));
    EXPECT_EQ(Exclude(), "<none>");
}

TEST_F(Options, AnExistingExcludeIsKeptOrDroppedByTheAnswer) {
    // Each pass puts back the old exclusion and empties the stored original, because the first
    // pass changes both and the question would not come up again.
    for (int answer : {kIdYes, kIdNo}) {
        WriteSystemIniValue(kSystemIni, "386Enh", "EMMExclude", "C000-C7FF");
        WriteIniString("OriginalIniExclude", "");
        Boxes().clear();
        BoxAnswer() = answer;
        EXPECT_TRUE(Configure(5));
        // Yes joins both ranges into one that spans them: C000-C7FF and D000-D3FF become
        // c000-d3ff, with the gap from C800 to CFFF included. No leaves just the board's own
        // range.
        EXPECT_EQ(Exclude(), answer == kIdYes ? "c000-d3ff" : "d000-d3ff");
        EXPECT_EQ(Boxes()[0].text, "This is apparently your initial attempt to install audio processing hardware. An "
                                   "EMMExclude=C000-C7FF entry appears in your SYSTEM.INI. Is this a required parameter "
                                   "for other hardware already in your system?");
        EXPECT_EQ(Boxes()[0].flags, kMbYesNoCancel | kMbIconQuestion);
        if (answer == kIdYes) {
            ASSERT_EQ(Boxes().size(), 3u);
            EXPECT_EQ(Boxes()[1].text.substr(0, 59), "There is an EMMExclude= entry in your SYSTEM.INI file which");
        }
    }
    // Going back to no hardware brings back the stored range.
    WriteSystemIniValue(kSystemIni, "386Enh", "EMMExclude", "C000-C7FF");
    WriteIniString("OriginalIniExclude", "");
    BoxAnswer() = kIdYes;
    ASSERT_TRUE(Configure(5));
    // Configure is called here without the OK code that stores the base, so the test records the
    // installed board itself before going back to row 0.
    WriteSharedIniString(kServerSection, "MemoryBase", "D0000");
    EXPECT_TRUE(Configure(0));
    // The old range returns in FormatRange's lower case, although it was written as C000-C7FF.
    EXPECT_EQ(Exclude(), "c000-c7ff");

    WriteIniString("OriginalIniExclude", "");
    BoxAnswer() = kIdCancel;
    // Cancel fails the call and leaves the stored original empty, so a later attempt still counts
    // as the first.
    EXPECT_FALSE(Configure(3));
    EXPECT_EQ(Orvel("OriginalIniExclude"), "");
}

TEST_F(Options, ConflictingIncludesAndRepeatedKeysAreRefused) {
    WriteSystemIniValue(kSystemIni, "386Enh", "EMMInclude", "D200-D2FF");
    // D200-D2FF lies inside the D000-D3FF that row 5 needs. The refusal comes with a stop box and
    // leaves no exclusion written.
    EXPECT_FALSE(Configure(5));
    EXPECT_EQ(Boxes().back().text, "There is an EMMInclude= entry in your Windows SYSTEM.INI file which conflicts with "
                                   "required hardware settings. You will need to edit SYSTEM.INI manually.");
    EXPECT_EQ(Boxes().back().flags, kMbOk | kMbIconStop);
    EXPECT_EQ(Exclude(), "<none>");
    EXPECT_TRUE(Configure(1));  // C000-C3FF lies clear of it
    EXPECT_EQ(Exclude(), "c000-c3ff");
}

TEST_F(Options, ASystemIniThatTakesNoWriteStoresNoHardwareSetting) {
    // From here on writes to SYSTEM.INI fail, while the program's own settings can still be
    // stored.
    native_profile::SetReadOnly(kSystemIni, true);
    // A write (a board's range) and a removal (back to no hardware) both fail, untold as done.
    WriteSharedIniString(kServerSection, "MemoryBase", "D0000");
    for (int row : {5, 0}) {
        Boxes().clear();
        EXPECT_FALSE(Configure(row)) << row;
        EXPECT_EQ(Exclude(), "<none>") << row;
        for (const auto &b : Boxes())
            EXPECT_EQ(b.text.find("Changes have been made"), std::string::npos) << row;
    }
    WriteSharedIniString(kServerSection, "MemoryBase", "0");
    SoundEngineSettings s = ReadSoundEngineSettings();
    s.baseIndex = 5;
    Boxes().clear();
    EXPECT_EQ(ApplySoundEngineOptions(nullptr, s, true, mark), SoundOk::StayOpen);
    EXPECT_EQ(marked, std::vector<int>{122});
    // The settings are changed in place: a failed exclusion puts the choice back to row 0, so the
    // caller's struct agrees with the stored base of "0".
    EXPECT_EQ(s.baseIndex, 0);
    EXPECT_EQ(Server("MemoryBase"), "0");
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text.substr(0, 40), "Due to the climate of your system it was");
    // The other options are not stored either when the exclusion fails.
    EXPECT_EQ(Orvel("SetValuesAfterCompile"), "<none>");
}

TEST_F(Options, SoundEngineOkChecksTheRateAndStoresItsKeys) {
    SoundEngineSettings s = ReadSoundEngineSettings();
    EXPECT_EQ(s.sampleRate, "32000");
    EXPECT_EQ(s.baseIndex, 0);
    EXPECT_FALSE(s.loadPresetAfterCompile);
    EXPECT_TRUE(s.setValuesAfterCompile);

    // The third character is a letter l, so the text is no number: control 120 is marked and no
    // rate is stored.
    s.sampleRate = "44l00";
    EXPECT_EQ(ApplySoundEngineOptions(nullptr, s, false, mark), SoundOk::StayOpen);
    EXPECT_EQ(marked, std::vector<int>{120});
    EXPECT_EQ(Server("SampleRate"), "<none>");
    s.sampleRate = "96000";
    BoxAnswer() = kIdNo;
    // 96000 is a valid number outside 30000 to 50000, so it is a question and not an error. No
    // keeps the dialog open; Yes lets the checks go on to the base address.
    EXPECT_EQ(ApplySoundEngineOptions(nullptr, s, false, mark), SoundOk::StayOpen);
    EXPECT_EQ(Boxes().back().text, "Sample rate should normally be set between 30000 and 50000. Proceed anyway?");
    BoxAnswer() = kIdYes;
    s.delayCompensate = true;
    s.loadPresetAfterCompile = true;
    s.setValuesAfterCompile = false;
    s.baseIndex = -1;
    EXPECT_EQ(ApplySoundEngineOptions(nullptr, s, false, mark), SoundOk::StayOpen);
    // The rate has passed by now, so the last mark belongs to the missing base choice.
    EXPECT_EQ(marked.back(), 122);
    s.baseIndex = 9;
    EXPECT_EQ(ApplySoundEngineOptions(nullptr, s, true, mark), SoundOk::Closed);
    EXPECT_EQ(Server("SampleRate"), "96000");
    EXPECT_EQ(Server("delay_compensate"), "TRUE");
    EXPECT_EQ(Server("ext_sync"), "FALSE");
    EXPECT_EQ(Server("MemoryBase"), "E0000");
    EXPECT_EQ(Orvel("LoadPresetAfterCompile"), "True");
    EXPECT_EQ(Orvel("SetValuesAfterCompile"), "False");
    EXPECT_EQ(Exclude(), "e000-e3ff");
    s = ReadSoundEngineSettings();
    EXPECT_EQ(s.baseIndex, 9);
    EXPECT_TRUE(s.delayCompensate);

    // A failed exclusion falls back to no hardware and keeps the dialog open.
    WriteSystemIniValue(kSystemIni, "386Enh", "EMMInclude", "F000-F0FF");
    s.baseIndex = 13;
    Boxes().clear();
    EXPECT_EQ(ApplySoundEngineOptions(nullptr, s, true, mark), SoundOk::StayOpen);
    EXPECT_EQ(s.baseIndex, 0);
    EXPECT_EQ(Boxes().back().text.substr(0, 40), "Due to the climate of your system it was");
    // The failed change to row 13 leaves the earlier base stored, although the struct now says no
    // hardware.
    EXPECT_EQ(Server("MemoryBase"), "E0000");
}

TEST_F(Options, UserInterfaceOkSkipsOnlyTheInvalidFields) {
    UserInterfaceSettings s = ReadUserInterfaceSettings();
    EXPECT_EQ(s.grid[0], "12");
    EXPECT_EQ(s.grid[2], "3");
    EXPECT_EQ(s.undoLevels, "10");
    EXPECT_TRUE(s.strictZOrder);

    s.grid[0] = "20";
    s.grid[1] = "x";
    s.showGrid = true;
    s.undoLevels = "5000";
    s.background = 0x02102030;
    s.closeChildWindows = false;
    // The grid fields stand or fall together: the "x" in grid[1] also holds back the valid 20 in
    // grid[0] and the ShowGrid switch. The undo limit, the colour and the window switch are stored
    // all the same.
    ApplyUserInterfaceOptions(nullptr, s, false, mark);
    EXPECT_EQ(marked, std::vector<int>{103});
    EXPECT_EQ(Orvel("GridX"), "<none>");
    EXPECT_EQ(Orvel("ShowGrid"), "<none>");
    // 5000 is cut to the limit of 1000 without a mark or a box.
    EXPECT_EQ(Orvel("UndoLevels"), "1000");
    EXPECT_EQ(QvView::GetDefaultBackgroundColor(), 0x02102030u);
    EXPECT_EQ(Orvel("CloseChildWindows"), "False");
    EXPECT_TRUE(Boxes().empty());

    s.grid[1] = "24";
    s.undoLevels = "-3";
    s.sixteenColorBug = true;
    marked.clear();
    ApplyUserInterfaceOptions(nullptr, s, false, mark);
    EXPECT_EQ(marked, std::vector<int>{107});
    EXPECT_EQ(Orvel("GridX"), "20");
    EXPECT_EQ(Orvel("GridY"), "24");
    EXPECT_EQ(Orvel("ShowGrid"), "True");
    EXPECT_EQ(QvView::GetGridStep().x, 20);
    // A refused "-3" leaves the 1000 of the first OK in place, while the corrected grid is stored.
    EXPECT_EQ(Orvel("UndoLevels"), "1000");
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, "You must restart the application for the 16 color display fix to take effect.");
    EXPECT_EQ(Boxes()[0].flags, kMbOk | kMbIconInformation);
    // With true as the earlier state the display fix has not changed, so the restart box is not
    // shown a second time.
    ApplyUserInterfaceOptions(nullptr, s, true, mark);  // unchanged since setup
    EXPECT_EQ(Boxes().size(), 1u);
}

}  // namespace
