// What the Define and Remove buttons do on disk: the checks in their order, the questions, the
// directories made and tidied away, the device file and the category's header cache.
#include <gtest/gtest.h>

#include "devlib/devdefine.h"
#include "devlib/devremove.h"
#include "resources/devlib_ids.h"
#include "tests/devlib/devfixture.h"

namespace {

// Answers the questions in turn (Yes when the list runs out) and notes their titles.
class ScriptedQuestions : public DeviceQuestions {
public:
    explicit ScriptedQuestions(std::vector<bool> answers = {}) : answers(std::move(answers)) {}
    bool Ask(const std::string &title, const std::string &text) override {
        // The question is noted before it is answered, so those answered No are in the list as
        // well.
        asked.push_back(title + " | " + text);
        if (answers.empty())
            return true;
        bool answer = answers.front();
        // Each answer is used once. With {true, false} the first question gets Yes, the second No,
        // and a third would get Yes again.
        answers.erase(answers.begin());
        return answer;
    }
    std::vector<bool> answers;
    std::vector<std::string> asked;
};

class DeviceDialogLogic : public DevlibTest {
protected:
    // A one-box view to define.
    std::unique_ptr<QvView> Selection(const char *label = "part") {
        auto view = std::make_unique<QvView>();
        view->AppendObject(std::make_unique<BoxObject>(label, QvRect{0, 0, 10, 10}));
        return view;
    }
    // Takes a path below the device root in its disk form, such as "standard/mixer/fader.dvc".
    bool Exists(const std::string &relative) const { return std::filesystem::exists(root.root() / relative); }
};

TEST_F(DeviceDialogLogic, DefineChecksItsNamesInOrderAndBlankShortFormsCountAsNone) {
    auto view = Selection();
    // focus is the control of the field at fault, or 0 when no single field is to blame.
    struct Case {
        QvdeviceDescription names;
        bool withView;
        const char *message;
        int focus;
    };
    // The first case has all its names but no view, so the view is checked on its own. The second
    // lacks both library and device and must report the library, which shows that the names are
    // checked from the top down.
    const Case cases[] = {
        {{"Standard", "Mixer", "Fader"}, false, "there is nothing to define", 0},
        {{"", "Mixer", ""}, true, "you did not specify a library", IDC_DEVICE_LIBRARY},
        {{"Standard", "", "Fader"}, true, "you did not specify a category", IDC_DEVICE_CATEGORY},
        {{"Standard", "Mixer", ""}, true, "you did not specify a device name", IDC_DEVICE_NAME},
        // Punctuation only: its disk form is one blank.
        {{"--- !", "Mixer", "Fader"}, true, "you did not specify a library", IDC_DEVICE_LIBRARY},
        {{"Standard", "#", "Fader"}, true, "you did not specify a category", IDC_DEVICE_CATEGORY},
        {{"Standard", "Mixer", " ** "}, true, "you did not specify a device name", IDC_DEVICE_NAME},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        ScriptedQuestions questions;
        QvdeviceError error;
        EXPECT_FALSE(DefineDeviceFile(c.names, c.withView ? view.get() : nullptr, questions, &error));
        EXPECT_EQ(error.message, c.message);
        EXPECT_EQ(error.focus, c.focus);
        // All checks come before the first question, so the user is never asked to create a
        // library for a define that must fail anyway.
        EXPECT_TRUE(questions.asked.empty());
    }
    // None of the refused calls may leave a directory behind.
    EXPECT_TRUE(std::filesystem::is_empty(root.root()));
    EXPECT_EQ(DefineFailureText("you did not specify a library"),
              "The device could not be defined because you did not specify a library.");
}

TEST_F(DeviceDialogLogic, DefineIntoANewLibraryAndCategoryAsksTwiceAndLearnsBothNames) {
    auto view = Selection();
    ScriptedQuestions questions;
    QvdeviceError error;
    // Nothing exists under the root yet, so both directories have to be made. The library is asked
    // about first, and the category question then names it.
    ASSERT_TRUE(DefineDeviceFile({"Studio Gear", "Vintage Comps", "Opto Leveler"}, view.get(), questions, &error));
    ASSERT_EQ(questions.asked.size(), 2u);
    EXPECT_EQ(questions.asked[0], "Create Library? | The library \"Studio Gear\" does not currently exist. Do you want "
                                  "to create it now?");
    EXPECT_EQ(questions.asked[1], "Create Category? | The category \"Vintage Comps\" does not currently exist in the "
                                  "library \"Studio Gear\". Do you want to create it now?");
    const std::string file = MakeDeviceFilePath({"Studio Gear", "Vintage Comps", "Opto Leveler"});
    // Names on disk are cut to eight letters. "studiogear" has ten and loses its last two vowels,
    // giving "studiogr"; "vintagecomps" has twelve and loses all four.
    EXPECT_TRUE(Exists("studiogr/vntgcmps/optolvlr.dvc"));
    QvdeviceDescription names;
    // The shortened disk names cannot be turned back into the long ones, so the file itself must
    // carry all three.
    ASSERT_TRUE(ReadDeviceInfo(file, names));
    EXPECT_EQ(names.library, "Studio Gear");
    EXPECT_EQ(names.category, "Vintage Comps");
    EXPECT_EQ(names.device, "Opto Leveler");
    // The define also enters the long names under their short forms. The category is looked up in
    // capitals below, so letter case does not matter there.
    EXPECT_EQ(LongLibraryName("studiogr"), "Studio Gear");
    EXPECT_EQ(LongCategoryName("VNTGCMPS"), "Vintage Comps");
    auto libraries = DictionaryLibraryNames();
    EXPECT_NE(std::find(libraries.begin(), libraries.end(), "Studio Gear"), libraries.end());
}

TEST_F(DeviceDialogLogic, DefineStopsWithoutAWordWhenTheUserSaysNo) {
    auto view = Selection();
    QvdeviceError error;
    // One No is enough: the category is never reached and no directory is made.
    ScriptedQuestions noLibrary({false});
    EXPECT_FALSE(DefineDeviceFile({"Standard", "Mixer", "Fader"}, view.get(), noLibrary, &error));
    // False with an empty message means that the user declined, as opposed to a failure that has a
    // text to show.
    EXPECT_EQ(error.message, "");
    EXPECT_FALSE(Exists("standard"));

    // The library is made as soon as its question is answered, so a No to the category leaves an
    // empty "standard" behind. The next define finds it there.
    ScriptedQuestions noCategory({true, false});
    EXPECT_FALSE(DefineDeviceFile({"Standard", "Mixer", "Fader"}, view.get(), noCategory, &error));
    EXPECT_EQ(error.message, "");
    EXPECT_TRUE(Exists("standard"));
    EXPECT_FALSE(Exists("standard/mixer"));

    // An existing device: No leaves its bytes alone.
    std::string existing = MakeDevice("standard", "mixer", "fader.dvc", {"Standard", "Mixer", "Fader"}, {"old"});
    std::vector<uint8_t> before = ReadBytes(existing);
    // Library and category exist by now, so replacing the device is the only question left.
    ScriptedQuestions noReplace({false});
    EXPECT_FALSE(DefineDeviceFile({"Standard", "Mixer", "Fader"}, view.get(), noReplace, &error));
    EXPECT_EQ(error.message, "");
    ASSERT_EQ(noReplace.asked.size(), 1u);
    EXPECT_EQ(noReplace.asked[0], "Replace Device? | The device \"Fader\" already exists. Do you want to replace it "
                                  "with the current selection?");
    EXPECT_EQ(ReadBytes(existing), before);
}

TEST_F(DeviceDialogLogic, DefineReplacesADeviceDeletesTheCacheAndReportsAWriteProtectedOne) {
    std::string existing = MakeDevice("standard", "mixer", "fader.dvc", {"Standard", "Mixer", "Fader"}, {"old"});
    const std::string cache = Path("standard", "mixer", "cache.dat");
    // The check after the define is worth something only if the cache was really there before,
    // hence the ASSERT below.
    Catalog();  // the scan writes the category's cache
    ASSERT_TRUE(std::filesystem::exists(cache));

    auto view = Selection("new");
    // With no answers given it says Yes each time, so the same object serves the second define
    // below too.
    ScriptedQuestions yes;
    QvdeviceError error;
    ASSERT_TRUE(DefineDeviceFile({"Standard", "Mixer", "Fader"}, view.get(), yes, &error));
    // The cache holds the headers of the old device file, so it has to go whenever a device of its
    // category is written. The next scan makes a new one.
    EXPECT_FALSE(std::filesystem::exists(cache));
    std::unique_ptr<QvView> back = LoadViewFile(existing, false);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Objects().size(), 1u);

