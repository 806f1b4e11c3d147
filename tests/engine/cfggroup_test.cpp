// Change groups and SubPreset groups: use counts, batches, the differences sent at the poll,
// and the groups the compile builds for the views holding SubPreset algorithms.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "document/docsettings.h"
#include "document/objalg.h"
#include "document/objctrl.h"
#include "document/objparnt.h"
#include "document/objvprnt.h"
#include "document/qvwfile.h"
#include "document/view.h"
#include "engine/compinfo.h"
#include "samples/sampleviews.h"
#include "tests/engine/cfgfixture.h"
#include "tests/support/nullconfigshell.h"

namespace {

// The ids engine A's group holds now.
std::set<uint32_t> GroupIds(SimEngine &engine, uint32_t handle) {
    // An unknown handle gives an empty set as well, so an empty result alone doesn't tell a
    // destroyed group from one without ids.
    auto it = engine.groups().find(handle);
    return it == engine.groups().end() ? std::set<uint32_t>{} : it->second.ids;
}

class ChangeGroups : public CfgEngineTest {
protected:
    // Both engines run the program and have their groups.
    void ActivateBoth() {
        PreloadBoth();
        Activate(*config);
        ASSERT_NE(config->Engine().changeGroupA, 0u);
        ASSERT_NE(config->Engine().changeGroupB, 0u);
        Take();
    }
    // The pcg_addparms and pcg_removeparms calls since the last Take.
    std::string TakeIdCalls() {
        // The whole log is cleared, including the lines that were passed over, so a later Take()
        // won't show them.
        std::string s;
        for (const std::string &line : Log().lines())
            if (line.find("parms") != std::string::npos)
                s += (s.empty() ? "" : "; ") + line;
        Log().Clear();
        return s;
    }
};

}  // namespace

TEST_F(ChangeGroups, ControlsOfOneInstanceShareAnIdWhileTheSettingIsOn) {
    struct {
        const char *setting;
        size_t items;
        int32_t uses;
    } cases[] = {{"", 1, 2}, {"False", 2, 1}};
    // With the setting on, 0x301 and 0x302 both stand for instance 0x300: one item with two uses.
    // With it off, each control has an item of its own with one use.
    for (auto &k : cases) {
        SetIni("Orvel", "UseAlgIdInChangeGroup", k.setting);
        ReadDocumentSettings();
        RestartWith({});
        ActivateBoth();
        ProbeControl &p1 = Probe(0x301);
        ProbeControl &p2 = Probe(0x302);
        EXPECT_EQ(config->Engine().controlIds.Size(), k.items) << k.setting;
        const ControlIdItem *item = config->Engine().controlIds.Find(UseAlgIdInChangeGroup() ? 0x300 : 0x301);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->useCount, k.uses);
        // Showing a control changes just the table; the poll sends the difference to both engines.
        GetDpuConfigEngine().Poll(*config);
        EXPECT_EQ(TakeIdCalls(), "loc1 pcg_addparms handle=1 count=" + std::to_string(k.items) +
                                     "; loc2 pcg_addparms handle=1 count=" + std::to_string(k.items));
        // With the id shared, this lowers the count from 2 to 1 and sends nothing. With separate
        // ids, 0x301 falls to 0 and is removed.
        p1.Hide();
        GetDpuConfigEngine().Poll(*config);
        if (k.uses == 2)
            EXPECT_EQ(TakeIdCalls(), "") << "the other control still uses the id";
        else
            EXPECT_EQ(TakeIdCalls(), "loc1 pcg_removeparms handle=1 count=1; loc2 pcg_removeparms handle=1 count=1");
        p2.Hide();
        GetDpuConfigEngine().Poll(*config);
        EXPECT_EQ(TakeIdCalls(), "loc1 pcg_removeparms handle=1 count=1; loc2 pcg_removeparms handle=1 count=1");
        EXPECT_EQ(config->Engine().controlIds.Size(), 0u);
        EXPECT_TRUE(GroupIds(EngineA(), config->Engine().changeGroupA).empty());
    }
}

