// The cinema edition's system files from the generator: the configuration reads back as the
// mixer, and its factory settings are an archive a connect can unpack, holding preset 0 with a
// line for every control that sets a value.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>
#include <sstream>

#include "cinema/cfgsv.h"
#include "document/contable.h"
#include "document/objctrl.h"
#include "document/qvwfile.h"
#include "document/view.h"
#include "qv/zipkit.h"
#include "samples/cinemafiles.h"
#include "samples/sampleviews.h"
#include "tests/qv/scratch.h"

namespace {

class CinemaFiles : public ::testing::Test {
protected:
    void SetUp() override { StartSampleClasses(); }
    void TearDown() override { StopSampleClasses(); }
};

std::string ReadText(const std::string &path) {
    std::vector<uint8_t> b = ReadBytes(path);
    return std::string(b.begin(), b.end());
}

TEST_F(CinemaFiles, TheSystemFilesAreTheMixerAndItsFactorySettings) {
    ScratchFolder dir("cinemafiles");
    ASSERT_TRUE(WriteCinemaSystemFiles(dir.Dir(), "RT450"));
    std::vector<std::string> names;
    for (auto &e : std::filesystem::directory_iterator(dir.root()))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"RT450.cfg", "RT450.def"}));
    std::unique_ptr<QvView> view = LoadViewFile(dir.Path("RT450.cfg"), false);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetTitle(), BuildMixerView()->GetTitle());

    // A connect unpacks them beside the configuration.
    std::filesystem::create_directories(dir.Path("System"));
    UnpackSettingsArchive(dir.Path("System/RT450.cfg"), dir.Path("RT450.def"));
    EXPECT_EQ(ReadText(dir.Path("System/RT450.00s")), FactoryScheduleText());
    std::string preset = ReadText(dir.Path("System/RT450.00p"));
    EXPECT_EQ(preset, FactoryPresetText());

    // One line per parameter that a control of the mixer sets, none for what only shows values.
    std::set<uint32_t> setters;
    for (const auto &o : view->Objects())
        if (auto *c = dynamic_cast<QvControlObject *>(o.get()))
            if (c->options & (QvControlObject::OptGesture | QvControlObject::OptTypeable))
                setters.insert(c->GetId(IdParameter));
    std::istringstream lines(preset);
    std::string line;
    ASSERT_TRUE(std::getline(lines, line));
    EXPECT_EQ(line, "QVDPU-PRESET 1");
    std::set<uint32_t> listed;
    while (std::getline(lines, line)) {
        unsigned id = 0;
        int value = 0, text = 0;
        ASSERT_EQ(std::sscanf(line.c_str(), "%8x %d %d", &id, &value, &text), 3) << line;
        EXPECT_EQ(value, text) << line;
        EXPECT_TRUE(listed.insert(id).second) << line;
    }
    EXPECT_EQ(listed, setters);
    EXPECT_FALSE(setters.empty());
}

}  // namespace
