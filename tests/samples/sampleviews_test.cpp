// The sample views: what each holds, that it hangs together when registered, and that each
// saved, read back and saved again gives the same bytes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "document/config.h"
#include "document/objalg.h"
#include "document/objctrl.h"
#include "document/objparnt.h"
#include "document/objprog.h"
#include "document/objvprnt.h"
#include "document/objwire.h"
#include "document/qvwfile.h"
#include "document/style.h"
#include "document/view.h"
#include "samples/sampleviews.h"

namespace {

using Bytes = std::vector<char>;

Bytes ReadAll(const std::string &path) {
    std::ifstream f(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// Objects of the view and of every view inside it, by class id.
void CountClasses(QvView &view, std::map<int16_t, int> &counts) {
    for (const auto &o : view.Objects()) {
        ++counts[o->GetShortHand()];
        if (auto *parent = dynamic_cast<QvParentObject *>(o.get()))
            if (parent->GetChildView())
                CountClasses(*parent->GetChildView(), counts);
    }
}

// Every control names an algorithm, and no wire misses an end, in the view and the views inside
// it (which their blocks register along).
void CheckViewsOf(QvView &view, QvConfig &config) {
    for (const auto &o : view.Objects()) {
        if (auto *control = dynamic_cast<QvControlObject *>(o.get())) {
            EXPECT_NE(config.FindMember(IdAlgorithm, control->algId), nullptr) << view.GetTitle();
            EXPECT_NE(control->GetStyle(), nullptr);
        }
        if (o->Query(QueryIsWire))
            EXPECT_FALSE(o->Query(QueryCheckOrphanWire)) << view.GetTitle();
        if (auto *parent = dynamic_cast<QvParentObject *>(o.get()))
            if (parent->GetChildView())
                CheckViewsOf(*parent->GetChildView(), config);
    }
}

void ExpectConnected(QvView &view) {
    QvConfig config("check.qvw");
    RegisterInfo info;
    info.table = &config;
    view.Register(&info);
    CheckViewsOf(view, config);
    view.Unregister();
}

class SampleViewsTest : public ::testing::Test {
protected:
    void SetUp() override {
        StartSampleClasses();
        dir = (std::filesystem::temp_directory_path() / "qvtest_samples").string() + "/";
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        std::filesystem::remove_all(dir);
        StopSampleClasses();
    }
    std::string dir;
};

TEST_F(SampleViewsTest, EachHoldsWhatItShows) {
    std::map<int16_t, int> mixer, channels, nested;
    CountClasses(*BuildMixerView(), mixer);
    CountClasses(*BuildChannelsView(), channels);
    CountClasses(*BuildNestedView(), nested);
    EXPECT_EQ(mixer[QvAlgorithmObject::kShortHand], 6);
    EXPECT_EQ(mixer[QvWireObject::kShortHand], 10);
    EXPECT_EQ(mixer[QvControlObject::kShortHand], 16);  // per channel: 3 knobs, fader, meter, text box, button, LED
    EXPECT_EQ(channels[QvVirtualSetParentObject::kShortHand], 1);
    EXPECT_EQ(channels[QvWireObject::kShortHand], 8);
    EXPECT_EQ(nested[QvHierarchialParentObject::kShortHand], 2);
    EXPECT_EQ(nested[QvProgramObject::kShortHand], 2);

    std::unique_ptr<QvView> view = BuildMixerView();
    std::map<std::string, int> styles;
    for (const auto &o : view->Objects())
        if (auto *c = dynamic_cast<QvControlObject *>(o.get()))
            ++styles[c->GetStyle()->name];
    for (const char *style : {"fader - normal", "knob - normal", "button - normal", "meter - peak", "led - normal",
                              "text box - 6 char"})
        EXPECT_GT(styles[style], 0) << style;

    // Meters and LEDs read a metering algorithm, whose values move while the engine runs.
    std::map<uint32_t, std::string> algorithms;
    for (const auto &o : view->Objects())
        if (auto *a = dynamic_cast<QvAlgorithmObject *>(o.get()))
            algorithms[a->GetAlgId()] = a->GetAlgorithmString();
    for (const auto &o : view->Objects())
        if (auto *c = dynamic_cast<QvControlObject *>(o.get())) {
            std::string style = c->GetStyle()->name;
            for (const auto &[kind, word] : {std::pair<const char *, const char *>{"meter", "METER"}, {"led", "LED"}})
                if (style.rfind(kind, 0) == 0)
                    EXPECT_NE(algorithms[c->algId].find(word), std::string::npos) << style;
        }

    std::unique_ptr<QvView> set = BuildChannelsView();
    for (const auto &o : set->Objects())
        if (auto *v = dynamic_cast<QvVirtualSetParentObject *>(o.get()))
            EXPECT_EQ(v->GetChannels(), 4);
}

TEST_F(SampleViewsTest, ControlsAndWiresFindWhatTheyName) {
    for (const SampleView &sample : SampleViews()) {
        SCOPED_TRACE(sample.fileName);
        ExpectConnected(*sample.build());
    }
}

TEST_F(SampleViewsTest, SavedReadBackAndSavedAgainIsTheSameFile) {
    ASSERT_TRUE(WriteSampleViews(dir));
    for (const SampleView &sample : SampleViews()) {
        SCOPED_TRACE(sample.fileName);
        std::string first = dir + sample.fileName, again = dir + "again_" + sample.fileName;
        std::unique_ptr<QvView> view = LoadViewFile(first, false);
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(SaveViewFile(again, view.get()));
        EXPECT_EQ(ReadAll(first), ReadAll(again));
#ifdef QV_SAMPLE_VIEWS_DIR
        EXPECT_EQ(ReadAll(std::string(QV_SAMPLE_VIEWS_DIR) + sample.fileName), ReadAll(first))
            << "the build's sample differs from the generator's";
#endif
    }
    // The password block keeps its password through the file.
    std::unique_ptr<QvView> nested = LoadViewFile(dir + "nested.qvw", false);
    ASSERT_NE(nested, nullptr);
    QvParentObject *studio = nullptr;
    for (const auto &o : nested->Objects())
        if (auto *p = dynamic_cast<QvHierarchialParentObject *>(o.get()))
            studio = p;
    ASSERT_NE(studio, nullptr);
    QvParentObject *locked = nullptr;
    for (const auto &o : studio->GetChildView()->Objects())
        if (auto *p = dynamic_cast<QvHierarchialParentObject *>(o.get()))
            locked = p;
    ASSERT_NE(locked, nullptr);
    EXPECT_TRUE(locked->GetOpenFlags() & QvParentObject::OpenPassword);
    EXPECT_EQ(locked->GetLockPassword(), kSamplePassword);
}

}  // namespace
