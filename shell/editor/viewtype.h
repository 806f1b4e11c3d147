// Typing into a view and its arrow keys. Characters replace the text of the selected objects
// that take typing: the value texts of controls in Control mode (sent to the engine when the
// typing is committed), the labels in Edit mode (one undo step "typing" per commit). Enter
// commits, Escape cancels, Backspace deletes, Ctrl+Enter adds a line break. The arrow keys
// move the selection to the nearest eligible object in their direction.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "document/undo.h"
#include "shell/editor/modes.h"

// One object typed into: its text before the typing and the text typed so far.
struct TypingItem {
    QvObject *object = nullptr;  // the view's
    std::string oldText;
    std::string typed;
};

class Typing : public TypingHandler {
public:
    void TypeChar(QvView &view, unsigned ch) override;
    void ArrowKey(QvView &view, unsigned key) override;
    void Commit(QvView &view) override;
    void Cancel(QvView &view) override;
};

Typing &GetTyping();

// Moves the selection by an arrow key (the platform's VK_LEFT, VK_UP, VK_RIGHT, VK_DOWN).
void SelectNearest(QvView &view, unsigned key);
// The score of an object at (left, top) from the reference point, or -1 when it does not lie
// in the arrow's direction. Across the direction counts six times along it.
int64_t NearestScore(unsigned key, int32_t rx, int32_t ry, int32_t left, int32_t top);

constexpr unsigned kVkLeft = 0x25, kVkUp = 0x26, kVkRight = 0x27, kVkDown = 0x28;

// The view's window brings an object's bounds into sight. Defined by the view room
// (shell/view/vieweditor_win.cpp); natively there is no window (editing_native.cpp).
void ScrollIntoView(QvView &view, const QvRect &bounds);

class UndoTypingObject : public UndoObject {
public:
    UndoTypingObject(QvView *view, std::vector<TypingItem> items, const std::string &name, int32_t mode);
    void Undo() override;

private:
    std::vector<TypingItem> items_;
};
void UndoTyping(QvView &view, std::vector<TypingItem> &items, int32_t mode);
