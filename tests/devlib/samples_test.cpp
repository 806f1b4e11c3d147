// The sample device library: the kept copy is what the generator writes, and its Device menu.
#include <gtest/gtest.h>

#include "devlib/devgen/sampledevices.h"
#include "devlib/devmenu_testhooks.h"
#include "tests/devlib/devfixture.h"
#include "samples/sampleviews.h"
#include "tests/devlib/samplemenu.h"

namespace {

class SampleLibrary : public DevlibTest {
protected:
    void SetUp() override {
        DevlibTest::SetUp();
        StartSampleObjectClasses();
    }
    // The object classes are stopped before the base fixture takes down its part, in the reverse
    // order of SetUp.
    void TearDown() override {
        StopSampleObjectClasses();
        DevlibTest::TearDown();
    }
};

TEST_F(SampleLibrary, TheKeptCopyIsWhatTheGeneratorWrites) {
    std::string failed;
    ASSERT_TRUE(WriteSampleLibrary(root.Dir(), &failed)) << failed;
    const std::filesystem::path kept = std::filesystem::path(QV_SOURCE_DIR) / "samples" / "devices";
    size_t files = 0;
    for (const auto &entry : std::filesystem::recursive_directory_iterator(root.root())) {
        if (!entry.is_regular_file())
            continue;
        ++files;
        std::filesystem::path relative = std::filesystem::relative(entry.path(), root.root());
        SCOPED_TRACE(relative.string());
        EXPECT_EQ(ReadBytes(entry.path().string()), ReadBytes((kept / relative).string()));
    }
    // The loop above says nothing about devices that were not written, so the count has to match
    // as well, at one file per device.
    EXPECT_EQ(files, SampleDevices().size());
}

TEST_F(SampleLibrary, ItsDeviceMenuIsTheGoldenOne) {
    std::string failed;
    ASSERT_TRUE(WriteSampleLibrary(root.Dir(), &failed)) << failed;
    // With two rows to a column the third item of a submenu opens a new column, which is why
    // "&Output 2", third under Input/Output, carries "break" in the golden text.
    SetMenuRowsForTest(2);
    ui::MenuRecorder menu;
    BuildDeviceMenu(menu);
    // The enablers must run before the text is taken, since they set the grayed and checked marks
    // that the golden text holds.
    RunDeviceMenuEnablers(menu);
    std::string text = menu.Text();
    EXPECT_EQ(UpToLibraries(text), kSampleDeviceMenu);
    EXPECT_EQ(LibraryLines(text), kSampleLibraryItems);
    EXPECT_TRUE(ui.lines.empty());
}

}  // namespace
