/*
 * Turns key presses into edits of the selected objects' texts and into moves of the selection. The
 * first usable key makes a typing record that remembers the objects and their old texts; later
 * keys change the typed texts and show them at once through Access. Commit and Cancel both take
 * the record off the view and free it, the first applying the typed texts and the second putting
 * the old ones back. In Edit mode a commit hands its items to an undo step. An arrow key commits
 * first, then scores the eligible objects and selects the best one.
 */
#include "shell/editor/viewtype.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "document/view.h"
#include "foundation/shellhooks.h"
#include "qv/facts.h"
#include "qv/precond.h"
#include "shell/base/beep.h"

namespace {

// The typing state of one view, kept through the view's typing record.
class TypingInfo : public QvModeRecord {
public:
    int32_t selector = ChangeStringInfo::Label;
    std::vector<TypingItem> items;
};

bool Allowed() { return CurrentUserHasPrivilege(PrivilegeControlMode); }

void Access(QvObject *object, int32_t selector, int32_t op, const std::string &text) {
    ChangeStringInfo info;
    info.selector = selector;
    info.op = op;
    info.text = text;
    object->AccessText(info);
}

// Typing and its undo both choose the text through this one mapping, so an undo writes to the same
// text that the typing changed.
int32_t SelectorOf(int32_t mode) { return mode == MODE_GESTURE ? ChangeStringInfo::ValueText : ChangeStringInfo::Label; }

// Codes above 126 are refused too, so 127 and accented characters only beep.
bool IsPrintable(unsigned ch) { return ch >= 32 && ch <= 126; }

// Applies one key to a typed text; false for a key that typing cannot use.
bool ApplyKey(TypingItem &item, unsigned ch) {
    std::string &t = item.typed;
    // Backspace on an empty typed text brings the old text back whole. As typing starts empty, a
    // first Backspace shows "Gain" again and the second leaves "Gai". A line break is stored as
    // two characters and has to go as a pair, or a lone carriage return would stay behind.
    if (ch == 8) {
        if (t.size() >= 2 && t[t.size() - 2] == '\r' && t.back() == '\n')
            t.resize(t.size() - 2);
        else if (!t.empty())
            t.pop_back();
        else
            t = item.oldText;
        return true;
    }
    if (IsPrintable(ch)) {
        t += static_cast<char>(ch);
        return true;
    }
    if (ch == 10) {
        t += "\r\n";
        return true;
    }
    return false;
}

// Starts a typing operation over the selected objects that take typing in this mode.
void StartTyping(QvView &view) {
    int32_t mode = QvView::GetMode();
    int32_t query = mode == MODE_GESTURE ? QueryCanTypeValue : mode == MODE_EDIT ? QueryCanTypeText : 0;
    if (!query)
        return;
    auto info = std::make_unique<TypingInfo>();
    info->selector = SelectorOf(mode);
    // The items keep the objects themselves, so the typing goes on in these objects even if the
    // selection changes before the commit. Objects that refuse typing are skipped, and when none
    // is left no record is made.
    for (QvObject *object : view.GetSelection()) {
        if (!object->Query(query))
            continue;
        info->items.push_back({object, object->ReadText(info->selector), std::string()});
    }
    if (info->items.empty())
        return;
    // The view holds the record as a raw pointer from here on; Commit or Cancel must take it back
    // to free it.
    view.typingRecord = info.release();
    view.SetTyping(true);
}

void AddObjectToList(QvObject *object, void *arg) {
    QV_REQUIRE(object != nullptr, "object != NULL");
    QV_REQUIRE(arg != nullptr, "list != NULL");
    static_cast<ObjectList *>(arg)->push_back(object);
}

}  // namespace

Typing &GetTyping() {
    static Typing typing;
    return typing;
}

void Typing::TypeChar(QvView &view, unsigned ch) {
    if (!Allowed())
        return;
    // Escape comes before the button test, so it works while a mouse button is down, when other
    // keys only beep.
    if (ch == 27) {
        view.AbortGesture();
        return;
    }
    if (view.IsButtonDown()) {
        ShellBeep();
        return;
    }
    if (ch == 13) {
        Commit(view);
        // Enter also gives hover selection back the mode's own setting, which SelectNearest
        // suspends.
        view.SetHoverSelects(QvView::ModeHoverSelects());
        return;
    }
    // A first key that would only blank the texts (a Tab, a stray control character, a line
    // break) starts nothing: a later click or loss of focus must not commit an empty text.
    if (!view.typingRecord && (IsPrintable(ch) || ch == 8))
        StartTyping(view);
    auto *info = static_cast<TypingInfo *>(view.typingRecord);
    if (!info) {
        ShellBeep();
        view.ShowStatusObject();
        return;
    }
    for (TypingItem &item : info->items) {
        if (!ApplyKey(item, ch))
            ShellBeep();
        // The whole typed text is sent after each key, as Set and not Commit, so it can still be
        // cancelled.
        Access(item.object, info->selector, ChangeStringInfo::Set, item.typed);
    }
    view.ShowStatusObject();
}

void Typing::Commit(QvView &view) {
    if (auto *info = static_cast<TypingInfo *>(view.typingRecord)) {
        // The record leaves the view before any object is called, so a Commit or Cancel reached
        // from within those calls finds nothing to apply a second time.
        view.typingRecord = nullptr;
        std::unique_ptr<TypingInfo> owned(info);
        for (TypingItem &item : owned->items)
            Access(item.object, owned->selector, ChangeStringInfo::Commit, item.typed);
        // Control mode records nothing: the values went to the engine.
        if (QvView::GetMode() == MODE_EDIT)
            view.AddUndo(std::make_unique<UndoTypingObject>(&view, std::move(owned->items), "typing", MODE_EDIT));
    }
    view.SetTyping(false);
    view.ShowStatusObject();
}

