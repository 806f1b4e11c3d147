// The status panes: what a text change repaints, how panes grow, collapse and line up,
// and which pane numbers reach the bar.
#include <gtest/gtest.h>

#include <vector>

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

StatusRepaint Set(StatusPanes &p, int pane, const char *text, int hl = 0, QvRect *dirty = nullptr) {
    return p.SetPaneText(pane, text, hl, Measure, dirty);
}

TEST(StatusPanes, InitialState) {
    StatusPanes p;
    EXPECT_EQ(p.Pane(1).text, "Initializing...");
    for (int i = 0; i < kStatusPaneCount; ++i) {
        EXPECT_EQ(p.Pane(i).width, 0) << i;
        EXPECT_EQ(p.Pane(i).highlight, 0) << i;
        int align = (i == 2 || i == 3) ? StatusAlignCentre : i == 14 ? StatusAlignRight : StatusAlignLeft;
        EXPECT_EQ(p.Pane(i).alignment, align) << i;
    }
    // The first "Initializing..." is already stored: nothing changes, pane 1 stays collapsed.
    EXPECT_EQ(Set(p, 1, "Initializing..."), StatusRepaint::None);
    EXPECT_EQ(p.Pane(1).width, 0);
}

TEST(StatusPanes, RepaintOnlyWhatChanged) {
    StatusPanes p;
    p.Layout(800, 20);
    EXPECT_EQ(Set(p, 1, "Ready"), StatusRepaint::Whole);  // grows: 5*7 + 10
    EXPECT_EQ(p.Pane(1).width, 45);
    EXPECT_EQ(Set(p, 1, "Ready"), StatusRepaint::None);
    QvRect dirty;
    EXPECT_EQ(Set(p, 1, "Ready", 1, &dirty), StatusRepaint::Pane);
    EXPECT_EQ(dirty, p.Pane(1).rect.Inflate(-3, -3));
    EXPECT_EQ(p.Pane(1).highlight, 1);
    // Shorter text keeps the width.
    EXPECT_EQ(Set(p, 1, "Go", 1), StatusRepaint::Pane);
    EXPECT_EQ(p.Pane(1).width, 45);
    EXPECT_EQ(Set(p, 1, "A much longer text"), StatusRepaint::Whole);
    EXPECT_EQ(p.Pane(1).width, 18 * 7 + 10);
}

TEST(StatusPanes, LayoutCollapseAndLastPaneStretch) {
    StatusPanes p;
    p.Layout(600, 20);
    Set(p, 1, "abc");   // 31
    Set(p, 2, "abcd");  // 38
    Set(p, 5, "a");     // 17
    EXPECT_EQ(p.Pane(1).rect, (QvRect{0, 0, 31, 20}));
    EXPECT_EQ(p.Pane(2).rect, (QvRect{31, 0, 69, 20}));
    EXPECT_EQ(p.Pane(5).rect, (QvRect{69, 0, 86, 20}));
    EXPECT_EQ(p.Pane(14).rect, (QvRect{86, 0, 600, 20}));
    EXPECT_EQ(p.Pane(14).width, 600 - 86);

    EXPECT_EQ(Set(p, 1, nullptr), StatusRepaint::Whole);
    EXPECT_EQ(p.Pane(1).width, 0);
    EXPECT_EQ(p.Pane(1).text, "");
    EXPECT_EQ(p.Pane(2).rect.left, 0);  // panes 2..14 shift left
    EXPECT_EQ(p.Pane(5).rect, (QvRect{38, 0, 55, 20}));
    EXPECT_EQ(Set(p, 1, nullptr), StatusRepaint::None);  // already collapsed
}

TEST(StatusPanes, OutOfRangePanesAreIgnored) {
    StatusPanes p;
    for (int pane : {-1, 15, -16, 1000})
        EXPECT_EQ(Set(p, pane, "x"), StatusRepaint::None) << pane;
    SetStatusPaneOwner(15, &p);
    EXPECT_EQ(GetStatusPaneOwner(15), nullptr);
    SetStatusPaneOwner(5, &p);
    EXPECT_EQ(GetStatusPaneOwner(5), &p);
    SetStatusPaneOwner(5, nullptr);
}

struct RecordingSink : StatusSink {
    std::vector<int> panes;
    void SetPaneText(int32_t pane, const char *, int32_t) override { panes.push_back(pane); }
};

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
        ResetFoundationSettings();
        RecordingSink sink;
        SetStatusText(0, "before the bar");  // no bar: nothing, but the switch is decided
        SetStatusSink(&sink);
        for (int n : c.sent)
            SetStatusText(n, "t");
        SetStatusSink(nullptr);
        EXPECT_EQ(sink.panes, c.reached) << "edition " << c.edition << " develop " << c.develop;
        // Decided once: a later change of the flag does not count.
        WriteSharedIniString("Orvel", "DevelopSolvantic", "True");
        ResetDevelopModeForTest();
        EXPECT_EQ(IsStatusComplemented(), c.edition != EditionFull || c.develop[0] == 'T');
    }
    WriteSharedIniString("Orvel", "DevelopSolvantic", "");
    ResetDevelopModeForTest();
    ResetEditionForTest();
    ResetStatusComplementForTest();
}

}  // namespace
