// The catalogue "menu.txt" in the program directory, which the native profile store lets a
// test point at a scratch folder.
#include <gtest/gtest.h>

#include "qv/profile_native.h"
#include "tests/devlib/devfixture.h"

namespace {

// Both devices share a library and a category, so the expected dump has one category with two
// devices under it.
class DeviceCatalog : public DevlibTest {
protected:
    void SetUp() override {
        DevlibTest::SetUp();
        config = NewConfiguration();
        ASSERT_TRUE(config);
        view = config->GetView();
        MakeDevice("standard", "dynamics", "gate.dvc", {"Standard", "Dynamics", "Gate"});
        MakeDevice("standard", "dynamics", "limiter.dvc", {"Standard", "Dynamics", "Limiter"});
    }
    void TearDown() override {
        // The module directory is not a fixture member and would outlast the test, so it is set
        // again here; TearDown runs even when an ASSERT leaves the test early.
        native_profile::SetModuleDirectory("");
        DevlibTest::TearDown();
    }
    QvConfig *config = nullptr;
    QvView *view = nullptr;
};

TEST_F(DeviceCatalog, TheCatalogIsWrittenWholeAndAFailureIsReportedAsOne) {
    // A view built on its own belongs to no configuration. The dump must then do nothing at all,
    // not even show a box.
    QvView windowless;
    PrepareDeviceMenu();
    EXPECT_FALSE(CanDumpDeviceMenu(windowless));
    DumpDeviceMenu(windowless);
    EXPECT_TRUE(ui.lines.empty());

    ScratchFolder program("devlib_program");
    native_profile::SetModuleDirectory(program.Dir());
    ASSERT_TRUE(CanDumpDeviceMenu(*view));
    DumpDeviceMenu(*view);
    std::string name = program.Dir() + "menu.txt";
    EXPECT_EQ(DeviceMenuCatalogPath(), name);
    // The file is compared byte by byte, so a carriage return before a line end would fail. The
    // levels run category, device, library, each four blanks deeper, while the path on disk starts
    // with the library.
    std::vector<uint8_t> bytes = ReadBytes(name);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "Device menu dump\n"
                                                       "    Dynamics\n"
                                                       "        Gate\n"
                                                       "            Standard\n"
                                                       "        Limiter\n"
                                                       "            Standard\n");
    // The one line comes from this dump, since the windowless one added none.
    ASSERT_EQ(ui.lines.size(), 1u);
    EXPECT_EQ(ui.lines[0], "Box Device Menu Catalog | A catalog of the device menu has been dumped to the file " + name +
                               ".");

    // A program directory that cannot be written: the box says so and no file is left.
    native_profile::SetModuleDirectory(program.Dir() + "missing/");
    // The file name is appended straight to the directory, which is why that ends in a slash.
    DumpDeviceMenu(*view);
    native_profile::SetModuleDirectory("");
    ASSERT_EQ(ui.lines.size(), 2u);
    // rfind from position 0 is a prefix test: it gives 0 only if the text starts this way. What
    // follows the colon is left open.
    EXPECT_EQ(ui.lines[1].rfind("Box Device Menu Catalog | The catalog of the device menu could not be written to the "
                                "file " + program.Dir() + "missing/menu.txt: ",
                                0),
              0u)
        << ui.lines[1];
    // The failed dump must not create the directory it was pointed at.
    EXPECT_FALSE(std::filesystem::exists(program.Dir() + "missing"));
}

}  // namespace