TEST_F(ChangeGroups, NoGroupNoTrafficAndTheFirstGroupComesInBatches) {
    // 600 algorithm instances on show before any activation.
    for (uint32_t n = 1; n <= 600; ++n)
        Probe(n << 8 | 1);
    ProbeControl &gone = Probe(601 << 8 | 1);
    gone.Hide();
    // Without a group the poll still settles the pending list. Activation then takes its ids from
    // the table, not from that list.
    GetDpuConfigEngine().Poll(*config);
    EXPECT_EQ(Take(), "") << "no group: only the table changes";
    EXPECT_FALSE(config->Engine().controlIds.HasPending());

    EngineA().Preload("mix.qvw");
    Activate(*config);
    // A batch holds at most 512 ids, so 600 go as 512 and 88.
    EXPECT_EQ(TakeIdCalls(), "loc1 pcg_addparms handle=1 count=512; loc1 pcg_addparms handle=1 count=88");
    EXPECT_EQ(GroupIds(EngineA(), config->Engine().changeGroupA).size(), 600u);
    EXPECT_EQ(GroupIds(EngineA(), config->Engine().changeGroupA).count(601 << 8), 0u);
}

TEST_F(ChangeGroups, ShownHiddenAndShownAgainBetweenTwoPollsStaysInTheGroup) {
    ActivateBoth();
    ProbeControl &p = Probe(0x501);
    // Before the first poll the three steps add up to one addition of 0x500, the id of the
    // instance behind 0x501.
    p.Hide();
    p.Show();
    GetDpuConfigEngine().Poll(*config);
    EXPECT_EQ(GroupIds(EngineA(), config->Engine().changeGroupA), std::set<uint32_t>{0x500});
    EXPECT_EQ(GroupIds(EngineB(), config->Engine().changeGroupB), std::set<uint32_t>{0x500});

    // Once in the group: hidden, shown and hidden again leaves it out, with one removal.
    p.Hide();
    p.Show();
    p.Hide();
    Take();
    GetDpuConfigEngine().Poll(*config);
    EXPECT_EQ(TakeIdCalls(), "loc1 pcg_removeparms handle=1 count=1; loc2 pcg_removeparms handle=1 count=1");
    EXPECT_TRUE(GroupIds(EngineA(), config->Engine().changeGroupA).empty());
    EXPECT_TRUE(GroupIds(EngineB(), config->Engine().changeGroupB).empty());

    // Hidden and shown again: nothing to tell, the id stays.
    p.Show();
    GetDpuConfigEngine().Poll(*config);
    Take();
    // The previous poll already sent the id, yet hiding and showing leaves it pending as an
    // addition. It is sent once more, and the group, being a set, still holds the single id 0x500.
    p.Hide();
    p.Show();
    GetDpuConfigEngine().Poll(*config);
    EXPECT_EQ(GroupIds(EngineA(), config->Engine().changeGroupA), std::set<uint32_t>{0x500});
    EXPECT_EQ(TakeIdCalls(), "loc1 pcg_addparms handle=1 count=1; loc2 pcg_addparms handle=1 count=1");
}

TEST_F(ChangeGroups, PendingValuesAreReadBeforeIdsLeaveEngineA) {
    ActivateBoth();
    ProbeControl &p = Probe(0x601);
    GetDpuConfigEngine().Poll(*config);
    // The first poll puts the id in the group and may hand the probe a value; the list is emptied
    // so that only the later change is in it.
    p.values.clear();
    config->Engine().engineSelector = ChoiceEngineA;  // the poll keeps following engine A
    char text[kValueTextSize] = "";
    QV_ERROR e = 0;
    // Set inside the simulated engine, not over a link, so the configuration has to read the group
    // to learn of the 77.
    EngineA().SetValue(0x601, 77, text, e);
    Take();
    p.Hide();
    UpdateChangeGroups(*config);
    std::string calls = Take();
    // Removing the id first would lose the change still waiting in the group. A log without a read
    // fails as well, since find then gives npos, larger than any position.
    EXPECT_LT(calls.find("loc1 pcg_read"), calls.find("loc1 pcg_removeparms")) << calls;
    EXPECT_EQ(p.values, std::vector<std::string>{"77:77"});
}

