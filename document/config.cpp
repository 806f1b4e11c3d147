#include "document/config.h"

#include "foundation/settings.h"
#include "foundation/statusbar.h"
#include "qv/precond.h"

namespace {
constexpr int32_t kModifiedPane = 12;
}  // namespace

QvConfig::QvConfig(const std::string &fileName) : fileName_(fileName) {
    for (uint32_t &c : counters_)
        c = 1;
}

QvConfig::~QvConfig() { undo_.Clear(); }

void QvConfig::GetUndoMenuText(std::string &text) const {
    const UndoObject *newest = undo_.Newest();
    text = "&Undo " + (newest ? newest->GetName() + " " : std::string()) + "\tCtrl+Z";
}

void QvConfig::AddUndo(std::unique_ptr<UndoObject> record) {
    if (!record)
        return;
    ++modified_;
    undo_.Add(std::move(record), ReadIniInt("UndoLevels", 10));
    ShowStatus();
}

void QvConfig::Undo() {
    std::unique_ptr<UndoObject> record = undo_.TakeNewest();
    if (!record)
        return;
    SetStatusText(1, ("Undoing " + record->GetName() + "...").c_str());
    record->Undo();
    record.reset();
    --modified_;
    SetStatusText(1, "Undone");
    ShowStatus();
}

void QvConfig::InitIdCounters() {
    for (int32_t k = 0; k < IdKindCount; ++k) {
        uint32_t highest = GetHighestId(k);
        counters_[k] = static_cast<int32_t>(highest) < 1 ? 1 : highest;
    }
}

uint32_t QvConfig::NextId(int32_t kind) {
    if (kind < 0 || kind >= IdKindCount)
        return 0;
    return ++counters_[kind];
}

uint32_t QvConfig::GetIdCounter(int32_t kind) const {
    return kind >= 0 && kind < IdKindCount ? counters_[kind] : 0;
}

void QvConfig::NumberUnassigned(QvRegTable *scratch) {
    QV_REQUIRE(scratch != nullptr, "table != NULL");
    for (int32_t k = 0; k < IdKindCount; ++k)
        counters_[k] = scratch->NumberUnassigned(k, counters_[k]);
}

void QvConfig::RenumberOwned(QvRegTable *scratch) {
    QV_REQUIRE(scratch != nullptr, "table != NULL");
    for (int32_t k = 0; k < IdKindCount; ++k)
        counters_[k] = scratch->RenumberOwned(k, counters_[k]);
}

void QvConfig::NumberAll(QvRegTable *scratch) {
    NumberUnassigned(scratch);
    RenumberOwned(scratch);
}

void QvConfig::ShowStatus() {
    if (GetStatusPaneOwner(5) != this)
        return;
    SetStatusText(kModifiedPane, modified_ ? "Modified" : "");
}
