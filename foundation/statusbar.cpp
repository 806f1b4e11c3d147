#include "foundation/statusbar.h"

#include <cstdint>

#include "foundation/polltimer.h"
#include "foundation/settings.h"
#include "foundation/statusbar_testhooks.h"
#include "qv/edition.h"

namespace {

StatusSink *g_sink = nullptr;
int g_complement = -1;  // undecided
void *g_owners[kStatusPaneCount] = {};

// Per pane as the bar numbers them: the text it rests on, and the notice it shows over it.
// Every text written to a pane counts one on; an expiry that finds its count gone finds a
// later text there and leaves it. Its action is never removed: it ends itself at its one run.
struct PaneNotice {
    std::string resting;
    int32_t restingHighlight = 0;
    uintptr_t count = 0;
    bool showing = false;
};
PaneNotice g_notices[kStatusPaneCount];

int32_t BarPane(int32_t pane) { return IsStatusComplemented() ? ComplementedPane(pane) : pane; }

int32_t NoticeExpired(void *argument) {
    const auto word = reinterpret_cast<uintptr_t>(argument);
    PaneNotice &n = g_notices[word % kStatusPaneCount];
    if (n.showing && n.count == word / kStatusPaneCount) {
        n.showing = false;
        if (g_sink)
            g_sink->SetPaneText(static_cast<int32_t>(word % kStatusPaneCount), n.resting.c_str(), n.restingHighlight);
    }
    return 0;
}

bool InProgress(const char *text) {
    std::string t = text ? text : "";
    return t.size() >= 3 && t.compare(t.size() - 3, 3, "...") == 0;
}

}  // namespace

StatusPanes::StatusPanes() {
    panes_[kProgressPane].text = "Initializing...";
    panes_[kModePane].alignment = StatusAlignCentre;
    panes_[kUserPane].alignment = StatusAlignCentre;
    panes_[kLastPane].alignment = StatusAlignRight;
}

StatusRepaint StatusPanes::SetPaneText(int32_t pane, const char *text, int32_t highlight,
                                       const std::function<int32_t(const std::string &)> &measure, QvRect *dirty) {
    if (!IsPane(pane))
        return StatusRepaint::None;
    StatusPane &p = panes_[pane];
    if (!text) {
        if (p.width == 0)
            return StatusRepaint::None;
        p.text.clear();
        p.width = 0;
        Layout(barWidth_, barHeight_);
        return StatusRepaint::Whole;
    }
    if (p.text == text && p.highlight == highlight)
        return StatusRepaint::None;
    p.text = text;
    p.highlight = highlight;
    int32_t needed = measure(p.text) + 10;
    if (p.width < needed) {
        p.width = needed;
        Layout(barWidth_, barHeight_);
        return StatusRepaint::Whole;
    }
    if (dirty)
        *dirty = p.rect.Inflate(-3, -3);
    return StatusRepaint::Pane;
}

bool StatusPanes::Remeasure(const std::function<int32_t(const std::string &)> &measure) {
    bool grew = false;
    // Pane 14's width is what the layout leaves it, and an empty pane keeps its width.
    for (int i = 0; i < kStatusPaneCount - 1; ++i) {
        StatusPane &p = panes_[i];
        if (p.width == 0 || p.text.empty())
            continue;
        int32_t needed = measure(p.text) + 10;
        if (p.width < needed) {
            p.width = needed;
            grew = true;
        }
    }
    if (grew)
        Layout(barWidth_, barHeight_);
    return grew;
}

void StatusPanes::Layout(int32_t barWidth, int32_t barHeight) {
    barWidth_ = barWidth;
    barHeight_ = barHeight;
    int32_t x = 0;
    for (auto &p : panes_) {
        p.rect = {x, 0, x + p.width, barHeight};
        x += p.width;
    }
    StatusPane &last = panes_[kLastPane];
    last.rect.right = barWidth;
    last.width = barWidth - panes_[kLastPane - 1].rect.right;
}

void SetStatusSink(StatusSink *sink) { g_sink = sink; }
StatusSink *GetStatusSink() { return g_sink; }

bool IsStatusComplemented() {
    if (g_complement < 0)
        g_complement = (GetEdition() != EditionFull || IsDevelopMode()) ? 1 : 0;
    return g_complement == 1;
}

void ResetStatusComplementForTest() { g_complement = -1; }

void SetStatusText(int32_t pane, const char *text, int32_t highlight) {
    pane = BarPane(pane);
    if (StatusPanes::IsPane(pane)) {
        PaneNotice &n = g_notices[pane];
        n.count = (n.count + 1) % (UINTPTR_MAX / kStatusPaneCount);
        n.showing = false;
        if (!InProgress(text)) {
            n.resting = text ? text : "";
            n.restingHighlight = highlight;
        }
    }
    if (g_sink)
        g_sink->SetPaneText(pane, text, highlight);
}

void SetStatusNotice(int32_t pane, const char *text) {
    pane = BarPane(pane);
    if (!StatusPanes::IsPane(pane))
        return;
    PaneNotice &n = g_notices[pane];
    // The count kept small enough to share the word with the pane.
    n.count = (n.count + 1) % (UINTPTR_MAX / kStatusPaneCount);
    // Taken back only while the poll timer runs (from "Ready" on): with none, nothing would.
    n.showing = GetPollTimerState().running;
    const uintptr_t word = n.count * kStatusPaneCount + static_cast<uintptr_t>(pane);
    if (n.showing)
        AddTimerAction(NoticeExpired, reinterpret_cast<void *>(word), kStatusNoticeMs, 0);
    if (g_sink)
        g_sink->SetPaneText(pane, text, 0);
}

void SetStatusPaneOwner(int32_t pane, void *owner) {
    if (StatusPanes::IsPane(pane))
        g_owners[pane] = owner;
}

void *GetStatusPaneOwner(int32_t pane) { return StatusPanes::IsPane(pane) ? g_owners[pane] : nullptr; }
