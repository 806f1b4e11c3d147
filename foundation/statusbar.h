// The main window's status bar: 15 panes (0-14) of one short text each, black or red.
//
// Everything writes it through SetStatusText. In the cinema edition, and with the develop
// flag, a pane number n is used as -1-n, so only texts sent to complemented numbers show;
// numbers outside 0-14 are ignored. StatusPanes holds the panes and decides what must be
// repainted; the window (QvStatusBar, Windows build) measures, paints and shows them.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "ui/gfx/geometry.h"

constexpr int kStatusPaneCount = 15;

// What each pane shows; the bar itself knows only their numbers. The updating, links and
// modified panes belong to the active configuration or the terminal window (SetStatusPaneOwner).
constexpr int32_t kUpdatingPane = 0;       // "Updating..." in red while the poll reads values
constexpr int32_t kProgressPane = 1;       // steps, progress and command outcomes
constexpr int32_t kModePane = 2;           // the editor mode
constexpr int32_t kUserPane = 3;           // the current user
constexpr int32_t kObjectPane = 4;         // the object under the cursor
constexpr int32_t kLinksPane = 5;          // the link states of the active configuration
constexpr int32_t kPrimaryLinkPane = 6;    // the primary server link, " Dead" when it died
constexpr int32_t kSecondaryLinkPane = 7;  // the secondary server link
constexpr int32_t kModifiedPane = 12;      // "Modified"
constexpr int32_t kObjectIdPane = 13;      // the parameter id of the object under the cursor
constexpr int32_t kLastPane = kStatusPaneCount - 1;  // right-aligned, takes the rest of the bar

// The numbers the cinema edition writes, complemented (see SetStatusText): its commands show
// in pane 0, its connection state in pane 1, the object under the cursor in pane 2.
constexpr int32_t ComplementedPane(int32_t pane) { return -1 - pane; }
constexpr int32_t kCinemaCommandPane = ComplementedPane(kUpdatingPane);
constexpr int32_t kCinemaConnectionPane = ComplementedPane(kProgressPane);
constexpr int32_t kCinemaObjectPane = ComplementedPane(kModePane);

enum StatusAlign : int32_t { StatusAlignLeft = 0, StatusAlignCentre = 1, StatusAlignRight = 2 };

struct StatusPane {
    std::string text;
    int32_t width = 0;  // 0: collapsed
    QvRect rect;
    int32_t alignment = StatusAlignLeft;
    int32_t highlight = 0;  // 1: red
};

// What a change asks the window to repaint.
enum class StatusRepaint { None, Pane, Whole };

class StatusPanes {
public:
    StatusPanes();

    // `measure` gives a text's width in pixels. On StatusRepaint::Pane, `*dirty` is the
    // pane's rectangle shrunk by 3 pixels; on Whole the panes were laid out again.
    StatusRepaint SetPaneText(int32_t pane, const char *text, int32_t highlight,
                              const std::function<int32_t(const std::string &)> &measure, QvRect *dirty);
    // Measures every pane's text again (a text set before the bar could measure it got only
    // the margin) and widens the panes that need it; true when one grew.
    bool Remeasure(const std::function<int32_t(const std::string &)> &measure);
    // Panes side by side from x = 0; pane 14 takes the rest of the bar.
    void Layout(int32_t barWidth, int32_t barHeight);
    const StatusPane &Pane(int32_t pane) const { return panes_[pane]; }
    static bool IsPane(int32_t pane) { return pane >= 0 && pane < kStatusPaneCount; }

private:
    StatusPane panes_[kStatusPaneCount];
    int32_t barWidth_ = 0, barHeight_ = 0;
};

// What SetStatusText writes to: the status bar while it exists.
class StatusSink {
public:
    virtual ~StatusSink() = default;
    virtual void SetPaneText(int32_t pane, const char *text, int32_t highlight) = 0;
};
void SetStatusSink(StatusSink *sink);
StatusSink *GetStatusSink();

// Nothing while no bar exists.
void SetStatusText(int32_t pane, const char *text, int32_t highlight = 0);
// The outcome of a command ("Cut", "Insufficient Privilege"), shown as SetStatusText shows it
// and taken back after kStatusNoticeMs on the poll timer: the pane then shows again the text it
// rested on, the last text written with SetStatusText that was not a step in progress (one
// ending in "..."). A text written to the pane meanwhile stays. While the poll timer is stopped
// (before start-up's "Ready", while closing) a notice stays as a text does.
constexpr uint32_t kStatusNoticeMs = 4000;
void SetStatusNotice(int32_t pane, const char *text);
// Decided at the first SetStatusText and kept.
bool IsStatusComplemented();

void SetStatusPaneOwner(int32_t pane, void *owner);
void *GetStatusPaneOwner(int32_t pane);
