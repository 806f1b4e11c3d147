// The control object against a recording configuration: its parameter id, drags with fine
// mode, button and repeat texts on a fake poll timer, change records, text access, the record
// and its registration.
#include <gtest/gtest.h>

#include "document/liveconfig.h"
#include "document/objctrl.h"
#include "document/docsettings.h"
#include "foundation/polltimer.h"
#include "foundation/polltimer_testhooks.h"
#include "tests/document/fieldeditor.h"
#include "tests/document/recordbytes.h"
#include "tests/document/stylefixture.h"
#include "tests/document/testobjects.h"
#include "tests/document/viewfixture.h"
#include "tests/support/takelines.h"

namespace {

// Every live write, one line each: "value 40800507 17380", "text 40800507 On".
class RecordingConfig : public QvRegTable, public QvLiveConfig {
public:
    void SetValue(uint32_t id, int16_t v) override { Note("value", id, std::to_string(v)); }
    void SetString(uint32_t id, const std::string &text) override { Note("text", id, text); }
    void AddToChangeGroup(uint32_t id) override { Note("add", id, ""); }
    void RemoveFromChangeGroup(uint32_t id) override { Note("remove", id, ""); }
    // Hands back the lines noted since the last call, joined by "; ", and empties the log, so an
    // expectation sees only the writes made since the one before it.
    std::string Take() {
        return TakeLines(log);
    }
    std::vector<std::string> log;

private:
    // The id is printed in hex without leading zeros: 0x40800507 gives "40800507", but 0x00800507
    // would give "800507". Eight digits and the end mark fit the 16 bytes. An empty argument adds
    // no trailing blank.
    void Note(const char *what, uint32_t id, const std::string &arg) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%X", id);
        log.push_back(std::string(what) + " " + buf + (arg.empty() ? "" : " " + arg));
    }
};

// Counts repaints asked for; the rest is the real control.
class CountingControl : public QvControlObject {
public:
    void Invalidate() override {
        ++invalidations;
        QvControlObject::Invalidate();
    }
    // Counted only. Invalidate above still goes on to the real control, but a redraw ends here and
    // draws nothing.
    void Redraw() override { ++redraws; }
    int invalidations = 0, redraws = 0;
};

// Time stands still unless a test adds to now, and no system timer runs: After moves the clock and
// runs the ticks itself.
struct FakeClock : PollTimerBackend {
    uint32_t now = 10000;
    uintptr_t StartTimer(uint32_t) override { return 1; }
    void KillTimer(uintptr_t) override {}
    uint32_t TickCount() override { return now; }
};

class Control : public ViewTest, protected ArtworkFiles {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        Install();
        InitStyleTable();
        ResetPollTimerForTest();
        SetPollTimerBackend(&clock);
        view.AttachWindow(std::make_unique<RecordingWindow>(shell.log));
        info.table = &config;
        info.view = &view;
        // The fields pack as the set in bit 30, the channel from bit 22, the algorithm from bit 8
        // and the control number from bit 0: 0x40000000 + 2 x 0x400000 + 5 x 0x100 + 7 =
        // 0x40800507.
        c.setId = 3, c.channel = 2, c.algId = 5, c.controlNumber = 7;  // parameter 40800507
    }
    void TearDown() override {
        // The control goes first, while the configuration and view it was registered with still
        // stand, because unregistering a shown control still writes to the configuration. A test
        // may have unregistered it already, hence the question.
        if (c.IsRegistered())
            c.Unregister();
        ResetPollTimerForTest();
        // The clock is a member of the fixture, so the poll timer must let go of it before the
        // fixture ends.
        SetPollTimerBackend(nullptr);
        view.CloseWindow();
        Remove();
        ViewTest::TearDown();
    }
    void Shown() {
        c.Register(info);
        c.Show();
        // Showing writes "add 40800507" as the control joins the change group. Dropping that line
        // and the repaint counts lets a test count from zero.
        config.log.clear();
        c.invalidations = c.redraws = 0;
    }
    // The last field is the scale of the distances: at 12, a movement of 50 x 12 counts as 50 at
    // full speed, and a plain 50 as a twelfth of that.
    void G(int32_t kind, int32_t dx = 0, int32_t dy = 0) { c.Gesture({kind, dx, dy, 12}); }
    // Advances the clock and runs one tick.
    void After(uint32_t ms) {
        clock.now += ms;
        // The tick runs once per call, however far the clock has moved, so a test steps through
        // the repeat times one by one.
        PollTimerTick();
    }

    FakeClock clock;
    RecordingConfig config;
    QvView view;
    RegisterInfo info;
    // Declared last and so destroyed first, while the configuration and view it may still point to
    // exist.
    CountingControl c;
};

}  // namespace

