/*
 * Two batch edits of a view. Numbering walks the objects in reading order, replaces the %
 * expressions in their texts and algorithm strings, and descends into blocks; one AutoNumberState
 * is passed all the way down, so a count begun outside goes on inside and back out. The other edit
 * gathers parameter ids from flagged controls in one deep walk and sets fast screen update by id
 * in a second. Both finish by adding an undo record that can only report that undo is not
 * available.
 */
#include "devlib/autonum.h"

#include <set>

#include "devlib/autodef.h"
#include "devlib/devview.h"
#include "document/objalg.h"
#include "document/objctrl.h"
#include "document/objparnt.h"
#include "document/view.h"
#include "foundation/statusbar.h"
#include "qv/sortedheap.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

[[noreturn]] void Stop(const char *message) { throw AutoNumberError(message); }

// Sums are formed in 64 bits and checked here before narrowing, since overflow of a signed 32-bit
// sum would be undefined.
int32_t InRange(int64_t value) {
    if (value < INT32_MIN || value > INT32_MAX)
        Stop("number out of range");
    return static_cast<int32_t>(value);
}

// The digits at `at` as a number (0 when there are none); `at` moves past them.
int32_t ReadNumber(const std::string &text, size_t &at) {
    int64_t n = 0;
    for (; at < text.size() && IsDigit(text[at]); ++at) {
        n = n * 10 + (text[at] - '0');
        // Checked after each digit, so the 64-bit value cannot overflow however long the number
        // is. 2147483647 passes, 2147483648 stops.
        if (n > INT32_MAX)
            Stop("number too large");
    }
    return static_cast<int32_t>(n);
}

}  // namespace

bool ExpandNumberExpressions(AutoNumberState &state, std::string &text) {
    bool replaced = false;
    // Searches from the start each time. This ends because a replacement holds only digits and
    // perhaps a minus sign, never a new %. With A at 1, "R%A++ C%A" becomes "R1 C2".
    for (size_t p; (p = text.find('%')) != std::string::npos; replaced = true) {
        if (p + 1 == text.size())
            Stop("unexpected end of string after %");
        char name = text[p + 1];
        if (name >= 'a' && name <= 'z')
            name = static_cast<char>(name - 'a' + 'A');
        if (name < 'A' || name > 'Z')
            Stop("expected variable name");
        int32_t &v = state.variables[name - 'A'];
        size_t at = p + 2;
        // Taken before any change, so %V++ shows the old value; the += and = forms set it again
        // afterwards.
        int32_t value = v;
        if (at < text.size() && text[at] == '+') {
            if (at + 1 == text.size())
                Stop("unexpected end of string after +");
            const char next = text[at + 1];
            // With B at 2, "%B+=5" gives 7 and leaves B at 7, while "%B+5" gives 7 and leaves B at
            // 2.
            if (next == '+') {
                v = InRange(int64_t{v} + 1);
                at += 2;
            } else if (next == '=') {
                at += 2;
                if (at == text.size())
                    Stop("unexpected end of string after +=");
                v = InRange(int64_t{v} + ReadNumber(text, at));
                value = v;
            } else if (IsDigit(next)) {
                ++at;
                value = InRange(int64_t{v} + ReadNumber(text, at));
            } else {
                Stop("unexpected character after +");
            }
        } else if (at < text.size() && text[at] == '=') {
            ++at;
            if (at == text.size())
                Stop("unexpected end of string after =");
            // Only the end of the text is an error here. Without a digit the number is 0, so
            // "%A=x" becomes "0x" and sets A to 0.
            v = ReadNumber(text, at);
            value = v;
        }
        text.replace(p, at - p, std::to_string(value));
    }
    return replaced;
}

namespace {

void AppendTo(QvObject *object, void *arg) { static_cast<ObjectList *>(arg)->push_back(object); }

// Every object the current mode allows, with its group.
void SelectAllEligible(QvView &view) {
    view.ClearSelection();
    ObjectList list;
    view.ForEachEligible(AppendTo, &list);
    view.SelectObjects(list, false);
}

// Works on a copy and stores it only once all of it is expanded, so a text with an error stays as
// it was in the object.
void Expand(AutoNumberState &state, std::string text, void (*store)(QvObject &, const std::string &),
            QvObject &object) {
    if (ExpandNumberExpressions(state, text))
        store(object, text);
}

void StoreText(QvObject &object, const std::string &text) {
    ChangeStringInfo info;
    info.op = ChangeStringInfo::Set;
    info.text = text;
    object.AccessText(info);
}

void StoreAlgorithm(QvObject &object, const std::string &text) {
    // The cast holds because NumberObjects passes this function only for an object that its
    // dynamic_cast has found to be an algorithm.
    static_cast<QvAlgorithmObject &>(object).SetAlgorithmString(text);
}

}  // namespace

