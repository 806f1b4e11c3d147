// The parameter ids of the controls on show, as a configuration keeps them for the engines'
// change groups: a use count per id, and the ids that joined or left since the engines last
// heard of them. The engines get only the differences, at the next poll.
#pragma once
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "qv/blockpool.h"

// (x >> 16, with its sign) ^ x.
uint32_t HashLongId(uint32_t id);

struct IdHash {
    size_t operator()(uint32_t id) const { return HashLongId(id); }
};
using IdHashSet = std::unordered_set<uint32_t, IdHash>;

// [Orvel] UseAlgIdInChangeGroup (True), of the document settings (docsettings.h).
bool UseAlgIdInChangeGroup();

struct ControlIdItem {
    QV_POOLED_CLASS
    uint32_t id = 0;
    int32_t useCount = 0;
};

class ControlIdTable {
public:
    ControlIdTable();
    ~ControlIdTable();
    ControlIdTable(const ControlIdTable &) = delete;
    ControlIdTable &operator=(const ControlIdTable &) = delete;

    // A control on show uses the id; hasGroup: an engine holds a change group now, so a new
    // id waits to be added to it. The id is taken as given (the caller clears its low byte).
    void Add(uint32_t id, bool hasGroup);
    // The last user of the id is gone; with a group the id waits to be removed from it.
    void Remove(uint32_t id, bool hasGroup);

    // What the groups must be told so that they hold exactly the ids on show: ids to add and
    // ids to remove, each once and never the same id in both. An id that left and came back
    // (or came and left) since the last update goes in neither list or the one its final
    // state asks for.
    void GetPending(std::vector<uint32_t> &adds, std::vector<uint32_t> &removes) const;
    bool HasPending() const { return !adds_.empty() || !removes_.empty(); }
    void ClearPending();

    // Every id of the table, in table order.
    void GetIds(std::vector<uint32_t> &ids) const;
    const ControlIdItem *Find(uint32_t id) const;
    size_t Size() const { return items_.size(); }
    void Clear();

private:
    std::unordered_map<uint32_t, std::unique_ptr<ControlIdItem>, IdHash, std::equal_to<uint32_t>,
                       QvPoolAllocator<std::pair<const uint32_t, std::unique_ptr<ControlIdItem>>>>
        items_;
    // Items of the table whose ids are to be added.
    std::vector<ControlIdItem *> adds_;
    // Items that left the table, owned here until the groups are told.
    std::vector<std::unique_ptr<ControlIdItem>> removes_;
};