TEST(ControlParameterId, BuiltFromItsFields) {
    // The row with 255, 16383 and 255 fills each field below the set bit: 0x3FFFFFFF. The last
    // three go one past a field, and the excess lands in the next one up: algorithm 16384 x 0x100
    // = 0x400000 reads as channel 1, control number 256 as algorithm 1. Sets 1 and 3 both give the
    // single bit 0x40000000.
    struct {
        uint32_t set, channel, alg, ctrl, id;
    } cases[] = {
        {3, 2, 5, 7, 0x40800507},   {0, 2, 5, 7, 0x00800507},  {1, 0, 0, 0, 0x40000000},
        {0, 255, 16383, 255, 0x3FFFFFFF},
        {0, 256, 0, 0, 0x40000000},  // channel 256 spills into the set bit: not masked
        {0, 0, 16384, 0, 0x00400000}, {0, 0, 0, 256, 0x100},
    };
    for (auto &k : cases) {
        QvControlObject c;
        c.setId = k.set, c.channel = k.channel, c.algId = k.alg, c.controlNumber = k.ctrl;
        EXPECT_EQ(c.GetParameterId(), k.id) << k.set << "," << k.channel << "," << k.alg << "," << k.ctrl;
        EXPECT_EQ(c.GetId(IdParameter), k.id);
    }
}

TEST_F(Control, DragValuesWithFineMode) {
    c.options = QvControlObject::OptGesture;
    Shown();
    EXPECT_EQ(c.travelX, 255);  // no style
    // The value written is start + distance x 2730 / travel, held within 0 to 32767. From 1000, a
    // distance of -600 would reach -15380 and is written as 0; from 30000, +600 would reach 46380
    // and is written as 32767. With travel 255, 612 x 2730 / 255 = 6552, which gives 7552.
    struct {
        int32_t travel;
        int16_t start;
        int32_t dx, dy;
        const char *written;
    } cases[] = {
        {100, 1000, 50 * 12, 0, "value 40800507 17380"},  // 1000 + 600 x 2730 / 100
        {100, 1000, 50, 0, "value 40800507 2365"},        // fine: a twelfth as far
        {100, 1000, 0, -50 * 12, "value 40800507 17380"},  // upwards raises the value
        {100, 1000, -50 * 12, 0, "value 40800507 0"},
        {100, 30000, 50 * 12, 0, "value 40800507 32767"},
        {100, 1000, 0, 0, ""},                             // ends on the stored value
        {255, 1000, 51 * 12, 0, "value 40800507 7552"},
        {0, 1000, 50 * 12, 50 * 12, ""},                   // no travel: no movement
    };
    for (auto &k : cases) {
        c.travelX = c.travelY = k.travel;
        // Set directly, as if the engine had sent it; the press takes it as the start from which
        // the drag is measured.
        c.value = k.start;
        G(GestureInfo::Press);
        G(GestureInfo::Drag, k.dx, k.dy);
        EXPECT_EQ(config.Take(), k.written) << k.dx << "," << k.dy;
        EXPECT_EQ(c.value, k.start);  // only the engine's answer changes it
        // A release at the same offset writes the last value a second time; where the drag wrote
        // nothing, the release writes nothing either.
        G(GestureInfo::Release, k.dx, k.dy);
        EXPECT_EQ(config.Take(), k.written);
    }
    // Cancel writes the start value even when nothing moved.
    c.value = 1234;
    G(GestureInfo::Press);
    G(GestureInfo::Cancel);
    EXPECT_EQ(config.Take(), "value 40800507 1234");
    EXPECT_FALSE(c.IsGesturing());
}

