// The sample mixer damaged where its top record lists its objects: two zero bytes where an
// object's tag stands read as the record's end, so what comes before is a smaller view that
// looks whole. It must not open.
#include <gtest/gtest.h>

#include <filesystem>

#include "document/qvwfile.h"
#include "document/view.h"
#include "qv/qvfile.h"
#include "samples/sampleviews.h"
#include "tests/qv/scratch.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Failure boxes counted, not shown.
class CountingUi : public ViewFileUi {
public:
    void WaitCursor() override {}
    void RestoreCursor() override {}
    void OpenCancelWindow(const std::string &, const std::string &) override {}
    bool CancelWindowCancelled() override { return false; }
    void CloseCancelWindow() override {}
    void ShowFailure(const std::string &, const std::string &text) override { texts.push_back(text); }
    std::vector<std::string> texts;
};

class DamagedSample : public ::testing::Test {
protected:
    void SetUp() override {
        StartSampleClasses();
        SetViewFileUi(&ui);
        dir = (std::filesystem::temp_directory_path() / "qvtest_damaged").string() + "/";
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        std::filesystem::remove_all(dir);
        SetViewFileUi(nullptr);
        StopSampleClasses();
    }
    std::string dir;
    CountingUi ui;
};

TEST_F(DamagedSample, MixerCutShortAtAnyTopLevelObjectDoesNotOpen) {
    std::unique_ptr<QvView> mixer = BuildMixerView();
    const std::string good = dir + "mixer.qvw", damaged = dir + "damaged.qvw";
    ASSERT_TRUE(SaveViewFile(good, mixer.get()));
    uint32_t start = 0, end = 0, length = 0;
    ASSERT_TRUE(QvFile(good).LocateSection(QVSEC_OBJECTS, 1, &start, &end, &length));
    const Bytes file = ReadBytes(good);

    // Each object's record and its tag, counted back from the view record's terminator.
    size_t at = end - 2;
    std::vector<size_t> tags;
    for (auto o = mixer->Objects().rbegin(); o != mixer->Objects().rend(); ++o) {
        ByteWriter out;
        SaveInfo info(out);
        QvCollectable::SaveObject(o->get(), &info);
        at -= 2 + out.size();
        tags.insert(tags.begin(), at);
    }
    ASSERT_GT(tags.size(), 20u);
    ASSERT_GT(at, start);

    for (size_t i = 0; i < tags.size(); ++i) {
        SCOPED_TRACE("cut before object " + std::to_string(i));
        Bytes bytes = file;
        bytes[tags[i]] = bytes[tags[i] + 1] = 0;
        WriteBytes(damaged, bytes);
        ui.texts.clear();
        EXPECT_EQ(LoadViewFile(damaged, false), nullptr);
        EXPECT_EQ(ui.texts, std::vector<std::string>{"View file open failed because file contains corrupt or "
                                                     "invalid data while attempting to load " +
                                                     damaged + "."});
    }
    ASSERT_NE(LoadViewFile(good, false), nullptr);
}

}  // namespace