    // The replace question is still answered Yes, but the write itself fails. No name is at fault,
    // so focus stays 0.
    SetReadOnly(existing, true);
    EXPECT_FALSE(DefineDeviceFile({"Standard", "Mixer", "Fader"}, view.get(), yes, &error));
    EXPECT_EQ(error.message, "an error occured while attempting to write the device file.  You are possibly out of "
                             "disk space or the existing device file is write protected");
    EXPECT_EQ(error.focus, 0);
}

TEST_F(DeviceDialogLogic, RemovingTheLastDeviceTidiesItsCategoryAndLibraryAway) {
    MakeDevice("standard", "mixer", "fader.dvc", {"Standard", "Mixer", "Fader"});
    MakeDevice("standard", "mixer", "knob.dvc", {"Standard", "Mixer", "Knob"});
    Catalog();
    ScriptedQuestions yes;
    QvdeviceError error;
    // Knob is still in the category, so only the device file and the cache go, and the directories
    // stay.
    ASSERT_TRUE(RemoveDeviceFile({"Standard", "Mixer", "Fader"}, yes, &error));
    ASSERT_EQ(yes.asked.size(), 1u);
    EXPECT_EQ(yes.asked[0], "Remove Device? | Are you sure you want to remove \"Mixer Fader\" from the \"Standard\" "
                            "library? This will permanently erase the device file from the disk.");
    EXPECT_FALSE(Exists("standard/mixer/fader.dvc"));
    EXPECT_FALSE(Exists("standard/mixer/cache.dat"));
    EXPECT_TRUE(Exists("standard/mixer/knob.dvc"));
    // The name is left empty because the list needs just the library and the category.
    EXPECT_EQ(DeviceDisplayNames({"Standard", "Mixer", ""}), std::vector<std::string>{"Knob"});

    // A read-only last device: asked about, made writable, and the directories go with it.
    SetReadOnly(Path("standard", "mixer", "knob.dvc"), true);
    // A new script, so that its questions are counted from zero.
    ScriptedQuestions twice;
    ASSERT_TRUE(RemoveDeviceFile({"Standard", "Mixer", "Knob"}, twice, &error));
    // The general question comes first and the one about write protection second; both must get a
    // Yes.
    ASSERT_EQ(twice.asked.size(), 2u);
    EXPECT_EQ(twice.asked[1], "Device Write Protected | The device file " +
                                  MakeDeviceFilePath({"Standard", "Mixer", "Knob"}) +
                                  " is write protected. Do you want to delete it anyway?");
    // Knob was the last device, so its category directory goes, which leaves the library empty,
    // and that goes too. The device root itself remains, with nothing to list.
    EXPECT_FALSE(Exists("standard"));
    EXPECT_TRUE(LibraryDirectoryNames().empty());
    EXPECT_TRUE(CategoryDirectoryNames({"Standard", "", ""}).empty());
}

