// Change groups and SubPreset groups of a configuration.
#include <algorithm>
#include <memory>

#include "document/objinfo.h"
#include "document/qvobject.h"
#include "document/view.h"
#include "engine/cfgdpu.h"
#include "engine/compinfo.h"
#include "engine/dpulink.h"
#include "engine/dpustub.h"
#include "qv/qverror.h"

namespace {

constexpr int32_t kParameterUnknown = 145;
constexpr uint32_t kChangeGroupKind = 0;
constexpr uint32_t kSubPresetGroupKind = 1;

// Null means no progress interface, as in the poll and in Activate, where nothing can be
// cancelled.
void CheckCancel(CompileInfo *info) {
    if (info && info->IsCanceled())
        QV_THROW(Qverror(QVE_CANCELED));
}

// An id takes four bytes, so a buffer size of 400 gives batches of 100. The size must be at least
// 4: a batch of 0 would keep SendInChunks from advancing.
uint32_t BatchSize() { return static_cast<uint32_t>(GetPollBufferSize()) / 4; }

using IdsStub = int32_t (*)(DpuLink *, uint32_t, const uint32_t *, uint32_t);

// Sends the ids in batches; `strict` raises on 145 as well.
void SendInChunks(IdsStub stub, DpuLink *link, uint32_t handle, const std::vector<uint32_t> &ids,
                  CompileInfo *info, bool strict, bool cancelAfterLast) {
    // A handle of 0 is no group; such calls return quietly, which UpdateChangeGroups relies on
    // when a group disappears midway.
    if (ids.empty() || !link || handle == 0)
        return;
    const size_t batch = BatchSize();
    for (size_t start = 0; start < ids.size(); start += batch) {
        // With batches of 100, 250 ids go out as 100, 100 and 50; the cancel check follows the
        // first two, and the third just when `cancelAfterLast` is set.
        size_t n = std::min(batch, ids.size() - start);
        int32_t code = stub(link, handle, ids.data() + start, static_cast<uint32_t>(n));
        if (code != 0 && (strict || code != kParameterUnknown))
            QV_THROW(Qverror(code));
        // A full batch is followed by a cancel check; a partly filled last one only on request.
        if (n == batch || cancelAfterLast)
            CheckCancel(info);
    }
}

// ---- SubPreset walk

struct SubPresetGroupData {
    // Holds engine ids as GetAlgorithmEngineIds makes them, not the objects' own algorithm ids, so
    // the low byte is zero and parameters can be matched against it.
    IdHashSet algorithms;
    IdHashSet parameters;
    int32_t total = -1;
};

void CollectSubPresetView(QvObject *object, void *arg) {
    auto *views = static_cast<std::vector<QvView *> *>(arg);
    if (!object->Query(QueryIsSubPreset))
        return;
    QvView *view = object->GetView();
    if (view && std::find(views->begin(), views->end(), view) == views->end())
        views->push_back(view);
}

struct CollectIds {
    QvConfig *config;
    SubPresetGroupData *group;
};

void CollectSubPresetIds(QvObject *object, void *arg) {
    auto *collect = static_cast<CollectIds *>(arg);
    // A parameter id takes precedence: an object that has one is not asked whether it is an
    // algorithm.
    if (uint32_t id = object->GetId(IdParameter)) {
        collect->group->parameters.insert(id);
    } else if (object->Query(QueryIsAlgorithm)) {
        std::vector<uint32_t> ids;
        GetAlgorithmEngineIds(*collect->config, *object, ids);
        collect->group->algorithms.insert(ids.begin(), ids.end());
    }
}

}  // namespace

void GetAlgorithmEngineIds(QvConfig &config, QvObject &algorithm, std::vector<uint32_t> &ids) {
    ids.clear();
    uint32_t setId = algorithm.GetId(IdVirtualSet);
    uint32_t algId = algorithm.GetId(IdAlgorithm);
    if (setId == 0) {
        ids.push_back(algId << 8);
        return;
    }
    // Not algId << 8 alone: inside a set that names nothing the engine holds.
    int32_t channels = 0;
    // An unknown set leaves the count at 0, and the loop still yields the template id.
    if (QvObject *set = config.FindMember(IdVirtualSet, setId))
        set->QueryValue(QueryChannelCount, &channels);
    // Algorithm id 5 with two channels gives 0x40000500 for the template, then 0x40400500 and
    // 0x40800500. The fields stay apart while the algorithm id is below 16384 and the channel at
    // most 255.
    for (int32_t ch = 0; ch <= channels; ++ch)
        ids.push_back(1u << 30 | static_cast<uint32_t>(ch) << 22 | algId << 8);
}

void DpuConfigEngine::AddToChangeGroup(QvConfig &config, uint32_t id) {
    if (id == 0)
        return;
    if (UseAlgIdInChangeGroup())
        id &= ~0xFFu;
    config.Engine().controlIds.Add(id, config.HasChangeGroup());
}

void DpuConfigEngine::RemoveFromChangeGroup(QvConfig &config, uint32_t id) {
    if (id == 0)
        return;
    // Masked as in AddToChangeGroup, so a removal meets the entry the add counted: 0x1234 becomes
    // 0x1200 both times.
    if (UseAlgIdInChangeGroup())
        id &= ~0xFFu;
    config.Engine().controlIds.Remove(id, config.HasChangeGroup());
}