TEST_F(Control, TravelComesFromTheStyleOnResize) {
    c.SetFlags(QvPrettyObject::FlagStyle);
    c.SetStyle(GetStyleById(2));
    Shown();
    EXPECT_EQ(c.travelX, 108);
    EXPECT_EQ(c.travelY, 108);
    c.SetStyle(GetStyleById(3));
    // The travel is taken over from the style on resizing, so the change from style 2 to style 3
    // is followed by this call before 108 gives way to 256.
    c.SizeToPreferred();
    EXPECT_EQ(c.travelX, 256);  // a knob keeps the style's default
    // With the text flag the control is measured as one without a style, although style 3 was set:
    // the travel is 255 again.
    c.SetFlags(QvPrettyObject::FlagText);
    c.SizeToPreferred();
    EXPECT_EQ(c.travelX, 255);
}

TEST_F(Control, ButtonTextsAndAutoRepeat) {
    c.options = QvControlObject::OptButton | QvControlObject::OptShowPressed;
    c.pressText = "down", c.releaseText = "up", c.repeatText = "again";
    c.value = 5;
    Shown();
    // The press text goes out at once. The repeat waits 500 ms from the press and then comes every
    // 100 ms, so nothing is due at 499 and the first line is due at 500.
    G(GestureInfo::Press);
    EXPECT_EQ(config.Take(), "text 40800507 down");
    // The stored value is still 5; OptShowPressed makes GetValue answer -1 until the release.
    EXPECT_EQ(c.GetValue(), -1);  // painted pressed while held
    EXPECT_EQ(c.invalidations, 1);
    After(499);
    EXPECT_EQ(config.Take(), "");
    After(1);
    EXPECT_EQ(config.Take(), "text 40800507 again");
    // Nothing is due at 599, one line at 600 and one at 700: two lines from the three steps.
    After(99);
    After(1);
    After(100);
    EXPECT_EQ(config.Take(), "text 40800507 again; text 40800507 again");
    // The release sends its text and takes the repeat out of the poll timer, so a further second
    // brings no write.
    G(GestureInfo::Release);
    EXPECT_EQ(config.Take(), "text 40800507 up");
    EXPECT_EQ(c.GetValue(), 5);
    EXPECT_EQ(c.GetRepeatAction(), nullptr);
    After(1000);
    EXPECT_EQ(config.Take(), "");
    EXPECT_EQ(GetPollTimerState().actionCount, 0);

    // Cancel ends the same way; an empty repeat text starts nothing.
    c.repeatText.clear();
    G(GestureInfo::Press);
    EXPECT_EQ(c.GetRepeatAction(), nullptr);
    G(GestureInfo::Cancel);
    EXPECT_EQ(config.Take(), "text 40800507 down; text 40800507 up");
    EXPECT_EQ(c.GetValue(), 5);
}

TEST_F(Control, RepeatTimesFromTheSettingsAsSpelled) {
    // Both keys must be written exactly as here, the period's without the l, as the settings are
    // looked up under these names. They count from ReadDocumentSettings on, not from the moment
    // they are written.
    WriteIniInt("ControlRepeatDelay", 300);
    WriteIniInt("ControRepeatPeriod", 40);
    ReadDocumentSettings();
    c.options = QvControlObject::OptButton;
    c.repeatText = "again";
    Shown();
    G(GestureInfo::Press);
    // With a delay of 300 and a period of 40, repeats are due at 300 and 340; the steps to 299 and
    // 339 show that neither comes early.
    After(299);
    EXPECT_EQ(config.Take(), "");
    After(1);
    After(39);
    EXPECT_EQ(config.Take(), "text 40800507 again");
    After(1);
    EXPECT_EQ(config.Take(), "text 40800507 again");
    // Read once: a later change of the file does not count.
    WriteIniInt("ControRepeatPeriod", 1000);
    G(GestureInfo::Release);
    // A new press waits the full delay again, and its repeats come 300 and 340 ms later although
    // the file now says 1000 for the period.
    G(GestureInfo::Press);
    After(300);
    After(40);
    EXPECT_EQ(config.Take(), "text 40800507 again; text 40800507 again");
    G(GestureInfo::Release);
    // The times read outlive this test, so the 500 and 100 that ButtonTextsAndAutoRepeat counts on
    // are written and read in again.
    WriteIniInt("ControlRepeatDelay", 500);
    WriteIniInt("ControRepeatPeriod", 100);
    ReadDocumentSettings();
}

