// The sample mixer damaged where its top record lists its objects: two zero bytes where an
// object's tag stands read as the record's end, so what comes before is a smaller view that
// looks whole. It must not open.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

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

uint32_t Field(const Bytes &b, size_t at) { return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t{b[at + 3]} << 24; }
void SetField(Bytes &b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// A table that names one section's bytes more than once is not what any writer leaves: the
// view does not open. Bytes behind the last section are what an abandoned section leaves, so
// a view carrying them opens whole, and its next save ends at its last section.
TEST_F(DamagedSample, ASectionTableNamingBytesTwiceDoesNotOpenAndBytesBehindTheLastSectionDo) {
    std::unique_ptr<QvView> mixer = BuildMixerView();
    const std::string good = dir + "mixer.qvw", damaged = dir + "damaged.qvw";
    ASSERT_TRUE(SaveViewFile(good, mixer.get()));
    const Bytes file = ReadBytes(good);
    ASSERT_EQ(Field(file, 44), 1u);
    const size_t entry = 80;
    const uint32_t start = Field(file, entry + 4), end = Field(file, entry + 8);
    auto withEntries = [&](uint32_t count, const std::function<void(Bytes &, size_t)> &fill) {
        Bytes b = file;
        if (b.size() < entry + 32 * count) {
            ADD_FAILURE() << "the sample is too short for " << count << " entries";
            return b;
        }
        SetField(b, 44, count);
        for (uint32_t i = 1; i < count; ++i) {
            std::copy(file.begin() + entry, file.begin() + entry + 32, b.begin() + entry + 32 * i);
            fill(b, entry + 32 * i);
        }
        return b;
    };
    const struct {
        const char *what;
        Bytes bytes;
    } refused[] = {
        {"section 7 named 8 times", withEntries(8, [](Bytes &, size_t) {})},
        {"a section 8 inside section 7", withEntries(2, [&](Bytes &b, size_t at) {
             SetField(b, at, 8);
             SetField(b, at + 4, start + 4);
             SetField(b, at + 8, end);
             SetField(b, at + 12, end - start - 4);
         })},
    };
    for (const auto &c : refused) {
        WriteBytes(damaged, c.bytes);
        ui.texts.clear();
        EXPECT_EQ(LoadViewFile(damaged, false), nullptr) << c.what;
        EXPECT_EQ(ui.texts, std::vector<std::string>{"View file open failed because file contains corrupt or "
                                                     "invalid data while attempting to load " +
                                                     damaged + "."})
            << c.what;
    }

    Bytes trailing = file;
    for (size_t i = 0; i < 100 * 1024; ++i)
        trailing.push_back(static_cast<uint8_t>(i * 7 + 3));
    WriteBytes(damaged, trailing);
    ui.texts.clear();
    std::unique_ptr<QvView> opened = LoadViewFile(damaged, false);
    ASSERT_NE(opened, nullptr);
    EXPECT_TRUE(ui.texts.empty());
    EXPECT_EQ(opened->Objects().size(), mixer->Objects().size());
    ASSERT_TRUE(SaveViewFile(damaged, opened.get()));
    EXPECT_TRUE(ReadBytes(damaged) == file);
}

}  // namespace
