// Typing into labels and control values, and the arrow keys' choice of the nearest object.
#include "tests/document/viewfixture.h"
#include "tests/document/nullviewwindow.h"
#include "tests/shell/editfixture.h"

namespace {

// Sends characters and arrow keys to a view and checks texts, beeps, undo steps, engine writes and
// the selection. Typed text shows at once in the selected objects, but it becomes an undo step or
// an engine write only when Enter or a click ends the typing; Escape puts the old text back. The
// arrow tests place objects at known corners, so their scores can be worked out by hand. Tests
// that install a KeysHeld shell must put the editor's shell back before they end, because theirs
// is a local variable.
class TypingTest : public EditingTest {
protected:
    void Type(const std::string &keys) {
        // The cast keeps high bytes positive: "\x80" arrives as 128, not as a negative number
        // where char is signed.
        for (char k : keys)
            GetTyping().TypeChar(*view, static_cast<unsigned char>(k));
    }
    static std::string Label(QvObject *o) { return o->ReadText(); }
};

TEST_F(TypingTest, KeySequencesOnALabel) {
    struct Case {
        const char *keys;
        const char *shown;   // after the keys
        const char *label;   // after a following Enter
        bool recorded;       // the Enter recorded a "typing" step
        int beeps;
    };
    // In the first row Backspace takes the c from "abc" and "de" follows, which gives "abde". A
    // lone Backspace already starts typing, so Enter records a step although the text is
    // unchanged. The beeps include any from the final Enter.
    const Case cases[] = {
        {"abc\bde", "abde", "abde", true, 0},
        {"\b", "Old", "Old", true, 0},           // a first Backspace keeps the old text
        {"x\b\b", "Old", "Old", true, 0},       // emptied, then back to the old text
        {"ab\n", "ab\r\n", "ab\r\n", true, 0},  // Ctrl+Enter
        {"ab\n\b", "ab", "ab", true, 0},        // the line break goes as one
        {"\t", "Old", "Old", false, 1},         // a first Tab starts nothing
        {"\n", "Old", "Old", false, 1},         // nor a first line break
        {"a\tb", "ab", "ab", true, 1},          // later, it only beeps
        {"\x80", "Old", "Old", false, 1},       // not printable here
        {"xy\x1b", "Old", "Old", false, 0},     // Escape puts the old text back
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.keys);
        // CanUndo is compared directly below, so no step of the case before may remain.
        Reopen("type.qvw");
        QvObject *label = Put(MakeLabel("Old", 10, 10));
        view->Select(label);
        // The counter runs on through the cases, so only the difference counts.
        int beeps = BeepCountForTest();
        Type(c.keys);
        EXPECT_EQ(Label(label), c.shown);
        Type("\r");
        EXPECT_EQ(Label(label), c.label);
        EXPECT_EQ(BeepCountForTest() - beeps, c.beeps);
        EXPECT_FALSE(view->IsTyping());
        EXPECT_EQ(config->CanUndo(), c.recorded);
        if (c.recorded) {
            EXPECT_EQ(UndoText(), "&Undo typing \tCtrl+Z");
            // Leaves Edit mode first, so that the last check shows Undo bringing it back.
            view->SetMode(MODE_GESTURE);
            config->Undo();
            EXPECT_EQ(Label(label), "Old");
            EXPECT_EQ(QvView::GetMode(), MODE_EDIT);
        }
    }
}

TEST_F(TypingTest, TwoLabelsTakeTheSameKeysAndOneEnterRecordsOneStep) {
    QvObject *a = Put(MakeLabel("One", 10, 10));
    QvObject *b = Put(MakeLabel("Two", 10, 40));
    QvObject *c = Put(MakeLabel("Three", 10, 80));
    // The second Select adds to the first: a and b take the keys, c does not.
    view->Select(a);
    view->Select(b);
    Type("Hi");
    EXPECT_EQ(Label(a), "Hi");
    EXPECT_EQ(Label(b), "Hi");
    EXPECT_EQ(Label(c), "Three");
    EXPECT_TRUE(view->IsGestureActive());
    // A click commits as Enter does.
    view->MouseDown(500, 500);
    view->MouseUp(500, 500);
    // One step covers both labels, so a single Undo restores both texts.
    EXPECT_EQ(config->GetUndoCount(), 1u);
    config->Undo();
    EXPECT_EQ(Label(a), "One");
    EXPECT_EQ(Label(b), "Two");
}

