#include "document/ctrlids.h"

#include <algorithm>

#include "document/docsettings.h"

uint32_t HashLongId(uint32_t id) {
    return static_cast<uint32_t>(static_cast<int32_t>(id) >> 16) ^ id;
}

bool UseAlgIdInChangeGroup() { return GetDocumentSettings().useAlgIdInChangeGroup; }

ControlIdTable::ControlIdTable() = default;
ControlIdTable::~ControlIdTable() = default;

void ControlIdTable::Add(uint32_t id, bool hasGroup) {
    auto it = items_.find(id);
    if (it != items_.end()) {
        ++it->second->useCount;
        return;
    }
    auto item = std::make_unique<ControlIdItem>();
    item->id = id;
    item->useCount = 1;
    ControlIdItem *raw = item.get();
    items_.emplace(id, std::move(item));
    if (hasGroup)
        adds_.push_back(raw);
}

void ControlIdTable::Remove(uint32_t id, bool hasGroup) {
    auto it = items_.find(id);
    if (it == items_.end())
        return;
    if (--it->second->useCount > 0)
        return;
    std::unique_ptr<ControlIdItem> item = std::move(it->second);
    items_.erase(it);
    // The add list refers only to items of the table.
    adds_.erase(std::remove(adds_.begin(), adds_.end(), item.get()), adds_.end());
    // With a group the id may already be in it (a group built from the whole table), so its
    // removal is sent even when its addition never was.
    if (hasGroup)
        removes_.push_back(std::move(item));
}

void ControlIdTable::GetPending(std::vector<uint32_t> &adds, std::vector<uint32_t> &removes) const {
    adds.clear();
    removes.clear();
    IdHashSet seen;
    for (const ControlIdItem *item : adds_)
        if (seen.insert(item->id).second)
            adds.push_back(item->id);
    for (const auto &item : removes_) {
        // Shown again since: the id stays in the group.
        if (items_.count(item->id))
            continue;
        if (seen.insert(item->id).second)
            removes.push_back(item->id);
    }
}

void ControlIdTable::ClearPending() {
    adds_.clear();
    removes_.clear();
}

void ControlIdTable::GetIds(std::vector<uint32_t> &ids) const {
    ids.clear();
    ids.reserve(items_.size());
    for (const auto &entry : items_)
        ids.push_back(entry.first);
}

const ControlIdItem *ControlIdTable::Find(uint32_t id) const {
    auto it = items_.find(id);
    return it == items_.end() ? nullptr : it->second.get();
}

void ControlIdTable::Clear() {
    ClearPending();
    items_.clear();
}