TEST_F(Control, RepeatThatEndsItselfIsForgotten) {
    c.options = QvControlObject::OptButton;
    c.repeatText = "again";
    Shown();
    G(GestureInfo::Press);
    ASSERT_NE(c.GetRepeatAction(), nullptr);
    // At its next turn the repeat finds that the control is no longer a button. It writes nothing
    // and ends, and the control must forget its pointer then, or the later release would remove an
    // action that is gone.
    c.options = 0;  // the Button option went away while held
    After(500);
    EXPECT_EQ(c.GetRepeatAction(), nullptr);
    EXPECT_EQ(GetPollTimerState().actionCount, 0);
    c.options = QvControlObject::OptButton;
    G(GestureInfo::Release);  // nothing left to remove
    // Covers the test up to here. The press and release texts are empty, and an empty text is not
    // sent at all; otherwise a bare "text 40800507" would stand in the log.
    EXPECT_EQ(config.Take(), "");

    // Unregistering or destroying a held control removes its repeat.
    {
        // Declared before the control, so it still exists when the control, registered and held,
        // is destroyed at the end of the block.
        RecordingConfig local;
        RegisterInfo li;
        li.table = &local;
        CountingControl other;
        other.options = QvControlObject::OptButton;
        other.repeatText = "x";
        other.Register(li);
        other.Gesture({GestureInfo::Press, 0, 0, 12});
        EXPECT_EQ(GetPollTimerState().actionCount, 1);
        // Unregistering removes the action but leaves the gesture open. The press after the second
        // Register therefore cancels first, and one action results, not two.
        other.Unregister();
        EXPECT_EQ(GetPollTimerState().actionCount, 0);
        other.Register(li);
        other.Gesture({GestureInfo::Press, 0, 0, 12});  // still gesturing: cancelled and pressed again
        EXPECT_EQ(GetPollTimerState().actionCount, 1);
    }
    EXPECT_EQ(GetPollTimerState().actionCount, 0);
    // One more tick: an action left behind would now call a control that no longer exists.
    After(1000);
}

TEST_F(Control, SecondPressCancelsTheGestureInProgress) {
    c.options = QvControlObject::OptGesture | QvControlObject::OptButton;
    c.pressText = "p", c.releaseText = "r";
    c.value = 100;
    Shown();
    c.travelX = c.travelY = 100;
    G(GestureInfo::Press);
    // 100 + 120 x 2730 / 100 = 3376.
    G(GestureInfo::Drag, 120, 0);
    c.value = 3376;  // the engine answered the drag
    // The second press first ends the running gesture as a cancel would: it writes the start value
    // 100, not the 3376 now stored, then the release text. Only after that does the new press send
    // its own text.
    G(GestureInfo::Press);
    EXPECT_EQ(config.Take(), "text 40800507 p; value 40800507 3376; value 40800507 100; text 40800507 r; "
                             "text 40800507 p");
    EXPECT_TRUE(c.IsGesturing());
    G(GestureInfo::Release);
    EXPECT_FALSE(c.IsGesturing());
}