TEST_F(ChangeGroups, AFailedBatchFailsThatEngineAndStillEmptiesTheLists) {
    RestartWith({"-fail=pcg_addparms:146:1"});
    // No probe is shown yet, so activation sends no pcg_addparms and the failure is left for the
    // batch below.
    ActivateBoth();
    Probe(0x701);
    UpdateChangeGroups(*config);
    EXPECT_EQ(config->Engine().stateA, EngineWaiting);
    EXPECT_EQ(config->Engine().changeGroupA, 0u);
    EXPECT_EQ(Take(), "loc1 pcg_addparms handle=1 count=1 => 146; loc1 pcg_destroy handle=1; "
                      "loc2 pcg_addparms handle=1 count=1");
    EXPECT_EQ(config->Engine().stateB, EngineActivated);
    EXPECT_EQ(GroupIds(EngineB(), config->Engine().changeGroupB), std::set<uint32_t>{0x700});
    // The lists are emptied although A never took the ids. That loses nothing, because A's next
    // group is built from the whole table, as the poll below shows.
    EXPECT_FALSE(config->Engine().controlIds.HasPending());
    // The poll activates engine A again with a group of the whole table.
    GetDpuConfigEngine().Poll(*config);
    EXPECT_EQ(config->Engine().stateA, EngineActivated);
    EXPECT_EQ(GroupIds(EngineA(), config->Engine().changeGroupA), std::set<uint32_t>{0x700});
}

TEST_F(ChangeGroups, TheCompilesGroupIsBuiltFromTheWholeTable) {
    ActivateBoth();
    Probe(0x801);
    Probe(0x901);
    config->Engine().linkB = nullptr;
    GetDpuConfigEngine().ResetEngines(*config);
    config->Engine().stateA = EngineCompiled;
    CompileInfo info(config.get(), config->Engine().linkA);
    Take();
    BuildChangeGroupStep(*config, info);
    // Handle 1 was the group from ActivateBoth, so the new one is 2. Both ids go out with it, and
    // nothing may stay pending, or the next poll would send them again.
    EXPECT_EQ(TakeIdCalls(), "loc1 pcg_addparms handle=2 count=2");
    EXPECT_EQ(GroupIds(EngineA(), config->Engine().changeGroupA), (std::set<uint32_t>{0x800, 0x900}));
    EXPECT_FALSE(config->Engine().controlIds.HasPending());
}

namespace {

// Cancels at its n-th question.
class CancellingInfo : public CompileInfo {
public:
    CancellingInfo(QvConfig *config, DpuLink *link, int at) : CompileInfo(config, link), at_(at) {}
    // Every question is counted, but only the n-th is answered with true.
    bool IsCanceled() override { return ++asked == at_; }
    int asked = 0;

private:
    int at_;
};

}  // namespace

TEST_F(ChangeGroups, ACancelBetweenBatchesStopsTheCompilesGroupAndFailsEngineA) {
    // 1100 ids make batches of 512, 512 and 76. The third question comes after the second batch,
    // so the last 76 are not sent.
    for (uint32_t n = 1; n <= 1100; ++n)
        Probe(n << 8);
    EngineA().Preload("mix.qvw");
    config->Engine().linkB = nullptr;
    config->Engine().stateA = EngineCompiled;
    // Asked at the step's start, then after each of the two full batches.
    CancellingInfo info(config.get(), config->Engine().linkA, 3);
    Take();
    try {
        BuildChangeGroupStep(*config, info);
        ADD_FAILURE() << "no cancel";
    } catch (const Qverror &e) {
        EXPECT_EQ(e.code, QVE_CANCELED);
    }
    EXPECT_EQ(TakeIdCalls(), "loc1 pcg_addparms handle=1 count=512; loc1 pcg_addparms handle=1 count=512");
    // The cancel ends like a failure of engine A: from compiled it goes to idle, and its group
    // handle is cleared.
    EXPECT_EQ(config->Engine().stateA, EngineIdle);
    EXPECT_EQ(config->Engine().changeGroupA, 0u);

    // The partly filled last batch asks nothing.
    CancellingInfo never(config.get(), config->Engine().linkA, 99);
    config->Engine().stateA = EngineCompiled;
    BuildChangeGroupStep(*config, never);
    EXPECT_EQ(never.asked, 3);
}

// ---- SubPreset groups