void Typing::Cancel(QvView &view) {
    if (auto *info = static_cast<TypingInfo *>(view.typingRecord)) {
        view.typingRecord = nullptr;
        std::unique_ptr<TypingInfo> owned(info);
        // A value is only shown again: the engine never heard of the typed one, and writing
        // the old text back could overwrite what it has since changed to.
        int32_t op = owned->selector == ChangeStringInfo::ValueText ? ChangeStringInfo::Set : ChangeStringInfo::Commit;
        for (TypingItem &item : owned->items)
            Access(item.object, owned->selector, op, item.oldText);
    }
    view.SetTyping(false);
}

// The body must read items_, not items: the parameter has already been moved from by then.
UndoTypingObject::UndoTypingObject(QvView *view, std::vector<TypingItem> items, const std::string &name,
                                   int32_t mode)
    : UndoObject(view, ObjectList(), name, mode), items_(std::move(items)) {
    for (const TypingItem &item : items_)
        objects_.push_back(item.object);
}

void UndoTypingObject::Undo() {
    objects_.clear();
    UndoTyping(*view_, items_, mode_);
}

// Uses the mode stored with the step, not the current one, to choose the text. The items are
// emptied at the end, so a second call would write nothing.
void UndoTyping(QvView &view, std::vector<TypingItem> &items, int32_t mode) {
    view.PrepareUndo(mode);
    int32_t selector = SelectorOf(mode);
    for (TypingItem &item : items)
        Access(item.object, selector, ChangeStringInfo::Commit, item.oldText);
    items.clear();
}

// ---- Arrow keys ----

void Typing::ArrowKey(QvView &view, unsigned key) {
    if (!Allowed())
        return;
    if (view.IsButtonDown()) {
        ShellBeep();
        return;
    }
    QV_REQUIRE(key == kVkLeft || key == kVkUp || key == kVkRight || key == kVkDown,
               "( arrow == VK_LEFT ) || ( arrow == VK_UP ) || ( arrow == VK_RIGHT ) || ( arrow == VK_DOWN )");
    // The record is tied to its objects, not to the selection; left open, later keys would still
    // go into the objects selected before the move.
    Commit(view);
    SelectNearest(view, key);
}

int64_t NearestScore(unsigned key, int32_t rx, int32_t ry, int32_t left, int32_t top) {
    // Coordinates are widened before subtracting, so far corners cannot overflow. For Right from
    // (100, 100), an object at (150, 110) scores 10 * 6 + 50 = 110 and one at (200, 100) scores
    // 100, so the farther but aligned one wins. An object at the same coordinate along the arrow
    // gets -1, which keeps the reference object from winning itself.
    int64_t dx = static_cast<int64_t>(left) - rx, dy = static_cast<int64_t>(top) - ry;
    switch (key) {
    case kVkLeft: return dx < 0 ? std::llabs(dy) * 6 - dx : -1;
    case kVkUp: return dy < 0 ? std::llabs(dx) * 6 - dy : -1;
    case kVkRight: return dx > 0 ? std::llabs(dy) * 6 + dx : -1;
    case kVkDown: return dy > 0 ? std::llabs(dx) * 6 + dy : -1;
    default: return -1;
    }
}

void SelectNearest(QvView &view, unsigned key) {
    // The reference is the status object's corner, else the top left corner of the whole
    // selection, else (1, 1).
    int32_t rx = 1, ry = 1;
    if (QvObject *status = view.GetStatusObject()) {
        QvRect b = status->GetBounds();
        rx = b.left, ry = b.top;
    } else if (!view.GetSelection().empty()) {
        rx = ry = INT32_MAX;
        for (QvObject *object : view.GetSelection()) {
            QvRect b = object->GetBounds();
            rx = std::min(rx, b.left);
            ry = std::min(ry, b.top);
        }
    }
    // In a Control mode window of fixed size, objects whose corner lies beyond the window's size
    // are passed over; elsewhere the limits exclude nothing.
    int32_t lx = INT32_MAX, ly = INT32_MAX;
    if (QvView::GetMode() == MODE_GESTURE && view.GetWindow() && view.GetSizeMode() == QvView::SizeFixed) {
        QvPoint size = view.GetWindowSize();
        lx = size.x, ly = size.y;
    }
    ObjectList eligible;
    view.ForEachEligible(AddObjectToList, &eligible);
    QvObject *winner = nullptr;
    int64_t best = 0;
    for (QvObject *object : eligible) {
        QvRect b = object->GetBounds();
        if (b.left > lx || b.top > ly)
            continue;
        int64_t score = NearestScore(key, rx, ry, b.left, b.top);
        // On equal scores the object met first stays the winner.
        if (score >= 0 && (!winner || score < best)) {
            winner = object;
            best = score;
        }
    }
    if (!winner)
        return;
    QvViewShell *shell = GetViewShell();
    bool shift = shell && shell->IsShiftDown(), control = shell && shell->IsControlDown();
    if (!shift && !control)
        view.ClearSelection();
    // Shift adds the winner to the selection and Control toggles it; with both held, Control
    // decides.
    if (control)
        view.ToggleSelected(winner);
    else
        view.Select(winner);
    view.SuspendHoverSelects();
    view.SetStatusObject(winner);
    ScrollIntoView(view, winner->GetBounds());
}