TEST_F(Control, ChangeRecordsRepaintOnlyWhatChanged) {
    Shown();
    const uint32_t id = c.GetParameterId();
    c.valueText = "0dB";
    // The fields are kind, id, a reserved number, value and text. Value and text are those the
    // control already holds, so nothing is repainted.
    NotifyInfo same{NotifyInfo::ParameterValue, id, 0, 0, "0dB"};
    c.Notify(same);
    EXPECT_EQ(c.invalidations + c.redraws, 0);

    // The low 16 bits of 0x18000 are 0x8000, which reads as -32768.
    NotifyInfo louder{NotifyInfo::ParameterValue, id, 0, 0x18000, "0dB"};  // taken as 16 bits
    c.Notify(louder);
    EXPECT_EQ(c.value, -32768);
    EXPECT_EQ(c.invalidations, 1);

    // Each differs from an acceptable record in one field: the id, the reserved number or the
    // kind. Such a record is dropped whole, its value and its text.
    NotifyInfo other{NotifyInfo::ParameterValue, id + 1, 0, 7, "x"};
    NotifyInfo reserved{NotifyInfo::ParameterValue, id, 1, 7, "x"};
    NotifyInfo kind{1, id, 0, 7, "x"};
    for (const NotifyInfo &n : {other, reserved, kind})
        c.Notify(n);
    EXPECT_EQ(c.value, -32768);
    EXPECT_EQ(c.valueText, "0dB");

    c.options = QvControlObject::OptFastUpdate;
    c.invalidations = 0;
    // The value is the one already held, so the new text alone causes the redraw.
    NotifyInfo text{NotifyInfo::ParameterValue, id, 0, -32768, "-3dB"};
    c.Notify(text);
    EXPECT_EQ(c.valueText, "-3dB");
    EXPECT_EQ(c.redraws, 1);

    // Local text keeps showing the label while the engine's text changes.
    c.options = QvControlObject::OptLocalText;
    c.SetLabel("Gain");
    // Cleared after SetLabel, so only what the record causes is counted.
    c.redraws = c.invalidations = 0;
    NotifyInfo again{NotifyInfo::ParameterValue, id, 0, -32768, "-6dB"};
    c.Notify(again);
    EXPECT_EQ(c.valueText, "-6dB");
    EXPECT_EQ(c.GetDisplayText(), "Gain");
    EXPECT_EQ(c.invalidations + c.redraws, 0);
    // ... unless String match paints from that text.
    c.options = QvControlObject::OptLocalText | QvControlObject::OptStringMatch;
    // The match ignores case: "on" against "ON" makes GetValue answer 32767, and a text that does
    // not match makes it 0. The stored -32768 plays no part.
    c.pressText = "ON";
    NotifyInfo on{NotifyInfo::ParameterValue, id, 0, -32768, "on"};
    c.Notify(on);
    EXPECT_GE(c.invalidations, 1);
    EXPECT_EQ(c.GetValue(), 32767);
    c.valueText = "off";
    EXPECT_EQ(c.GetValue(), 0);
}

// Meters and LEDs move several times a second: they paint on the spot, as a control marked for
// fast update does, rather than waiting for the window's next paint.
// A changed value paints at once with Fast screen update, whatever the style; otherwise it
// waits for the window's next paint, meters included.
TEST_F(Control, FastScreenUpdatePaintsAtOnce) {
    Shown();
    const uint32_t id = c.GetParameterId();
    struct Case {
        const char *style;
        uint16_t options;
        int redraws, invalidations;
    };
    const Case cases[] = {{"meter - level(tri-color)", QvControlObject::OptFastUpdate, 1, 0},
                          {"meter - level(tri-color)", 0, 0, 1},
                          {"led - normal", 0, 0, 1},
                          {"knob - normal", QvControlObject::OptFastUpdate, 1, 0},
                          {"knob - normal", 0, 0, 1}};
    int16_t v = 100;
    for (const Case &k : cases) {
        // The style is changed before the counts are cleared, so a repaint caused by that change
        // would not be counted.
        c.SetStyle(GetStyleById(GetStyleIdByName(k.style)));
        c.options = k.options;
        c.redraws = c.invalidations = 0;
        // Each case gets a new value, 101 to 105, and the control's own text back; with value and
        // text both unchanged there would be no repaint to count.
        c.Notify(NotifyInfo{NotifyInfo::ParameterValue, id, 0, ++v, c.valueText});
        EXPECT_EQ(c.redraws, k.redraws) << k.style << " " << k.options;
        EXPECT_EQ(c.invalidations, k.invalidations) << k.style << " " << k.options;
    }
}

