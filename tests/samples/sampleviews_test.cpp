// The sample views: what each holds, that it hangs together when registered, and that each
// saved, read back and saved again gives the same bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "document/collect.h"
#include "document/config.h"
#include "document/objalg.h"
#include "document/objctrl.h"
#include "document/objinode.h"
#include "document/objprety.h"
#include "document/objparnt.h"
#include "document/objprog.h"
#include "document/objvprnt.h"
#include "document/objwire.h"
#include "document/qvwfile.h"
#include "document/style.h"
#include "document/view.h"
#include "samples/sampleviews.h"
#include "tests/support/linklessengine.h"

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
    ScopedLinklessEngine engine;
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
    EXPECT_EQ(channels[QvWireObject::kShortHand], 10);  // 8 to and from the set, 2 inside it
    EXPECT_EQ(nested[QvHierarchialParentObject::kShortHand], 2);
    EXPECT_EQ(nested[QvProgramObject::kShortHand], 2);

    std::unique_ptr<QvView> view = BuildMixerView();
    std::map<std::string, int> styles;
    for (const auto &o : view->Objects())
        if (auto *c = dynamic_cast<QvControlObject *>(o.get()))
            ++styles[c->GetStyle()->name];
    for (const char *style : {"fader - normal", "knob - normal", "button - normal", "meter - level(tri-color)", "led - normal",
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

// Every view of a sample, the sample's own first, then those inside its blocks.
void CollectViews(QvView &view, std::vector<QvView *> &views) {
    views.push_back(&view);
    for (const auto &o : view.Objects())
        if (auto *parent = dynamic_cast<QvParentObject *>(o.get()))
            if (parent->GetChildView())
                CollectViews(*parent->GetChildView(), views);
}

// Shown as the console shows a view: registered, then every object sized as it shows.
struct ShownSample {
    explicit ShownSample(std::unique_ptr<QvView> v) : view(std::move(v)), config("check.qvw") {
        RegisterInfo info;
        info.table = &config;
        view->Register(&info);
        CollectViews(*view, views);
        for (QvView *each : views)
            each->ShowAll();
    }
    ~ShownSample() {
        for (QvView *each : views)
            each->HideAll();
        view->Unregister();
    }
    std::unique_ptr<QvView> view;
    QvConfig config;
    std::vector<QvView *> views;
};

bool Inside(const QvRect &r, QvPoint p) { return p.x > r.left && p.x < r.right - 1 && p.y > r.top && p.y < r.bottom - 1; }

// Whether the straight run from a to b passes through the inside of r (its border excluded).
bool Crosses(QvPoint a, QvPoint b, const QvRect &r) {
    const int32_t steps = std::max(std::abs(b.x - a.x), std::abs(b.y - a.y));
    for (int32_t i = 0; i <= steps; ++i) {
        QvPoint p{a.x + (steps ? (b.x - a.x) * i / steps : 0), a.y + (steps ? (b.y - a.y) * i / steps : 0)};
        if (Inside(r, p))
            return true;
    }
    return false;
}

std::vector<QvPoint> PathOf(const QvWireObject &wire) {
    if (const QvWireObject::OrthoParms *path = wire.GetPath())
        return std::vector<QvPoint>(path->points, path->points + path->count);
    return {wire.GetStartPoint(), wire.GetEndPoint()};
}

TEST_F(SampleViewsTest, BlocksShowAsLabelledBoxesAtTheirDrawnSize) {
    for (const char *name : {"mixer.qvw", "channels.qvw", "nested.qvw"}) {
        for (const SampleView &sample : SampleViews()) {
            if (std::string(sample.fileName) != name)
                continue;
            SCOPED_TRACE(name);
            ShownSample shown(sample.build());
            for (QvView *view : shown.views)
                for (const auto &o : view->Objects()) {
                    auto *block = dynamic_cast<QvPrettyObject *>(o.get());
                    if (!block || (!dynamic_cast<QvParentObject *>(block) && !dynamic_cast<QvProgramObject *>(block)))
                        continue;
                    const QvRect b = block->GetBounds();
                    EXPECT_FALSE(block->GetLabel().empty()) << view->GetTitle();
                    EXPECT_TRUE(block->HasFlag(QvPrettyObject::FlagBlock)) << block->GetLabel();
                    EXPECT_GE(b.right - b.left, 72) << block->GetLabel();
                    EXPECT_GE(b.bottom - b.top, 40) << block->GetLabel();
                    EXPECT_NE(block->GetColor(), QvPrettyObject::kDefaultColor) << block->GetLabel();
                }
        }
    }
}

// A wire runs from pin to pin without passing through any block, pin or label on its way.
TEST_F(SampleViewsTest, WiresPassNoBlockPinOrLabel) {
    for (const SampleView &sample : SampleViews()) {
        SCOPED_TRACE(sample.fileName);
        ShownSample shown(sample.build());
        for (QvView *view : shown.views) {
            std::vector<std::pair<QvRect, uint32_t>> obstacles;  // bounds, and the node id of a pin
            for (const auto &o : view->Objects()) {
                if (auto *node = dynamic_cast<QvNodeObject *>(o.get()))
                    obstacles.push_back({node->GetBounds(), node->GetNodeId()});
                else if (auto *pretty = dynamic_cast<QvPrettyObject *>(o.get()))
                    obstacles.push_back({pretty->GetBounds(), 0});
                if (auto *block = dynamic_cast<QvParentWithNodesObject *>(o.get()))
                    for (int side = 0; side < 4; ++side)
                        for (const auto &pin : block->GetNodes(side))
                            obstacles.push_back({pin->GetBounds(), pin->GetNodeId()});
            }
            for (const auto &o : view->Objects()) {
                auto *wire = dynamic_cast<QvWireObject *>(o.get());
                if (!wire)
                    continue;
                const std::vector<QvPoint> path = PathOf(*wire);
                for (const auto &[bounds, id] : obstacles) {
                    if (id != 0 && (id == wire->GetStartId() || id == wire->GetEndId()))
                        continue;
                    if (Inside(bounds, path.front()) || Inside(bounds, path.back()))
                        continue;  // the block whose pin the wire ends at
                    for (size_t i = 0; i + 1 < path.size(); ++i)
                        EXPECT_FALSE(Crosses(path[i], path[i + 1], bounds))
                            << view->GetTitle() << ": wire " << wire->GetStartId() << "-" << wire->GetEndId()
                            << " through (" << bounds.left << "," << bounds.top << ")-(" << bounds.right << ","
                            << bounds.bottom << ") path " << [&] { std::string t; for (QvPoint p : path) t += "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")"; return t; }();
                }
            }
        }
    }
}

// Node ids are one numbering over a view and the views inside its blocks: the compile follows
// wires from one into the other by id.
TEST_F(SampleViewsTest, NodeIdsAreUniqueAcrossEachSample) {
    for (const SampleView &sample : SampleViews()) {
        SCOPED_TRACE(sample.fileName);
        std::unique_ptr<QvView> view = sample.build();
        std::vector<QvView *> views;
        CollectViews(*view, views);
        std::map<uint32_t, int> seen;
        for (QvView *each : views)
            for (const auto &o : each->Objects()) {
                if (auto *node = dynamic_cast<QvNodeObject *>(o.get()))
                    ++seen[node->GetNodeId()];
                if (auto *block = dynamic_cast<QvParentWithNodesObject *>(o.get()))
                    for (int side = 0; side < 4; ++side)
                        for (const auto &pin : block->GetNodes(side))
                            ++seen[pin->GetNodeId()];
            }
        for (const auto &[id, count] : seen) {
            EXPECT_NE(id, 0u);
            EXPECT_EQ(count, 1) << "node id " << id;
        }
    }
}

TEST_F(SampleViewsTest, ControlsAndWiresFindWhatTheyName) {
    for (const SampleView &sample : SampleViews()) {
        SCOPED_TRACE(sample.fileName);
        ExpectConnected(*sample.build());
    }
}

// Meters and LEDs move with every poll: the samples' repaint at once, as Auto UpRev Meters
// leaves a view, instead of each time through a whole paint of the window.
TEST_F(SampleViewsTest, IndicatorsRepaintAtOnce) {
    for (const SampleView &sample : SampleViews()) {
        SCOPED_TRACE(sample.fileName);
        std::unique_ptr<QvView> view = sample.build();
        int indicators = 0;
        auto visit = [](QvObject *o, void *arg) {
            auto *c = dynamic_cast<QvControlObject *>(o);
            if (c && c->HasFlaggedStyle()) {
                ++*static_cast<int *>(arg);
                EXPECT_NE(c->options & QvControlObject::OptFastUpdate, 0) << c->GetStyle()->name;
            }
        };
        view->ForEachObjectDeep(visit, &indicators);
        if (std::string(sample.fileName) == "mixer.qvw")
            EXPECT_GT(indicators, 0);
    }
}

// The record an object saves; the clone Duplicate, the property edit and Undo make of it must
// save the same bytes, or a field its class forgot to copy is lost on the way.
std::vector<uint8_t> RecordOf(const QvObject &object) {
    ByteWriter out;
    SaveInfo info(out);
    QvCollectable::SaveObject(&object, &info);
    return out.take();
}

// Where two records part, as the bytes from there on, for a message that names the field.
std::string Parting(const std::vector<uint8_t> &a, const std::vector<uint8_t> &b) {
    size_t at = std::mismatch(a.begin(), a.end(), b.begin(), b.end()).first - a.begin();
    auto tail = [at](const std::vector<uint8_t> &r) {
        std::string t;
        char hex[4];
        for (size_t i = at; i < r.size() && i < at + 16; ++i) {
            std::snprintf(hex, sizeof hex, " %02x", r[i]);
            t += hex;
        }
        return t;
    };
    return "records of " + std::to_string(a.size()) + " and " + std::to_string(b.size()) + " bytes part at " +
           std::to_string(at) + ":" + tail(a) + " |" + tail(b);
}

void ExpectClonesSaveAlike(const std::vector<QvView *> &views) {
    for (QvView *view : views)
        for (const auto &o : view->Objects()) {
            std::unique_ptr<QvObject> clone = o->Clone();
            ASSERT_NE(clone, nullptr) << view->GetTitle() << ": class " << o->GetShortHand();
            const std::vector<uint8_t> original = RecordOf(*o), copied = RecordOf(*clone);
            EXPECT_TRUE(original == copied)
                << view->GetTitle() << ": class " << o->GetShortHand() << ", " << Parting(original, copied);
        }
}

TEST_F(SampleViewsTest, EveryObjectSavesAsItsClone) {
    ASSERT_TRUE(WriteSampleViews(dir));
    for (const SampleView &sample : SampleViews()) {
        SCOPED_TRACE(sample.fileName);
        {
            SCOPED_TRACE("as built");
            std::unique_ptr<QvView> view = sample.build();
            std::vector<QvView *> views;
            CollectViews(*view, views);
            ExpectClonesSaveAlike(views);
        }
        {
            SCOPED_TRACE("read from its file and shown");
            std::unique_ptr<QvView> read = LoadViewFile(dir + sample.fileName, false);
            ASSERT_NE(read, nullptr);
            ShownSample shown(std::move(read));
            ExpectClonesSaveAlike(shown.views);
        }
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
