// The status panes: what a text change repaints, how panes grow, collapse and line up,
// and which pane numbers reach the bar.
#include <gtest/gtest.h>

#include <vector>

#include "foundation/polltimer.h"
#include "foundation/polltimer_testhooks.h"
#include "foundation/settings.h"
#include "foundation/settings_testhooks.h"
#include "foundation/statusbar.h"
#include "foundation/statusbar_testhooks.h"
#include "qv/edition.h"
#include "qv/edition_testhooks.h"
#include "qv/profile.h"
#include "tests/support/settingsreset.h"

namespace {

// Every character 7 pixels wide.
int32_t Measure(const std::string &s) { return static_cast<int32_t>(s.size()) * 7; }

// Widths in these tests follow from Measure: 7 pixels a character, and a pane adds 10 for its
// margins, so "abc" needs 3 * 7 + 10 = 31. The changed rectangle comes back through dirty, which
// callers may leave null.
StatusRepaint Set(StatusPanes &p, int pane, const char *text, int hl = 0, QvRect *dirty = nullptr) {
    return p.SetPaneText(pane, text, hl, Measure, dirty);
}

TEST(StatusPanes, InitialState) {
    StatusPanes p;
    EXPECT_EQ(p.Pane(kProgressPane).text, "Initializing...");
    for (int i = 0; i < kStatusPaneCount; ++i) {
        EXPECT_EQ(p.Pane(i).width, 0) << i;
        EXPECT_EQ(p.Pane(i).highlight, 0) << i;
        int align = (i == kModePane || i == kUserPane) ? StatusAlignCentre
                    : i == kLastPane                     ? StatusAlignRight
                                                         : StatusAlignLeft;
        EXPECT_EQ(p.Pane(i).alignment, align) << i;
    }
    // The first "Initializing..." is already stored: nothing changes, pane 1 stays collapsed.
    EXPECT_EQ(Set(p, kProgressPane, "Initializing..."), StatusRepaint::None);
    EXPECT_EQ(p.Pane(kProgressPane).width, 0);
}

TEST(StatusPanes, RepaintOnlyWhatChanged) {
    StatusPanes p;
    // A size is given first so that the pane rectangles compared below are real ones. Pane 1 then
    // spans {0, 0, 45, 20} once "Ready" is in it.
    p.Layout(800, 20);
    EXPECT_EQ(Set(p, kProgressPane, "Ready"), StatusRepaint::Whole);  // grows: 5*7 + 10
    EXPECT_EQ(p.Pane(kProgressPane).width, 45);
    EXPECT_EQ(Set(p, kProgressPane, "Ready"), StatusRepaint::None);
    QvRect dirty;
    // A new highlight counts as a change even with equal text. The width stays, so no neighbour
    // moves and the pane alone needs painting.
    EXPECT_EQ(Set(p, kProgressPane, "Ready", 1, &dirty), StatusRepaint::Pane);
    // The dirty area leaves out 3 pixels on each side: {0, 0, 45, 20} becomes {3, 3, 42, 17}.
    EXPECT_EQ(dirty, p.Pane(kProgressPane).rect.Inflate(-3, -3));
    EXPECT_EQ(p.Pane(kProgressPane).highlight, 1);
    // Shorter text keeps the width.
    EXPECT_EQ(Set(p, kProgressPane, "Go", 1), StatusRepaint::Pane);
    EXPECT_EQ(p.Pane(kProgressPane).width, 45);
    // 18 characters need 136 pixels where the pane has 45. The panes after it move, so the whole
    // bar is repainted, not just this pane.
    EXPECT_EQ(Set(p, kProgressPane, "A much longer text"), StatusRepaint::Whole);
    EXPECT_EQ(p.Pane(kProgressPane).width, 18 * 7 + 10);
}

TEST(StatusPanes, LayoutCollapseAndLastPaneStretch) {
    StatusPanes p;
    p.Layout(600, 20);
    Set(p, kProgressPane, "abc");  // 31
    Set(p, kModePane, "abcd");     // 38
    Set(p, kLinksPane, "a");       // 17
    EXPECT_EQ(p.Pane(kProgressPane).rect, (QvRect{0, 0, 31, 20}));
    EXPECT_EQ(p.Pane(kModePane).rect, (QvRect{31, 0, 69, 20}));
    EXPECT_EQ(p.Pane(kLinksPane).rect, (QvRect{69, 0, 86, 20}));
    // The last pane has no text here and still gets a width: it takes what the others leave, from
    // 31 + 38 + 17 = 86 to the bar's right edge at 600.
    EXPECT_EQ(p.Pane(kLastPane).rect, (QvRect{86, 0, 600, 20}));
    EXPECT_EQ(p.Pane(kLastPane).width, 600 - 86);

    // A null text gives up the pane's width, where a shorter text would keep it. That moves the
    // panes after it, hence the whole repaint.
    EXPECT_EQ(Set(p, kProgressPane, nullptr), StatusRepaint::Whole);
    EXPECT_EQ(p.Pane(kProgressPane).width, 0);
    EXPECT_EQ(p.Pane(kProgressPane).text, "");
    EXPECT_EQ(p.Pane(kModePane).rect.left, 0);  // panes 2..14 shift left
    // The links pane moves left by the 31 pixels given up, from 69 to 38, and keeps its own width
    // of 17.
    EXPECT_EQ(p.Pane(kLinksPane).rect, (QvRect{38, 0, 55, 20}));
    EXPECT_EQ(Set(p, kProgressPane, nullptr), StatusRepaint::None);  // already collapsed
}

TEST(StatusPanes, OutOfRangePanesAreIgnored) {
    StatusPanes p;
    // -1 and 15 lie just outside the valid panes 0 to 14; the other two lie far outside.
    for (int pane : {-1, 15, -16, 1000})
        EXPECT_EQ(Set(p, pane, "x"), StatusRepaint::None) << pane;
    SetStatusPaneOwner(15, &p);
    EXPECT_EQ(GetStatusPaneOwner(15), nullptr);
    SetStatusPaneOwner(kLinksPane, &p);
    EXPECT_EQ(GetStatusPaneOwner(kLinksPane), &p);
    // Owners are kept outside the StatusPanes object, so this entry would still point at p after
    // the test ends.
    SetStatusPaneOwner(kLinksPane, nullptr);
}

// Notes each pane number exactly as it arrives, with no range check, so that numbers such as -2
// and 15 can be compared too.
struct RecordingSink : StatusSink {
    std::vector<int> panes;
    void SetPaneText(int32_t pane, const char *, int32_t) override { panes.push_back(pane); }
};

// With the switch on, a pane number n reaches the sink as its bitwise complement, -n - 1: 1
// arrives as -2, -2 as 1 and -3 as 2. With it off, numbers pass unchanged, 15 included, since the
// range is not checked on this path.
TEST(StatusText, ComplementSwitchByEditionAndDevelopFlag) {
    struct {
        Edition edition;
        const char *develop;
        std::vector<int> sent, reached;
    } cases[] = {
        {EditionFull, "False", {1, -2, 15}, {1, -2, 15}},
        {EditionCinema, "False", {1, -2, -3}, {-2, 1, 2}},
        {EditionFull, "True", {1, -2}, {-2, 1}},
    };
    for (auto &c : cases) {
        ResetEditionForTest(c.edition);
        WriteSharedIniString("Orvel", "DevelopSolvantic", c.develop);
        // The reset comes after the flag is written and before the first text, because that text
        // decides the switch for the rest of the case.
        ResetFoundationSettings();
        RecordingSink sink;
        SetStatusText(kUpdatingPane, "before the bar");  // no bar: nothing, but the switch is decided
        SetStatusSink(&sink);
        for (int n : c.sent)
            SetStatusText(n, "t");
        // The sink is a local of this loop pass, so it is detached before it goes away.
        SetStatusSink(nullptr);
        EXPECT_EQ(sink.panes, c.reached) << "edition " << c.edition << " develop " << c.develop;
        // Decided once: a later change of the flag does not count.
        WriteSharedIniString("Orvel", "DevelopSolvantic", "True");
        // This forgets the develop flag but not the decision drawn from it. In the first case the
        // flag now reads "True" and the pane numbers still go out unchanged.
        ResetDevelopModeForTest();
        EXPECT_EQ(IsStatusComplemented(), c.edition != EditionFull || c.develop[0] == 'T');
    }
    // The flag, the edition and the decided switch outlive this test, so they are put back for the
    // tests that follow.
    WriteSharedIniString("Orvel", "DevelopSolvantic", "");
    ResetDevelopModeForTest();
    ResetEditionForTest();
    ResetStatusComplementForTest();
}

// A notice goes after its time and the pane shows what it rested on: not a step in progress,
// and not over a text written meanwhile.
struct Clock : PollTimerBackend {
    uint32_t now = 5000;
    // No real timer is started. Ticks come from the test's own PollTimerTick calls, and time moves
    // when a step adds to now.
    uintptr_t StartTimer(uint32_t) override { return 1; }
    void KillTimer(uintptr_t) override {}
    uint32_t TickCount() override { return now; }
};

struct TextSink : StatusSink {
    std::string shown[kStatusPaneCount];
    void SetPaneText(int32_t pane, const char *text, int32_t) override {
        // The pane number indexes the array, so one outside it must be dropped. A null text is
        // kept as an empty one, since a std::string cannot be built from null.
        if (StatusPanes::IsPane(pane))
            shown[pane] = text ? text : "";
    }
};

// In the case with two notices, the clock stands 500 ms past the first one's time when "Pasted" is
// checked (-1000, then +1500). It still shows, because its time runs from its own start; a further
// kStatusNoticeMs brings back "Ready".
TEST(StatusText, ANoticeGivesWayToTheTextThePaneRestedOn) {
    // Each step: a plain text (T), a notice (N) or time passing (W, in ms); then pane 1's text.
    struct Step {
        char kind;
        const char *text;
        uint32_t ms;
        const char *want;
    };
    struct {
        const char *what;
        std::vector<Step> steps;
        bool timerRuns = true;
    } cases[] = {
        {"back to the resting text",
         {{'T', "Ready", 0, "Ready"}, {'N', "Cut", 0, "Cut"}, {'W', "", kStatusNoticeMs - 100, "Cut"},
          {'W', "", 200, "Ready"}}},
        {"a step in progress is not rested on",
         {{'T', "Ready", 0, "Ready"}, {'T', "Cutting...", 0, "Cutting..."}, {'N', "Cut", 0, "Cut"},
          {'W', "", kStatusNoticeMs + 100, "Ready"}}},
        {"a text written over the notice stays",
         {{'T', "Ready", 0, "Ready"}, {'N', "Insufficient Privilege", 0, "Insufficient Privilege"},
          {'T', "Loading Views...", 0, "Loading Views..."}, {'W', "", kStatusNoticeMs + 100, "Loading Views..."}}},
        {"a second notice has its own time",
         {{'T', "Ready", 0, "Ready"}, {'N', "Copied", 0, "Copied"}, {'W', "", kStatusNoticeMs - 1000, "Copied"},
          {'N', "Pasted", 0, "Pasted"}, {'W', "", 1500, "Pasted"}, {'W', "", kStatusNoticeMs, "Ready"}}},
        {"with the poll timer stopped a notice stays as a text does",
         {{'T', "Ready", 0, "Ready"}, {'N', "Cut", 0, "Cut"}, {'W', "", kStatusNoticeMs + 100, "Cut"}},
         false},
    };
    for (auto &c : cases) {
        ResetEditionForTest(EditionFull);
        // The switch has to be decided anew for the full edition. Were it still on, pane 1 would
        // arrive as -2, TextSink would drop it and the shown text would stay empty.
        ResetStatusComplementForTest();
        ResetPollTimerForTest();
        Clock clock;
        SetPollTimerBackend(&clock);
        if (c.timerRuns)
            StartPollTimer();
        TextSink sink;
        SetStatusSink(&sink);
        for (size_t i = 0; i < c.steps.size(); ++i) {
            const Step &s = c.steps[i];
            if (s.kind == 'T')
                SetStatusText(kProgressPane, s.text);
            else if (s.kind == 'N')
                SetStatusNotice(kProgressPane, s.text);
            // Time moves before the tick, so the tick already sees the new time. Steps that write
            // a text add 0 ms, which also checks that a tick at the same moment does not take a
            // fresh notice away.
            clock.now += s.ms;
            PollTimerTick();
            EXPECT_EQ(sink.shown[kProgressPane], s.want) << c.what << ", step " << i;
        }
        // Sink and clock are locals of this pass. Both are detached here, the timer being reset
        // before its backend is taken away.
        SetStatusSink(nullptr);
        ResetPollTimerForTest();
        SetPollTimerBackend(nullptr);
    }
    ResetEditionForTest();
    ResetStatusComplementForTest();
}

}  // namespace