TEST_F(Control, ValueTextAccessAndTyping) {
    c.options = QvControlObject::OptTypeable;
    Shown();
    ChangeStringInfo typed{ChangeStringInfo::ValueText, ChangeStringInfo::Commit, "12"};
    c.AccessText(typed);
    EXPECT_EQ(config.Take(), "text 40800507 12");
    EXPECT_EQ(c.valueText, "");  // shown when the engine answers
    // With control number 0 the commit is not sent, and the control keeps the text itself.
    c.controlNumber = 0;
    c.AccessText(typed);
    EXPECT_EQ(config.Take(), "");
    EXPECT_EQ(c.valueText, "12");
    c.controlNumber = 7;

    ChangeStringInfo set{ChangeStringInfo::ValueText, ChangeStringInfo::Set, "7.5"};
    c.AccessText(set);
    EXPECT_EQ(c.valueText, "7.5");
    ChangeStringInfo get{ChangeStringInfo::ValueText, ChangeStringInfo::Get, ""};
    c.AccessText(get);
    EXPECT_EQ(get.text, "7.5");
    c.options |= QvControlObject::OptLocalText;
    c.SetLabel("Mute");
    c.channel = 0, c.algId = 0;  // only a set-level parameter answers with its label
    c.AccessText(get);
    EXPECT_EQ(get.text, "Mute");
    // Local text is still on; an algorithm other than 0 is enough to bring the value text back.
    c.algId = 5;
    c.AccessText(get);
    EXPECT_EQ(get.text, "7.5");
    ChangeStringInfo label{ChangeStringInfo::Label, ChangeStringInfo::Get, ""};
    c.AccessText(label);
    EXPECT_EQ(label.text, "Mute");

    // The id is 40800507 again. The value is sent as its text, and as this is the only line in the
    // log, the Set and Get calls above wrote nothing.
    c.channel = 2;
    EXPECT_TRUE(c.Query(QuerySendValue));
    EXPECT_EQ(config.Take(), "text 40800507 7.5");
}

TEST_F(Control, Questions) {
    struct {
        uint16_t options;
        bool controllable, typeValue, hasValue;
    } cases[] = {
        {0, false, false, false},
        {QvControlObject::OptGesture, true, false, true},
        {QvControlObject::OptButton, true, false, true},
        {QvControlObject::OptTypeable, false, true, true},
        {QvControlObject::OptLocalText | QvControlObject::OptOpenAction, false, false, false},
    };
    for (auto &k : cases) {
        // The options are replaced whole for each row. Gesture or Button makes the control
        // controllable, Typeable lets a value be typed, and with any of the three it has a value;
        // local text with an open action gives none of these.
        c.options = k.options;
        EXPECT_EQ(c.Query(QueryIsControllable), k.controllable) << k.options;
        EXPECT_EQ(c.Query(QueryCanTypeValue), k.typeValue) << k.options;
        EXPECT_EQ(c.Query(QueryHasValue), k.hasValue) << k.options;
        EXPECT_EQ(c.Query(32), k.hasValue) << k.options;
        EXPECT_FALSE(c.Query(QuerySendValue));  // not registered
    }
    c.options = 0;
    EXPECT_FALSE(c.Query(QueryCanTypeText));
    c.options = QvControlObject::OptLocalText;
    EXPECT_TRUE(c.Query(QueryCanTypeText));
    EXPECT_TRUE(c.Query(QueryIsPaintable));
    EXPECT_FALSE(c.Query(QueryHasControlId));
    // A control id of 0 counts as having none.
    c.controlId = 4;
    EXPECT_TRUE(c.Query(QueryHasControlId));
    EXPECT_TRUE(c.HasFlaggedStyle() == false);
    c.SetStyle(GetStyleById(42));
    EXPECT_TRUE(c.HasFlaggedStyle());
}