void AddParmsInChunks(DpuLink *link, uint32_t handle, const std::vector<uint32_t> &ids, CompileInfo *info) {
    SendInChunks(DpuStub_pcg_addparms, link, handle, ids, info, false, false);
}

void RemoveParmsInChunks(DpuLink *link, uint32_t handle, const std::vector<uint32_t> &ids, CompileInfo *info) {
    SendInChunks(DpuStub_pcg_removeparms, link, handle, ids, info, false, false);
}

void CreateChangeGroup(QvConfig &config, DpuLink *link, uint32_t *handle, CompileInfo *info) {
    int32_t code = DpuStub_pcg_create(link, handle, kChangeGroupKind);
    if (code != 0)
        QV_THROW(Qverror(code));
    std::vector<uint32_t> ids;
    config.Engine().controlIds.GetIds(ids);
    // The handle is already in the caller's variable when this raises, so the caller's
    // EngineFailed can destroy the partly filled group.
    AddParmsInChunks(link, *handle, ids, info);
}

void UpdateChangeGroups(QvConfig &config) {
    ConfigEngineState &engines = config.Engine();
    if (!config.HasChangeGroup() || !engines.controlIds.HasPending())
        return;
    std::vector<uint32_t> adds, removes;
    engines.controlIds.GetPending(adds, removes);
    // The lists are emptied whatever happens: a group rebuilt later starts from the table.
    engines.controlIds.ClearPending();
    QvConfigWaitCursor wait;

    if (engines.changeGroupA) {
        try {
            AddParmsInChunks(engines.linkA, engines.changeGroupA, adds, nullptr);
            if (!removes.empty()) {
                // Values still waiting for ids about to leave are delivered first.
                ReadChangeGroups(config);
                // If the read failed engine A, its handle is 0 by now and nothing is sent.
                RemoveParmsInChunks(engines.linkA, engines.changeGroupA, removes, nullptr);
            }
        } catch (const Qverror &) {
            EngineFailed(config, engines.linkA);
        }
    }
    // Tested after A's part, because ReadChangeGroups there can also have failed B.
    if (engines.changeGroupB) {
        try {
            AddParmsInChunks(engines.linkB, engines.changeGroupB, adds, nullptr);
            RemoveParmsInChunks(engines.linkB, engines.changeGroupB, removes, nullptr);
        } catch (const Qverror &) {
            EngineFailed(config, engines.linkB);
        }
    }
}

void BuildChangeGroupStep(QvConfig &config, CompileInfo &info) {
    ConfigEngineState &engines = config.Engine();
    CheckCancel(&info);
    info.SetStepText("Building change group...");
    // The group is filled from the whole table, so differences left over would be applied to it a
    // second time.
    engines.controlIds.ClearPending();
    try {
        CreateChangeGroup(config, engines.linkA, &engines.changeGroupA, &info);
    } catch (const Qverror &) {
        // A cancel between batches comes through here as well, since it is raised as a Qverror;
        // the group is destroyed, then the compile gets the error.
        EngineFailed(config, engines.linkA);
        throw;
    }
}

void CreateSubPresetGroupsStep(QvConfig &config, CompileInfo &info) {
    ConfigEngineState &engines = config.Engine();
    CheckCancel(&info);
    info.SetStepText("Creating SubPreset groups...");
    std::vector<QvView *> views;
    if (QvView *top = config.GetView()) {
        top->ForEachObjectDeep(CollectSubPresetView, &views);
    }
    std::vector<std::unique_ptr<SubPresetGroupData>> groups;
    for (QvView *view : views) {
        CheckCancel(&info);
        auto group = std::make_unique<SubPresetGroupData>();
        CollectIds collect{&config, group.get()};
        view->ForEachObjectDeep(CollectSubPresetIds, &collect);
        group->total = static_cast<int32_t>(group->algorithms.size() + group->parameters.size());
        if (group->total != 0)
            groups.push_back(std::move(group));
    }
    while (!groups.empty()) {
        // The largest first; of equal ones the earliest.
        auto largest = groups.begin();
        for (auto it = groups.begin(); it != groups.end(); ++it)
            if ((*it)->total > (*largest)->total)
                largest = it;
        // Moved out before the erase, which invalidates `largest` and would otherwise destroy the
        // data.
        std::unique_ptr<SubPresetGroupData> group = std::move(*largest);
        groups.erase(largest);

        uint32_t handle = 0;
        int32_t code = DpuStub_pcg_create(engines.linkA, &handle, kSubPresetGroupKind);
        if (code != 0)
            QV_THROW(Qverror(code));
        CheckCancel(&info);
        std::vector<uint32_t> ids(group->algorithms.begin(), group->algorithms.end());
        // A parameter is left out when its algorithm is in the group: with 0x1200 among the
        // algorithms, 0x1234 is dropped and 0x1334 sent. `total` was counted before this, so it
        // can exceed the ids sent.
        for (uint32_t id : group->parameters)
            if (!group->algorithms.count(id & ~0xFFu))
                ids.push_back(id);
        SendInChunks(DpuStub_pcg_addparms, engines.linkA, handle, ids, &info, true, true);
    }
    // Runs after all groups exist, and also when there were none.
    int32_t code = DpuStub_devctl_RecreatePresets(engines.linkA);
    if (code != 0)
        QV_THROW(Qverror(code));
}
