// The operator privileges dialog: the seven operator bits of the operator mask.
#pragma once
#include <cstdint>

#include "shell/users/security.h"

struct OperatorBitRow {
    uint32_t bit;
    int box;  // check box id
    const char *text;
};
constexpr int kOperatorBitRows = 7;
const OperatorBitRow *OperatorBitTable();

// Box ticked for each row, from the mask.
void TicksFromMask(uint32_t mask, bool ticks[kOperatorBitRows]);
// The mask of the ticked rows only: bits outside the seven are cleared.
uint32_t MaskFromTicks(const bool ticks[kOperatorBitRows]);

// True on OK, with the new mask in `mask`; Cancel leaves it untouched.
bool RunAuthorizationDialog(ParentWindow parent, uint32_t *mask);
