// Auto Number: the expression table, numbers outside 32 bits refused, the rows-first walk into
// blocks and the undo record that only apologises; Auto UpRev's choice of controls.
#include <gtest/gtest.h>

#include "devlib/autonum.h"
#include "document/cfgmgr_testhooks.h"
#include "document/objctrl.h"
#include "document/objparnt.h"
#include "document/objprety.h"
#include "document/style.h"
#include "samples/sampleviews.h"
#include "tests/devlib/devfixture.h"

namespace {

struct Expansion {
    std::vector<std::string> texts;  // numbered in turn with one set of variables
    std::vector<std::string> expected;
};

TEST(ExpandNumberExpressions, FormsRunOnAcrossTexts) {
    // %A++ shows the value and then raises it, whereas %A+=1 raises first and shows the result.
    // %B+10 shows 15 but stores nothing, so %b, the same variable in lower case, still gives 5.
    // After = or += a character that is no digit counts as the number 0 and stays in the text:
    // "%A=x" becomes "0x".
    const Expansion cases[] = {
        {{"Mix %A++", "Mix %A++", "Mix %A++"}, {"Mix 0", "Mix 1", "Mix 2"}},
        {{"In %A=1", "In %A+=1", "In %A+=1"}, {"In 1", "In 2", "In 3"}},
        {{"%B=5", "Ch %B+10", "%b"}, {"5", "Ch 15", "5"}},
        {{"%A=7 and %A++ then %a"}, {"7 and 7 then 8"}},
        {{"%A=x", "%A+=y"}, {"0x", "0y"}},
        {{"%Z=2147483647", "%Z", "%Z+0"}, {"2147483647", "2147483647", "2147483647"}},
        {{"%Q=0012"}, {"12"}},
        {{"no expression"}, {"no expression"}},
    };
    for (const Expansion &c : cases) {
        SCOPED_TRACE(c.texts.front());
        // One state for each case, kept over all its texts, is what lets "Mix %A++" give 0, 1 and
        // 2.
        AutoNumberState state;
        for (size_t i = 0; i < c.texts.size(); ++i) {
            std::string text = c.texts[i];
            // The text is changed in place, hence the copy; the return value tells whether it held
            // an expression.
            EXPECT_EQ(ExpandNumberExpressions(state, text), c.texts[i].find('%') != std::string::npos);
            EXPECT_EQ(text, c.expected[i]);
        }
    }
}

TEST(ExpandNumberExpressions, RefusesBadFormsAndNumbersOutside32Bits) {
    struct Refusal {
        const char *setup;  // numbered first, with the same variables
        const char *text;
        const char *message;
    };
    // A percent sign is never taken literally: "100%" and "50%, done" are refused. A number that
    // is itself over 2147483647 is "too large", while a sum that passes it is "out of range":
    // 2147483000 + 1000 gives 2147484000.
    const Refusal cases[] = {
        {"", "100%", "unexpected end of string after %"},
        {"", "50%, done", "expected variable name"},
        {"", "%A+", "unexpected end of string after +"},
        {"", "%A+=", "unexpected end of string after +="},
        {"", "%A=", "unexpected end of string after ="},
        {"", "%A+-1", "unexpected character after +"},
        {"", "%A=2147483648", "number too large"},
        {"", "%A+99999999999999999999", "number too large"},
        {"%A=2147483647", "%A++", "number out of range"},
        {"%A=2147483647", "%A+=1", "number out of range"},
        {"%A=2147483000", "%A+1000", "number out of range"},
    };
    for (const Refusal &c : cases) {
        SCOPED_TRACE(c.text);
        AutoNumberState state;
        std::string setup = c.setup;
        ExpandNumberExpressions(state, setup);
        // Slot 0 is that of %A, the one variable this table uses. Comparing it after the refusal
        // shows that a refused expression stores nothing.
        const int32_t before = state.variables[0];
        std::string text = c.text;
        try {
            ExpandNumberExpressions(state, text);
            ADD_FAILURE() << "accepted as " << text;
        } catch (const AutoNumberError &e) {
            EXPECT_STREQ(e.what(), c.message);
        }
        EXPECT_EQ(state.variables[0], before);
    }
}

class AutoNumber : public DevlibTest {
protected:
    void SetUp() override {
        DevlibTest::SetUp();
        StartSampleObjectClasses();
        config = NewConfiguration();
        ASSERT_TRUE(config);
        view = config->GetView();
        // Clears what the pane has shown so far, so that a test sees only the lines of its own
        // run.
        Pane1();
    }
    void TearDown() override {
        ResetConfigManagerForTest();
        StopSampleObjectClasses();
        DevlibTest::TearDown();
    }
    template <typename T>
    T *Add(QvView &into, int32_t x, int32_t y, const std::string &label, int32_t w = 40, int32_t h = 16) {
        auto object = std::make_unique<T>();
        object->SetFlags(QvPrettyObject::FlagText);
        object->SetLabel(label);
        object->SetPosition(x, y);
        object->SetSize(w, h);
        T *raw = object.get();
        // The view takes over the object here. The release follows the insertion, since two owners
        // would delete it twice.
        into.InsertObjects({raw});
        object.release();
        return raw;
    }
    QvControlObject *Control(QvView &into, const char *style, uint32_t alg, uint32_t number, int32_t x) {
        auto control = std::make_unique<QvControlObject>();
        control->SetFlags(QvPrettyObject::FlagStyle);
        control->SetStyle(GetStyleById(GetStyleIdByName(style)));
        // The algorithm and control number together form the id by which Auto UpRev relates
        // controls to each other.
        control->algId = alg;
        control->controlNumber = number;
        control->SetPosition(x, 0);
        control->SetSize(12, 40);
        QvControlObject *raw = control.get();
        into.InsertObjects({raw});
        control.release();
        return raw;
    }
    // The cast is unchecked, so only objects derived from QvPrettyObject may be passed.
    static std::string Text(QvObject *o) { return static_cast<QvPrettyObject *>(o)->GetLabel(); }
    void SelectTopLevel() {
        // The mode has to be set before selecting, because changing it empties the selection.
        // Objects inside blocks are not selected here.
        QvView::SetGlobalMode(MODE_EDIT);
        for (const auto &o : view->Objects())
            view->Select(o.get());
    }

