// Align and pack: the selected units (a group, or an object alone) brought to one edge of the
// first unit in reading order, and for packing also stacked edge to edge. One undo step puts
// every moved object back.
#pragma once
#include <cstdint>
#include <vector>

#include "document/undo.h"

class QvView;

enum AlignCode : int32_t {
    AlignLeftCode = 0,
    AlignTopCode,
    AlignRightCode,
    AlignBottomCode,
    PackLeftCode,
    PackTopCode,
    PackRightCode,
    PackBottomCode,
    align_last
};

struct UndoAlignItem {
    QvObject *object = nullptr;  // referred to
    int32_t left = 0, top = 0;   // of its bounds before the command
};

class UndoAlignObject : public UndoObject {
public:
    UndoAlignObject(QvView *view, std::vector<UndoAlignItem> items, const std::string &name, int32_t mode);
    void Undo() override;

private:
    std::vector<UndoAlignItem> items_;
};

bool CanAlign(QvView &view);
void Align(QvView &view, int32_t code);
void UndoAlign(QvView &view, std::vector<UndoAlignItem> &items, int32_t mode);