TEST_F(DeviceDialogLogic, ListsWithoutALibraryAreEmptyAndTheDeviceListSkipsUnreadableFiles) {
    MakeDevice("standard", "mixer", "fader.dvc", {"Standard", "Mixer", "Fader"});
    MakeDevice("standard", "mixer", "xfade.dvc", {"Standard", "Mixer", "Crossfade Pair"});
    // Forty equal bytes make no readable device header. The file has the right extension but must
    // not appear in the list.
    WriteBytes(Path("standard", "mixer", "broken.dvc"), std::vector<uint8_t>(40, 0x5A));
    // A list needs every name above its own level: without a library there are no categories, and
    // without a category no devices, whatever else is filled in.
    EXPECT_TRUE(CategoryDirectoryNames({"", "Mixer", "Fader"}).empty());
    EXPECT_TRUE(DeviceDisplayNames({"", "Mixer", "Fader"}).empty());
    EXPECT_TRUE(DeviceDisplayNames({"Standard", "", "Fader"}).empty());
    EXPECT_EQ(LibraryDirectoryNames(), std::vector<std::string>{"Standard"});
    EXPECT_EQ(CategoryDirectoryNames({"Standard", "", ""}), std::vector<std::string>{"Mixer"});
    // The order in which a directory is read is not fixed, so the names are sorted before they are
    // compared.
    std::vector<std::string> devices = DeviceDisplayNames({"Standard", "Mixer", ""});
    // "Crossfade Pair" would not shorten to "xfade", so that device is shown by its disk name
    // instead of its long one.
    std::sort(devices.begin(), devices.end());
    // A file whose disk name is not its long name's shows in capitals.
    EXPECT_EQ(devices, (std::vector<std::string>{"Fader", "XFADE"}));
}