void NumberObjects(QvView &view, AutoNumberState &state) {
    view.SetMode(MODE_EDIT);
    // At the top level the user's selection decides what is numbered; inside a block there is none
    // to go by, so everything eligible is taken.
    if (state.depth != 0)
        SelectAllEligible(view);
    if (view.GetSelection().empty())
        return;
    // A copy, so that sorting does not depend on or disturb the order of the selection.
    ObjectList objects = view.GetSelection();
    SortObjectsByPosition(objects, 1, [](QvObject *o) { return o->GetBounds(); });
    for (QvObject *object : objects) {
        // Also set inside blocks, so after an error it names the innermost object reached, not the
        // block around it.
        state.current = object;
        Expand(state, object->ReadText(), StoreText, *object);
        if (auto *alg = dynamic_cast<QvAlgorithmObject *>(object))
            Expand(state, alg->GetAlgorithmString(), StoreAlgorithm, *object);
        // A block's contents are numbered after its own text and before the next object of the
        // outer view.
        if (auto *block = dynamic_cast<QvParentObject *>(object)) {
            if (QvView *inside = block->GetChildView()) {
                ++state.depth;
                NumberObjects(*inside, state);
                --state.depth;
            }
        }
    }
    if (state.depth != 0)
        view.ClearSelection();
}

void AutoNumberDevices(QvView &view) {
    view.SetMode(MODE_EDIT);
    SetStatusText(kProgressPane, "Numbering Devices...", 0);
    AutoNumberState state;
    try {
        NumberObjects(view, state);
    } catch (const AutoNumberError &e) {
        // The mark shows the user which object stopped the numbering; those before it keep their
        // new numbers.
        if (state.current)
            state.current->SetErrorMark(true);
        GetDevlibUi().ShowMessage(&view, "Auto Number Error",
                                  std::string("The following error was reported while numbering devices: ") +
                                      e.what() + ".",
                                  true);
    }
    // Added after an error too, as some objects may already have changed.
    view.AddUndo(std::make_unique<UndoNotAvailable>(&view));
    SetStatusText(kProgressPane, "Done", 0);
}

namespace {

struct UpRev {
    std::set<uint32_t> ids;
};

void CollectFlagged(QvObject *object, void *arg) {
    auto *control = dynamic_cast<QvControlObject *>(object);
    if (control && control->HasFlaggedStyle())
        static_cast<UpRev *>(arg)->ids.insert(control->GetId(IdParameter));
}

void MarkFast(QvObject *object, void *arg) {
    auto *control = dynamic_cast<QvControlObject *>(object);
    // Goes by id alone, so an unflagged control sharing an id with a flagged one is set as well.
    if (control && static_cast<UpRev *>(arg)->ids.count(control->GetId(IdParameter)))
        control->SetFastScreenUpdate();
}

uint32_t WithLowByte(uint32_t id, uint32_t low) { return (id & ~0xFFu) | low; }

}  // namespace

void AutoUpRevMeters(QvView &view) {
    view.SetMode(MODE_EDIT);
    SetStatusText(kProgressPane, "UpReving Devices...", 0);
    UpRev set;
    // The ids must be complete before anything is marked, since a control may come before the
    // flagged one that brings its id in.
    view.ForEachObjectDeep(CollectFlagged, &set);
    // The meter of a pair whose ends are 1 and 4 brings the id ending in 2 along.
    std::set<uint32_t> noted;
    // With 0x1201 and 0x1204 in the set, 0x1202 is added. The additions are gathered apart so that
    // the set does not grow while it is walked.
    for (uint32_t id : set.ids)
        if ((id & 0xFF) == 1 && set.ids.count(WithLowByte(id, 4)))
            noted.insert(WithLowByte(id, 2));
    set.ids.insert(noted.begin(), noted.end());
    if (!set.ids.empty())
        view.ForEachObjectDeep(MarkFast, &set);
    view.AddUndo(std::make_unique<UndoNotAvailable>(&view));
    SetStatusText(kProgressPane, "Done", 0);
}

// The record holds no objects, as there is nothing to restore.
UndoNotAvailable::UndoNotAvailable(QvView *view) : UndoObject(view, ObjectList(), "not available", MODE_EDIT) {}

void UndoNotAvailable::Undo() {
    GetDevlibUi().ShowMessage(nullptr, "Undo not available", "Sorry, undo was not available for that operation.",
                              true);
}