    QvConfig *config = nullptr;
    QvView *view = nullptr;
};

// The objects are added out of order, so the expected numbers can come only from their positions.
// The row at y = 10 is numbered by x as 0, 1 and 2, the block at y = 100 gets 3 and its contents 4
// and 5, and the object at y = 200 gets 6. The contents are numbered although only the block was
// selected.
TEST_F(AutoNumber, NumbersRowsFirstAndRunsIntoABlockBeforeTheNextObject) {
    QvPrettyObject *right = Add<QvInertObject>(*view, 200, 10, "Mix %A++");
    QvPrettyObject *left = Add<QvInertObject>(*view, 0, 10, "Mix %A++");
    QvPrettyObject *after = Add<QvInertObject>(*view, 0, 200, "After %A++");
    QvHierarchialParentObject *block = Add<QvHierarchialParentObject>(*view, 0, 100, "Block %A++", 60, 40);
    QvPrettyObject *middle = Add<QvInertObject>(*view, 100, 10, "Mix %A++");
    QvView &inside = *block->GetChildView();
    QvPrettyObject *in2 = Add<QvInertObject>(inside, 50, 0, "In %A++");
    QvPrettyObject *in1 = Add<QvInertObject>(inside, 0, 0, "In %A++");
    SelectTopLevel();
    AutoNumberDevices(*view);

    EXPECT_EQ(Text(left), "Mix 0");
    EXPECT_EQ(Text(middle), "Mix 1");
    EXPECT_EQ(Text(right), "Mix 2");
    EXPECT_EQ(Text(block), "Block 3");
    EXPECT_EQ(Text(in1), "In 4");
    EXPECT_EQ(Text(in2), "In 5");
    EXPECT_EQ(Text(after), "After 6");
    EXPECT_TRUE(inside.GetSelection().empty());
    EXPECT_EQ(Pane1(), (std::vector<std::string>{"Numbering Devices...", "Done"}));

    ASSERT_EQ(config->GetUndoCount(), 1u);
    std::string undo;
    config->GetUndoMenuText(undo);
    EXPECT_EQ(undo, "&Undo not available \tCtrl+Z");
    config->Undo();
    EXPECT_EQ(ui.lines, std::vector<std::string>{"Box Undo not available | Sorry, undo was not available for that "
                                                 "operation."});
    // Undo only shows its message: the record exists, but the numbers stay.
    EXPECT_EQ(Text(left), "Mix 0");
}

TEST_F(AutoNumber, AnErrorMarksItsObjectKeepsEarlierNumbersAndStillLeavesTheUndoRecord) {
    QvPrettyObject *first = Add<QvInertObject>(*view, 0, 0, "Fader %A++");
    QvPrettyObject *bad = Add<QvInertObject>(*view, 100, 0, "50%, done");
    QvPrettyObject *last = Add<QvInertObject>(*view, 200, 0, "Fader %A++");
    SelectTopLevel();
    AutoNumberDevices(*view);
    EXPECT_EQ(Text(first), "Fader 0");
    EXPECT_EQ(Text(bad), "50%, done");
    EXPECT_TRUE(bad->HasErrorMark());
    // The run stops at the first error, so the object after it keeps its expression, while the one
    // before it keeps its new number.
    EXPECT_EQ(Text(last), "Fader %A++");
    EXPECT_EQ(ui.lines, std::vector<std::string>{"Box Auto Number Error | The following error was reported while "
                                                 "numbering devices: expected variable name."});
    EXPECT_EQ(config->GetUndoCount(), 1u);
}

TEST_F(AutoNumber, FromControlModeTheModeChangeEmptiesTheSelectionSoNothingIsNumbered) {
    QvPrettyObject *label = Add<QvInertObject>(*view, 0, 0, "Mix %A++");
    QvView::SetGlobalMode(MODE_GESTURE);
    // The label is selected in gesture mode, and the run's own switch to edit mode then drops it
    // from the selection before numbering begins.
    view->SetSelected(label, true);
    AutoNumberDevices(*view);
    EXPECT_EQ(Text(label), "Mix %A++");
    EXPECT_EQ(QvView::GetMode(), MODE_EDIT);
    // The undo record is made even though no text was changed.
    EXPECT_EQ(config->GetUndoCount(), 1u);
}

// Meters 1 and 4 of algorithm 5 have a flagged style, so both are marked, and so is control 2 of
// that algorithm inside the block. The fader with id 5, 1 is marked because it shares the first
// meter's id, whatever its own style. Algorithm 7 has a meter 1 but no 4, so its control 2 is left
// alone.
TEST_F(AutoNumber, UpRevMarksFlaggedIdsAndTheMiddleOfAOneFourPairDeepInBlocks) {
    QvControlObject *meter1 = Control(*view, "meter - peak", 5, 1, 0);
    QvControlObject *meter4 = Control(*view, "meter - peak", 5, 4, 20);
    QvControlObject *fader = Control(*view, "fader - normal", 6, 7, 40);
    QvControlObject *lone = Control(*view, "meter - peak", 7, 1, 60);
    QvControlObject *loneMiddle = Control(*view, "fader - normal", 7, 2, 80);
    QvHierarchialParentObject *block = Add<QvHierarchialParentObject>(*view, 0, 100, "Block", 60, 40);
    QvControlObject *middle = Control(*block->GetChildView(), "fader - normal", 5, 2, 0);
    QvControlObject *sameAsMeter = Control(*block->GetChildView(), "fader - normal", 5, 1, 20);
    // Checks what the test builds on: the peak meter's style is flagged and the normal fader's is
    // not. Without that the results below would prove nothing.
    ASSERT_TRUE(meter1->HasFlaggedStyle());
    ASSERT_FALSE(fader->HasFlaggedStyle());

    AutoUpRevMeters(*view);
    auto fast = [](QvControlObject *c) { return (c->options & QvControlObject::OptFastUpdate) != 0; };
    EXPECT_TRUE(fast(meter1));
    EXPECT_TRUE(fast(meter4));
    EXPECT_TRUE(fast(lone));
    EXPECT_TRUE(fast(middle));
    EXPECT_TRUE(fast(sameAsMeter));
    EXPECT_FALSE(fast(fader));
    EXPECT_FALSE(fast(loneMiddle));
    EXPECT_EQ(Pane1(), (std::vector<std::string>{"UpReving Devices...", "Done"}));
    EXPECT_EQ(config->GetUndoCount(), 1u);
}

}  // namespace