TEST_F(Control, RegistrationAndOrphans) {
    info.setId = 9;  // handed down by a parent
    c.controlId = 11;
    // The set id in the registration info replaces the control's own 3, while the channel keeps
    // its 2.
    c.Register(info);
    EXPECT_EQ(c.setId, 9u);
    EXPECT_EQ(c.channel, 2u);
    const uint32_t id = c.GetParameterId();
    EXPECT_EQ(config.CountReferrers(IdVirtualSet, 9), 1);
    EXPECT_EQ(config.CountReferrers(IdAlgorithm, 5), 1);
    EXPECT_EQ(config.CountReferrers(IdParameter, id), 1);
    // The control owns its control id and is entered as a member; the set, algorithm and parameter
    // are ids it only refers to.
    EXPECT_EQ(config.FindMember(IdControl, 11), &c);

    // The query sets the mark as well as answering. The one below, asked once algorithm 5 has an
    // owner, clears it.
    EXPECT_TRUE(c.Query(QueryCheckOrphan));  // nothing owns algorithm 5
    EXPECT_TRUE(c.HasOrphanMark());
    TestOwner alg(IdAlgorithm, 5);
    config.AddMember(IdAlgorithm, 5, &alg);
    EXPECT_FALSE(c.Query(QueryCheckOrphanControl));
    EXPECT_FALSE(c.HasOrphanMark());
    // The owner is a local of this test and the table belongs to the fixture, so the entry must
    // not stay.
    config.RemoveMember(IdAlgorithm, 5, &alg);

    IdInfo move{IdInfo::ControlId, IdInfo::Set, 0, 12};
    // On a registered control this moves the table entry from 11 to 12 and reports the replaced
    // number in oldId.
    c.AccessId(move);
    EXPECT_EQ(move.oldId, 11u);
    EXPECT_EQ(config.FindMember(IdControl, 11), nullptr);
    EXPECT_EQ(config.FindMember(IdControl, 12), &c);

    c.Unregister();
    EXPECT_EQ(config.CountReferrers(IdParameter, id), 0);
    EXPECT_EQ(config.FindMember(IdControl, 12), nullptr);
    EXPECT_EQ(config.CountReferrers(IdAlgorithm, 5), 0);

    // Renumbering applies to an unregistered control's own fields only.
    c.ChangeId({IdAlgorithm, ChangeIdInfo::Referred, 5, 50});
    c.ChangeId({IdControl, ChangeIdInfo::Referred, 12, 99});  // not in this role
    // The control id follows an Owned change only: 12 becomes 13, not the 99 offered above.
    c.ChangeId({IdControl, ChangeIdInfo::Owned, 12, 13});
    c.ChangeId({IdVirtualSet, ChangeIdInfo::Referred, 9, 10});
    EXPECT_EQ(c.algId, 50u);
    EXPECT_EQ(c.controlId, 13u);
    EXPECT_EQ(c.setId, 10u);
    QvRegTable scratch;
    c.RegisterIds(scratch);
    EXPECT_EQ(scratch.FindMember(IdControl, 13), &c);
    EXPECT_FALSE(c.IsRegistered());
}

TEST_F(Control, ShowJoinsTheChangeGroupAndSendsOpenActionTexts) {
    c.controlNumber = 0;  // joins even so
    c.options = QvControlObject::OptOpenAction;
    c.pressText = "open", c.releaseText = "close";
    c.Register(info);
    c.Show();
    // The control joins the group before it sends its opening text. Hiding runs the other way
    // round: closing text first, then out of the group.
    EXPECT_EQ(config.Take(), "add 40800500; text 40800500 open");
    // Already shown, so it neither joins nor sends a second time.
    c.Show();
    EXPECT_EQ(config.Take(), "");
    c.Hide();
    EXPECT_EQ(config.Take(), "text 40800500 close; remove 40800500");
    c.Show();
    config.Take();
    c.Unregister();  // hides first
    EXPECT_EQ(config.Take(), "text 40800500 close; remove 40800500");
}