TEST_F(TypingTest, ControlModeSendsTheTypedValueAndEscapeSendsNothing) {
    QvControlObject *live = Put(MakeControl(3, 1, 0, 0, "0.0"));
    view->SetMode(MODE_GESTURE);
    view->Select(live);
    Type("-6.5");
    EXPECT_EQ(live->valueText, "-6.5") << "shown while typing";
    EXPECT_TRUE(engine.writes.empty());
    Type("\r");
    // 769 is 3 * 256 + 1, from the first two numbers given to MakeControl. The value goes out
    // once, as a whole, and not key by key.
    EXPECT_EQ(engine.writes, (std::vector<std::string>{"string 769=-6.5"}));
    EXPECT_FALSE(config->CanUndo());

    engine.writes.clear();
    // Gives Escape an old value that differs from the one typed before.
    live->valueText = "1.0";
    view->Select(live);
    Type("99");
    Type("\x1b");
    EXPECT_EQ(live->valueText, "1.0");
    EXPECT_TRUE(engine.writes.empty()) << "the old value is not written again";
    EXPECT_FALSE(view->IsTyping());
}

TEST_F(TypingTest, OtherModesAndAHeldButtonOnlyBeep) {
    QvObject *label = Put(MakeLabel("Old", 10, 10));
    for (int32_t mode : {MODE_WIRE, MODE_PAINT}) {
        view->SetMode(mode);
        view->Select(label);
        int beeps = BeepCountForTest();
        Type("a");
        EXPECT_EQ(BeepCountForTest() - beeps, 1);
        EXPECT_FALSE(view->IsTyping());
    }
    CallLog log;
    view->AttachWindow(std::make_unique<RecordingWindow>(log));  // a move draws its outline
    view->SetMode(MODE_EDIT);
    view->MouseDown(12, 12);  // on the label: the button stays down
    int beeps = BeepCountForTest();
    Type("a");
    GetTyping().ArrowKey(*view, kVkRight);
    // One beep for the character and one for the arrow key.
    EXPECT_EQ(BeepCountForTest() - beeps, 2);
    EXPECT_EQ(Label(label), "Old");
    view->MouseUp(12, 12);
    // The window was given log, a local variable, so it is detached before log goes.
    view->AttachWindow(nullptr);
}

