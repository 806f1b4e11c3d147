// Auto Number and Auto UpRev: two batch edits of a view that cannot be undone, and the undo
// record that says so.
//
// Numbering expressions in texts: %V is variable V (A-Z, either case), %V++ V before adding one,
// %V+=N V after adding N, %V+N V plus N (V unchanged), %V=N sets V to N. Each is replaced by
// its value; the variables run on across the objects, rows first, and into blocks.
#pragma once
#include <cstdint>
#include <stdexcept>
#include <string>

#include "document/undo.h"

class QvObject;
class QvView;

struct AutoNumberState {
    int32_t variables[26] = {};
    int depth = 0;
    QvObject *current = nullptr;  // the object being numbered
};

// A numbering expression that cannot be read, or a number outside 32 bits.
class AutoNumberError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Replaces every expression of the text from left to right; true when there was one.
// Throws AutoNumberError; what was replaced before the error stays replaced.
bool ExpandNumberExpressions(AutoNumberState &state, std::string &text);
// The selected objects of the view (every eligible one inside a block) in rows-first order.
void NumberObjects(QvView &view, AutoNumberState &state);

// The view commands.
void AutoNumberDevices(QvView &view);
void AutoUpRevMeters(QvView &view);
inline bool CanAutoNumber(const QvView &) { return true; }
inline bool CanAutoUpRev(const QvView &) { return true; }

// Undo of it only says that it cannot be undone.
class UndoNotAvailable : public UndoObject {
public:
    explicit UndoNotAvailable(QvView *view);
    void Undo() override;
};