TEST_F(Control, RecordAndItsTextQuirk) {
    InitShortHandTable();
    // Restore makes the object from the class number in the record, so the class must be entered
    // before that.
    QvControlObject::InitClass();
    c.options = QvControlObject::OptButton;
    c.value = -3;
    c.valueText = "On";
    c.SetLabel("ignored");
    c.pressText = "p";
    c.repeatText = "rep";
    c.controlId = 0x21;
    c.setId = 0;
    const Bytes bytes = Save(c);
    EXPECT_EQ(c.GetLabel(), "On");  // saving carried the engine's text into the label
    std::unique_ptr<QvCollectable> o = Restore(bytes);
    auto *back = dynamic_cast<QvControlObject *>(o.get());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->valueText, "On");
    EXPECT_EQ(back->GetLabel(), "");
    EXPECT_EQ(back->value, -3);
    EXPECT_EQ(back->GetParameterId(), 0x00800507u);
    EXPECT_EQ(back->pressText, "p");
    EXPECT_EQ(back->releaseText, "");
    EXPECT_EQ(back->repeatText, "rep");
    EXPECT_EQ(back->controlId, 0x21u);
    // The tail of the record, after the pretty object's tags: 1005 1006 2002 2001 6008 [2011]
    // 6003 6005 2007.
    ByteWriter tail;
    // Value, options, control number 7, algorithm 5, value text, channel 2, press text, repeat
    // text and control id. The empty release text leaves no tag, and the final 0 ends the record.
    tail.I16(1005), tail.I16(-3);
    tail.I16(1006), tail.I16(QvControlObject::OptButton);
    tail.I16(2002), tail.U32(7);
    tail.I16(2001), tail.U32(5);
    tail.I16(6008), WriteString(tail, "On");
    tail.I16(2011), tail.U32(2);
    tail.I16(6003), WriteString(tail, "p");
    tail.I16(6005), WriteString(tail, "rep");
    tail.I16(2007), tail.U32(0x21);
    tail.I16(0);
    const Bytes want = tail.take();
    // Needed before the comparison: with a shorter record, end() minus the length of the tail
    // would point before the buffer.
    ASSERT_GT(bytes.size(), want.size());
    EXPECT_TRUE(std::equal(want.begin(), want.end(), bytes.end() - static_cast<long>(want.size())));

    // With Local text the label survives and the value text is only what 6008 says.
    c.options = QvControlObject::OptLocalText;
    c.SetLabel("Level");
    o = Restore(Save(c));
    // The object back pointed to went away when o was assigned, so the pointer must be fetched
    // anew.
    back = dynamic_cast<QvControlObject *>(o.get());
    EXPECT_EQ(back->GetLabel(), "Level");
    EXPECT_EQ(back->valueText, "On");
    EXPECT_EQ(back->pressText, "");  // no Button, Open action or String match: not written

    std::unique_ptr<QvObject> copy = c.Clone();
    auto *cc = dynamic_cast<QvControlObject *>(copy.get());
    EXPECT_EQ(cc->GetParameterId(), c.GetParameterId());
    EXPECT_EQ(cc->controlId, 0x21u);
    EXPECT_EQ(cc->travelX, 255);
    InitShortHandTable();
}

TEST_F(Control, PropertyPage) {
    c.options = QvControlObject::OptButton;
    c.pressText = "p";
    FieldEditor editor;
    c.TransferToDialog(editor);
    EXPECT_EQ(editor.hexes[IDC_PROP_SET_ID], 3u);
    EXPECT_EQ(editor.hexes[IDC_PROP_CONTROL_NUMBER], 7u);
    EXPECT_EQ(editor.checks[IDC_PROP_BUTTON], 1);
    EXPECT_EQ(editor.checks[IDC_PROP_GESTURE], 0);
    EXPECT_EQ(editor.texts[IDC_PROP_PRESS], "p");
    std::string name;
    c.GetPropertyDialogName(name);
    EXPECT_EQ(name, "CONTROL_PROPEDITDLG");

    editor.Clear();  // every field mixed: nothing changes
    c.TransferFromDialog(editor);
    EXPECT_EQ(c.GetParameterId(), 0x40800507u);
    EXPECT_EQ(c.options, QvControlObject::OptButton);
    EXPECT_EQ(c.pressText, "p");

    editor.hexes[IDC_PROP_ALG_ID] = 0x1A;
    // String match takes over from Button as an option that uses the texts, so the release text is
    // accepted.
    editor.checks[IDC_PROP_BUTTON] = 0;
    editor.checks[IDC_PROP_STRING_MATCH] = 1;
    editor.texts[IDC_PROP_RELEASE] = "r";
    c.TransferFromDialog(editor);
    EXPECT_EQ(c.algId, 0x1Au);
    EXPECT_EQ(c.options, QvControlObject::OptStringMatch);
    EXPECT_EQ(c.releaseText, "r");
    editor.checks[IDC_PROP_STRING_MATCH] = 0;
    // The editor still offers "r" for the release text, yet both texts end up empty.
    c.TransferFromDialog(editor);
    EXPECT_EQ(c.pressText, "");  // none of the three: the texts go
    EXPECT_EQ(c.releaseText, "");
}
