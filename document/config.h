// QvConfig: one open view file. It is the registration table of its view's objects (its base
// QvRegTable), keeps the undo records of the edits made since the last save with a
// modification counter, and hands out fresh ids from one counter per id kind.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "document/contable.h"
#include "document/undo.h"

class QvConfig : public QvRegTable {
public:
    explicit QvConfig(const std::string &fileName);
    ~QvConfig() override;

    const std::string &GetFileName() const { return fileName_; }
    bool IsModified() const { return modified_ != 0; }
    int32_t GetModificationCount() const { return modified_; }

    // Undo.
    bool CanUndo() const { return !undo_.IsEmpty(); }
    // "&Undo " + the newest record's name + " \tCtrl+Z", or "&Undo \tCtrl+Z".
    void GetUndoMenuText(std::string &text) const;
    // Keeps at most [Orvel] UndoLevels records (default 10, negative counts as 0).
    void AddUndo(std::unique_ptr<UndoObject> record);
    void Undo();
    void HalveUndoList() { undo_.Halve(); }
    size_t GetUndoCount() const { return undo_.Size(); }

    // Id counters: the last id handed out in each kind.
    void InitIdCounters();
    // 0 for a kind outside 0..7.
    uint32_t NextId(int32_t kind);
    uint32_t GetIdCounter(int32_t kind) const;
    void NumberUnassigned(QvRegTable *scratch);
    void RenumberOwned(QvRegTable *scratch);
    void NumberAll(QvRegTable *scratch);

    // Pane 12 "Modified" while modified.
    void ShowStatus();

protected:
    std::string fileName_;
    int32_t modified_ = 0;
    uint32_t counters_[IdKindCount];
    UndoList undo_;
};