// The score is the distance along the arrow plus six times the distance across it. Right from (10,
// 10) to (40, 200) gives 30 + 6 * 190 = 1170; Up to (13, 2) gives 8 + 6 * 3 = 26. An object not
// strictly further in the arrow's direction gets -1, so one at the same left edge is no target for
// Right.
TEST(NearestScore, WeighsAcrossSixTimesAlong) {
    struct Case {
        unsigned key;
        int32_t left, top;
        int64_t score;
    };
    const Case cases[] = {
        {kVkRight, 100, 10, 90},  {kVkRight, 40, 200, 1170}, {kVkRight, 10, 50, -1},
        {kVkLeft, 4, 12, 18},     {kVkLeft, 10, 10, -1},     {kVkUp, 13, 2, 26},
        {kVkDown, 7, 30, 38},     {kVkDown, 7, 10, -1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(NearestScore(c.key, 10, 10, c.left, c.top), c.score) << c.key << " " << c.left << "," << c.top;
    // Far apart, the products do not wrap.
    EXPECT_GT(NearestScore(kVkRight, -2000000000, 0, 2000000000, 2000000000), 0);
}

// Without a status object the walk starts at (1, 1). Each step makes the object it reaches the
// status object, and the next step is measured from there.
TEST_F(TypingTest, ArrowKeysWalkToTheNearestObject) {
    QvObject *start = Put(MakeLabel("Start", 10, 10));
    QvObject *near = Put(MakeLabel("Near", 100, 10));
    Put(MakeLabel("Far", 40, 200));
    // From (1, 1): Start scores 9*6+9, Near 9*6+99, Far 199*6+39.
    GetTyping().ArrowKey(*view, kVkRight);
    EXPECT_EQ(view->GetSelection(), ObjectList{start});
    EXPECT_EQ(view->GetStatusObject(), start);
    EXPECT_FALSE(view->HoverSelects());
    GetTyping().ArrowKey(*view, kVkRight);  // from (10, 10): Near 90, Far 1170
    EXPECT_EQ(view->GetSelection(), ObjectList{near});
    GetTyping().ArrowKey(*view, kVkLeft);  // from (100, 10): Start 90, Far 1200
    EXPECT_EQ(view->GetSelection(), ObjectList{start});
    GetTyping().ArrowKey(*view, kVkLeft);  // nothing further left: no change
    EXPECT_EQ(view->GetSelection(), ObjectList{start});
}

// Answers for Shift and Control from two fields, so a test can hold a key without a keyboard.
class KeysHeld : public EditorShell {
public:
    bool IsShiftDown() override { return shift; }
    bool IsControlDown() override { return control; }
    bool shift = false, control = false;
};

TEST_F(TypingTest, ShiftAddsAndControlToggles) {
    KeysHeld keys;
    SetViewShell(&keys);
    QvObject *a = Put(MakeLabel("A", 10, 10));
    QvObject *b = Put(MakeLabel("B", 100, 10));
    view->Select(a);
    view->SetStatusObject(a);
    keys.shift = true;
    GetTyping().ArrowKey(*view, kVkRight);
    EXPECT_EQ(view->GetSelection(), (ObjectList{a, b}));
    keys.shift = false;
    keys.control = true;
    // The arrow before moved the status object to b; from there Right would find nothing, so the
    // walk is set back to a.
    view->SetStatusObject(a);
    GetTyping().ArrowKey(*view, kVkRight);
    // b was already selected, so Control takes it out.
    EXPECT_EQ(view->GetSelection(), ObjectList{a});
    SetViewShell(&GetEditorShell());
}

TEST_F(TypingTest, ControlArrowThatEmptiesTheSelectionBringsHoverSelectionBack) {
    KeysHeld keys;
    SetViewShell(&keys);
    QvControlObject *left = Put(MakeControl(3, 1, 10, 10));
    QvControlObject *right = Put(MakeControl(3, 2, 100, 10));
    view->SetMode(MODE_GESTURE);
    keys.control = true;
    GetTyping().ArrowKey(*view, kVkRight);  // from the corner: the left one joins
    EXPECT_EQ(view->GetSelection(), ObjectList{left});
    EXPECT_FALSE(view->HoverSelects());
    GetTyping().ArrowKey(*view, kVkRight);
    EXPECT_EQ(view->GetSelection(), (ObjectList{left, right}));
    // The walk moves to the left control even though it is deselected. Otherwise the next Right
    // would start at the right one and find nothing.
    GetTyping().ArrowKey(*view, kVkLeft);  // toggles the left one off
    GetTyping().ArrowKey(*view, kVkRight);  // and the right one: nothing is left
    EXPECT_TRUE(view->GetSelection().empty());
    // Hover selection was off while the arrows held a selection; emptying it turns it on again.
    EXPECT_TRUE(view->HoverSelects());
    SetViewShell(&GetEditorShell());
}

// A window whose stored size limits the Control-mode walk.
class SizedWindow : public NullViewWindow {
public:
};

// By score alone the first control would win: from (1, 1) it has 299 + 0, the inside one 49 + 6 *
// 99 = 643. Its left edge at 300 lies beyond the width of 200, so the walk passes it over.
TEST_F(TypingTest, APreparedWindowHidesWhatLiesBeyondItsSizeInControlMode) {
    Put(MakeControl(3, 1, 300, 1));
    QvControlObject *inside = Put(MakeControl(3, 2, 50, 100));
    view->AttachWindow(std::make_unique<SizedWindow>());
    view->SetWindowSize(200, 200);
    view->SetSizeMode(QvView::SizeFixed);
    view->SetMode(MODE_GESTURE);
    GetTyping().ArrowKey(*view, kVkRight);
    EXPECT_EQ(view->GetSelection(), ObjectList{inside});
}

}  // namespace