namespace {

QvAlgorithmObject *AddAlgorithm(QvView &view, uint32_t algId, const char *text) {
    auto alg = std::make_unique<QvAlgorithmObject>();
    alg->SetAlgId(algId);
    alg->SetAlgorithmString(text);
    alg->SetPosition(10, 10);
    alg->SetSize(40, 30);
    QvAlgorithmObject *raw = alg.get();
    view.AppendObject(std::move(alg));
    return raw;
}

// A control's own id is algId << 8 | number: 9 and 2 give 0x902.
void AddControl(QvView &view, uint32_t algId, uint32_t number) {
    auto c = std::make_unique<QvControlObject>();
    c->algId = algId;
    c->controlNumber = number;
    c->SetPosition(10, 50);
    c->SetSize(20, 20);
    view.AppendObject(std::move(c));
}

template <typename T>
T *FindIn(QvView &view) {
    // Looks at the view's direct objects alone and returns the first match; a nested view has to
    // be passed in itself.
    for (const auto &o : view.Objects())
        if (auto *t = dynamic_cast<T *>(o.get()))
            return t;
    return nullptr;
}

class SubPresetGroups : public CfgEngineTest {
protected:
    void SetUp() override {
        CfgEngineTest::SetUp();
        StartSampleClasses();
        SetConfigShell(&shell);
        dir = (std::filesystem::temp_directory_path() / "qvtest_subpreset").string() + "/";
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        // This configuration is separate from the one in the base class but uses the same links,
        // so it goes before the base fixture is torn down.
        views.reset();
        CfgEngineTest::TearDown();
        SetConfigShell(nullptr);
        StopSampleClasses();
        std::filesystem::remove_all(dir);
    }
    // The view becomes the configuration's, as opened from its file.
    void OpenView(const QvView &view) {
        // The view goes through a file, so the test keeps its own copy and can change it and open
        // it again.
        std::string path = dir + "sub.qvw";
        ASSERT_TRUE(SaveViewFile(path, &view));
        views = std::make_unique<QvConfig>(path);
        ASSERT_TRUE(views->Open());
        views->Engine().stateA = EngineCompiled;
        Take();
    }
    // The kind-1 groups of engine A, largest first as they were made.
    std::vector<std::set<uint32_t>> SubPresets() {
        std::vector<std::set<uint32_t>> out;
        for (const auto &g : EngineA().groups())
            if (g.second.kind == 1)
                out.push_back(g.second.ids);
        return out;
    }
    NullConfigShell shell;
    std::string dir;
    std::unique_ptr<QvConfig> views;
};

}  // namespace

TEST_F(SubPresetGroups, AVirtualSetSendsTheIdsOfItsTemplateAndChannelInstances) {
    std::unique_ptr<QvView> view = BuildChannelsView();
    auto *set = FindIn<QvVirtualSetParentObject>(*view);
    ASSERT_NE(set, nullptr);
    QvAlgorithmObject *strip = FindIn<QvAlgorithmObject>(*set->GetChildView());
    ASSERT_NE(strip, nullptr);
    strip->SetAlgorithmString("STRIP SubPreset");
    OpenView(*view);

    // What the compile creates: the template, then per channel an instance under the set flag
    // and the channel.
    std::set<uint32_t> created{0x40000300};
    ASSERT_EQ(DpuStub_cc_createAlg(views->Engine().linkA, 16, 0x40000300, "STRIP", nullptr, 0), 0);
    for (uint32_t ch = 1; ch <= 4; ++ch) {
        // Bit 30 is the set flag and the channel sits from bit 22 up: channel 1 gives 0x40400300,
        // channel 4 gives 0x41000300. With the template 0x40000300 that makes the five ids
        // expected below.
        created.insert(1u << 30 | ch << 22 | 3u << 8);
        ASSERT_EQ(DpuStub_cc_createAlg(views->Engine().linkA, 0, 1u << 30 | ch << 22 | 3u << 8, "STRIP", nullptr, 0),
                  0);
    }
    Take();

    CompileInfo info(views.get(), views->Engine().linkA);
    CreateSubPresetGroupsStep(*views, info);
    // The strip's controls (channel 0 of set 1) belong to the template: only the algorithms
    // go, and the engine holds every one of them.
    EXPECT_EQ(Take(), "loc1 pcg_create kind=1 -> 1; loc1 pcg_addparms handle=1 count=5; "
                      "loc1 devctl device=2 op=4 in=0 out=0");
    std::vector<std::set<uint32_t>> groups = SubPresets();
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0], created);

    // A control of one channel is covered by that channel's instance.
    views.reset();
    for (const auto &o : set->GetChildView()->Objects())
        if (auto *c = dynamic_cast<QvControlObject *>(o.get()))
            c->channel = 3;
    OpenView(*view);
    CompileInfo again(views.get(), views->Engine().linkA);
    CreateSubPresetGroupsStep(*views, again);
    // Channel 3's instance 0x40C00300 is already among the five, so the count doesn't grow. The
    // handle is 2 because the engine numbers on from the first round.
    EXPECT_EQ(Take(), "loc1 pcg_create kind=1 -> 2; loc1 pcg_addparms handle=2 count=5; "
                      "loc1 devctl device=2 op=4 in=0 out=0");
}

