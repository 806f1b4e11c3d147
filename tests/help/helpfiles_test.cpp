// The help files the programs ship: a topic for every keyword the code passes, the kept copies
// are what the generator makes from the sources, and the device reference follows the library.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "devlib/devgen/sampledevices.h"
#include "devlib/devname.h"
#include "foundation/settings.h"
#include "foundation/helpkeys.h"
#include "help/helpgen.h"
#include "qv/edition_testhooks.h"
#include "samples/sampleviews.h"

namespace fs = std::filesystem;

namespace {

// Fixed when the tests are compiled, so the source tree must still be at that place when they run.
const fs::path kSource = QV_SOURCE_DIR;

// Uses EXPECT_TRUE because the fatal ASSERT macros can be used only in functions that return void.
// After a failed load the caller therefore goes on with whatever `f` holds.
HelpFile Load(const char *name) {
    HelpFile f;
    std::string error;
    EXPECT_TRUE(LoadHelpFile((kSource / "help" / name).string(), &f, &error)) << error;
    return f;
}

// The sample classes are started once before the first test of the suite and stopped after the
// last, so the tests share them.
class HelpFiles : public ::testing::Test {
protected:
    static void SetUpTestSuite() { StartSampleClasses(); }
    static void TearDownTestSuite() { StopSampleClasses(); }
};

TEST_F(HelpFiles, EveryKeywordTheCodePassesOpensItsOwnTopic) {
    HelpFile manual = Load("rt450.hlp");
    for (const char *keyword : HelpKeywords()) {
        SCOPED_TRACE(keyword);
        int topic = manual.ResolveKeyword(keyword);
        ASSERT_GE(topic, 0);
        // Stricter than resolving: the title must equal the keyword letter for letter. A keyword
        // that opens a topic only through its keyword list, or as the beginning of a longer title,
        // fails here.
        EXPECT_EQ(manual.topics[static_cast<size_t>(topic)].title, keyword);
        EXPECT_FALSE(manual.topics[static_cast<size_t>(topic)].text.empty());
    }
}

// A literal at a help call, or a dialog's keyword handed to a dialog base as one.
bool PassesLiteralKeyword(const std::string &line) {
    // Each name includes its opening parenthesis, so "ShowHelp(" does not match inside
    // "ShowHelpTopic(". The first character after it that is not a blank decides: a quote for
    // ShowHelp("Log On Dialog") gives true, the h of helpkey::kLogOn does not.
    for (const char *call : {"ShowHelp(", "ShowHelpTopic(", "ShowHelpKeyword(", "OpenHelpFileAtKeyword("}) {
        size_t at = line.find(call);
        if (at == std::string::npos)
            continue;
        size_t arg = line.find_first_not_of(' ', at + std::string(call).size());
        if (arg != std::string::npos && line[arg] == '"')
            return true;
    }
    // A dialog base takes its keyword among other arguments, so position says nothing. The ending
    // does: "Define Device Dialog" matches, while the resource name "DEVICE_DEFINE_DIALOG" on the
    // same line does not.
    bool base = line.find("QvdeviceDialog(") != std::string::npos || line.find("PasswordDialog(") != std::string::npos;
    return base && line.find(" Dialog\"") != std::string::npos;
}

// Such a keyword would not be in the table that the test above walks.
TEST_F(HelpFiles, TheCodePassesHelpKeywordsOnlyFromTheTable) {
    // The finder is tried on known lines first, since an empty result from the folders below would
    // prove nothing if it matched nothing at all.
    EXPECT_TRUE(PassesLiteralKeyword("    OnCommand(9, [] { ShowHelp(\"Log On Dialog\"); });"));
    EXPECT_TRUE(PassesLiteralKeyword(": QvdeviceDialog(parent, \"DEVICE_DEFINE_DIALOG\", \"Define Device Dialog\", x)"));
    EXPECT_FALSE(PassesLiteralKeyword("    OnCommand(9, [] { ShowHelp(helpkey::kLogOn); });"));
    std::vector<std::string> found;
    // The directory iterator throws when a folder does not exist, so renaming one of these folders
    // means changing this list.
    for (const char *folder : {"qv", "ui", "foundation", "document", "engine", "shell", "devlib", "cinema"}) {
        for (const auto &e : fs::recursive_directory_iterator(kSource / folder)) {
            if (e.path().extension() != ".cpp" && e.path().extension() != ".h")
                continue;
            std::ifstream in(e.path());
            for (std::string line; std::getline(in, line);)
                if (PassesLiteralKeyword(line))
                    found.push_back(e.path().string() + ": " + line);
        }
    }
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty vector.
    EXPECT_TRUE(found.empty()) << found.front();
    std::set<std::string> unique(HelpKeywords().begin(), HelpKeywords().end());
    EXPECT_EQ(unique.size(), HelpKeywords().size());
}

TEST_F(HelpFiles, TheManualHasTheTopicsANewUserNeedsInItsContents) {
    HelpFile manual = Load("rt450.hlp");
    std::set<std::string> contents;
    for (int t : manual.contents)
        contents.insert(manual.topics[static_cast<size_t>(t)].id);
    for (const char *id : {"main-window", "menus", "editor-modes", "wiring", "compiling-and-operating",
                           "users-and-privileges", "cinema-edition", kUsingHelpTopic})
        EXPECT_TRUE(contents.count(id)) << id;
    // Every topic can be reached from the contents through links.
    std::set<int> reached;
    // A walk over the related links, starting from the contents. A topic whose insert reports that
    // it was already there is skipped, which ends the walk even where topics link to each other in
    // a circle. The result of FindTopic can be pushed unchecked because loading drops links to
    // missing topics.
    std::vector<int> todo = manual.contents;
    while (!todo.empty()) {
        int t = todo.back();
        todo.pop_back();
        if (!reached.insert(t).second)
            continue;
        for (const std::string &r : manual.topics[static_cast<size_t>(t)].related)
            todo.push_back(manual.FindTopic(r));
    }
    EXPECT_EQ(reached.size(), manual.topics.size());
}

// The trace puts the command that remakes the files into each failure message. The ASSERT on the
// sizes guards made.topics[i], and it leaves only this function, so the calling test still goes on
// to its next comparison.
void ExpectSame(const HelpFile &kept, const HelpFile &made) {
    SCOPED_TRACE("after editing a topic: build/native/bin/helpgen help samples/devices help");
    EXPECT_EQ(kept.title, made.title);
    EXPECT_EQ(kept.contents, made.contents);
    ASSERT_EQ(kept.topics.size(), made.topics.size());
    for (size_t i = 0; i < kept.topics.size(); ++i) {
        SCOPED_TRACE(made.topics[i].id);
        EXPECT_EQ(kept.topics[i].id, made.topics[i].id);
        EXPECT_EQ(kept.topics[i].title, made.topics[i].title);
        EXPECT_EQ(kept.topics[i].keywords, made.topics[i].keywords);
        EXPECT_EQ(kept.topics[i].related, made.topics[i].related);
        EXPECT_EQ(kept.topics[i].text, made.topics[i].text);
    }
}

// The README's paragraph on the names says of each what the programs make of it.
TEST_F(HelpFiles, TheReadmeTellsEachNameAsTheProgramsUseIt) {
    std::ifstream in(kSource / "README.md");
    std::stringstream buffer;
    buffer << in.rdbuf();
    // Line breaks become blanks so that a sentence wrapped in the README is still found by the
    // one-line phrases below.
    std::string readme;
    for (char c : buffer.str())
        readme += c == '\n' ? ' ' : c;
    // The edition is state shared by the whole process: it is set for the given program, the name
    // is copied out, and only then is it reset, so the forced edition does not reach later tests.
    // A program name that is not recognised gives an empty name, which matches no case.
    auto productLine = [](const char *program) {
        Edition edition = EditionFromProgramName(program);
        ResetEditionForTest(edition);
        std::string name = edition == EditionUnknown ? "" : GetProductLineName();
        ResetEditionForTest();
        return name;
    };
    // `says` must stand in the README word for word, `is` comes from the program and `should` is
    // the name written out here. A failure thus tells whether the README or the program changed.
    const struct {
        const char *says;
        std::string is, should;
    } cases[] = {
        {"\"Orvel\" is this project and its console program, `orvel.exe` (the `[Orvel]` section", kOrvelSection, "Orvel"},
        {"\"Halcyra\" is the console edition's product-line name, the title of its main window",
         productLine("orvel.exe"), "Halcyra"},
        {"\"Solvantic\" is the cinema edition's, the program `rt450.exe`", productLine("rt450.exe"), "Solvantic"},
        {"\"Console Help\" is the title of the manual `rt450.hlp`", Load("rt450.hlp").title, "Console Help"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.says);
        EXPECT_NE(readme.find(c.says), std::string::npos) << "the README no longer says it";
        EXPECT_EQ(c.is, c.should);
    }
}

// Both files are built again in memory from their sources and compared with the ones kept in the
// help folder. Editing a topic source without running the generator fails here.
TEST_F(HelpFiles, TheKeptCopiesAreWhatTheGeneratorMakes) {
    std::string error;
    HelpFile manual, devices;
    ASSERT_TRUE(BuildManual((kSource / "help" / "rt450").string(), &manual, &error)) << error;
    ASSERT_TRUE(BuildDeviceReference((kSource / "samples" / "devices").string(), (kSource / "help").string(),
                                     &devices, &error))
        << error;
    ExpectSame(Load("rt450.hlp"), manual);
    ExpectSame(Load("devices.hlp"), devices);
}

TEST_F(HelpFiles, TheDeviceReferenceDescribesEveryDeviceOfTheLibrary) {
    HelpFile devices = Load("devices.hlp");
    for (const SampleDevice &d : SampleDevices()) {
        // The same device name may occur in more than one library, so the title carries the
        // library in parentheses.
        std::string title = d.names.device + " (" + d.names.library + ")";
        SCOPED_TRACE(title);
        int t = devices.ResolveKeyword(title);
        ASSERT_GE(t, 0);
        const std::string &text = devices.topics[static_cast<size_t>(t)].text;
        // The last entry checks only that the label is present, not the number after it.
        for (const std::string &line : {"Device: " + d.names.device, "Library: " + d.names.library,
                                        "Category: " + d.names.category, "Algorithm block " + std::string(d.algorithm),
                                        std::string("audio inputs: ")})
            EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
        // The text gives full names in the lines above, but the file's place in the shortened form
        // used on disk, so both have to be looked for.
        QvdevicePath disk = ShortenDevicePath(d.names);
        EXPECT_NE(text.find("File: " + disk.library + "/" + disk.category + "/" + disk.device), std::string::npos)
            << text;
    }
    EXPECT_GE(devices.FindTopic(kUsingHelpTopic), 0);
}

TEST_F(HelpFiles, ADeviceLibraryThatCannotBeReadMakesNoReference) {
    fs::path root = fs::temp_directory_path() / "qvtest_help_devices";
    // Clears what an interrupted earlier run may have left under this fixed name; a leftover
    // device file would change both results below.
    fs::remove_all(root);
    fs::create_directories(root / "lib" / "cat");
    // The stream is a temporary, so it is closed and its text written out at the end of this
    // statement, before the generator reads the file.
    std::ofstream(root / "lib" / "cat" / "broken.dvc") << "not a device";
    HelpFile f;
    std::string error;
    EXPECT_FALSE(BuildDeviceReference(root.string(), (kSource / "help").string(), &f, &error));
    EXPECT_NE(error.find("broken.dvc"), std::string::npos) << error;
    // Removes the library but keeps the root, so the second refusal is about a folder that exists
    // and holds no devices.
    fs::remove_all(root / "lib");
    EXPECT_FALSE(BuildDeviceReference(root.string(), (kSource / "help").string(), &f, &error));
    EXPECT_NE(error.find("no devices"), std::string::npos) << error;
    fs::remove_all(root);
}

}  // namespace