TEST_F(DeviceDialogLogic, RemoveRefusesMissingNamesAndFilesAndKeepsAProtectedFileOnNo) {
    MakeDevice("standard", "mixer", "fader.dvc", {"Standard", "Mixer", "Fader"});
    struct Case {
        QvdeviceDescription names;
        const char *message;
        int focus;
    };
    // As in Define, a name of punctuation alone, such as "&", counts as missing, and the library
    // is checked before the category and the device.
    const Case refused[] = {
        {{"", "Mixer", "Fader"}, "no library is selected", IDC_DEVICE_LIBRARY},
        {{"Standard", "&", "Fader"}, "no category is selected", IDC_DEVICE_CATEGORY},
        {{"Standard", "Mixer", ""}, "no device is selected", IDC_DEVICE_NAME},
    };
    for (const Case &c : refused) {
        SCOPED_TRACE(c.message);
        ScriptedQuestions questions;
        QvdeviceError error;
        EXPECT_FALSE(RemoveDeviceFile(c.names, questions, &error));
        EXPECT_EQ(error.message, c.message);
        EXPECT_EQ(error.focus, c.focus);
        EXPECT_TRUE(questions.asked.empty());
    }
    ScriptedQuestions yes;
    QvdeviceError error;
    // Library and category are there but Knob is not, so this failure comes from the file and not
    // from the names.
    EXPECT_FALSE(RemoveDeviceFile({"Standard", "Mixer", "Knob"}, yes, &error));
    EXPECT_EQ(error.message, "the device file " + MakeDeviceFilePath({"Standard", "Mixer", "Knob"}) + " does not exist");

    SetReadOnly(Path("standard", "mixer", "fader.dvc"), true);
    // Yes to the removal, then No to the write protection. The file must stay, and the empty
    // message again stands for a choice of the user.
    ScriptedQuestions keep({true, false});
    EXPECT_FALSE(RemoveDeviceFile({"Standard", "Mixer", "Fader"}, keep, &error));
    EXPECT_EQ(error.message, "");
    EXPECT_TRUE(Exists("standard/mixer/fader.dvc"));
    // The failure text adds the opening words and the full stop, so the messages themselves have
    // neither.
    EXPECT_EQ(RemoveFailureText("no device is selected"),
              "The device could not be removed because no device is selected.");
}

}  // namespace