TEST_F(SubPresetGroups, TheLargestGroupFirstAndAViewOfItsOwnAlgorithmsSendsOnlyThem) {
    QvView top;
    auto a = std::make_unique<QvHierarchialParentObject>();
    auto b = std::make_unique<QvHierarchialParentObject>();
    for (auto *block : {a.get(), b.get()}) {
        block->SetPosition(100, 100);
        block->SetSize(50, 50);
    }
    // Three ids: its algorithm and two controls of an algorithm elsewhere.
    AddAlgorithm(*a->GetChildView(), 1, "DELAY subpreset");
    AddControl(*a->GetChildView(), 9, 1);
    AddControl(*a->GetChildView(), 9, 2);
    // Five ids.
    AddAlgorithm(*b->GetChildView(), 2, "SUBPRESET EQ");
    for (uint32_t n = 1; n <= 4; ++n)
        AddControl(*b->GetChildView(), 8, n);
    top.AppendObject(std::move(a));
    top.AppendObject(std::move(b));
    // Only its own algorithms: the controls of 5 are covered by its id.
    AddAlgorithm(top, 5, "MIX SUBPRESET");
    // This one has no marker, but it is in a view that holds a marked algorithm, so its id 0x600
    // goes into the top group.
    AddAlgorithm(top, 6, "OUT");
    AddControl(top, 5, 1);
    AddControl(top, 5, 2);
    OpenView(top);
    EngineA().Preload("sub.qvw");

    CompileInfo info(views.get(), views->Engine().linkA);
    // The top group holds 0x500 and 0x600, the three ids of the first block and the five of the
    // second, ten in all. Groups are made in the order 10, 5, 3, although the block with three ids
    // comes first in the view.
    CreateSubPresetGroupsStep(*views, info);
    std::string calls = Take();
    // The top view walks its blocks too: 2 + 3 + 5 + 2 controls of 5 left out.
    EXPECT_EQ(calls,
              "loc1 pcg_create kind=1 -> 1; loc1 pcg_addparms handle=1 count=10; "
              "loc1 pcg_create kind=1 -> 2; loc1 pcg_addparms handle=2 count=5; "
              "loc1 pcg_create kind=1 -> 3; loc1 pcg_addparms handle=3 count=3; "
              "loc1 devctl device=2 op=4 in=0 out=0");
    std::vector<std::set<uint32_t>> groups = SubPresets();
    ASSERT_EQ(groups.size(), 3u);
    // Algorithm 9 isn't in this view, so nothing covers its controls and they are listed by their
    // own ids.
    EXPECT_EQ(groups[2], (std::set<uint32_t>{0x100, 0x901, 0x902}));
}

TEST_F(SubPresetGroups, WithoutSubPresetAlgorithmsThePresetsAreStillRebuilt) {
    OpenView(*BuildMixerView());
    EngineA().Preload("sub.qvw");
    CompileInfo info(views.get(), views->Engine().linkA);
    CreateSubPresetGroupsStep(*views, info);
    // No group is created, but the devctl call is still sent, so the step must not return early
    // when it finds nothing to group.
    EXPECT_EQ(Take(), "loc1 devctl device=2 op=4 in=0 out=0");
}
