// Wire mode: a press on nodes or blocks with nodes, dragged towards other nodes, joins them with
// wires. The drag's direction picks which start nodes take part (audio or control, inputs or
// outputs); the node under the pointer and those lined up with it are the targets. The release
// makes one wire per pair and one undo step "wiring".
#pragma once
#include <cstdint>
#include <vector>

#include "shell/editor/modes.h"

// One rubber-band line, view coordinates.
struct CollLine {
    int32_t fromX = 0, fromY = 0, toX = 0, toY = 0;
};

// The rectangle of the band search and the nodes met in it.
struct NodeSearchData {
    QvRect rect;
    ObjectList nodes;
};

// The state of one wiring, from the press to the release or cancel.
class WireModeData : public QvModeRecord {
public:
    // wiringfrom: which start nodes take part.
    enum : int32_t {
        uncommitted = 0,
        FromAudioSinks = 1,      // dragged left
        FromControlSinks = 2,    // up
        FromAudioSources = 3,    // right
        FromControlSources = 4,  // down
    };
    // Past this distance along either axis the direction is chosen.
    static constexpr int32_t kCommitDistance = 24;
    // How far beside a target the lined-up nodes may stand.
    static constexpr int32_t kBandSlack = 24;

    WireModeData(int32_t x, int32_t y, ObjectList sources);

    // Chooses wiringfrom from the drag and keeps the start nodes of that class, sorted. False
    // when no start node is of any class: the wiring then cannot go on.
    bool CommitDirection(int32_t x, int32_t y);
    // Drops the targets that cannot take a wire from the committed class.
    void FilterTargets();
    void SortSources() { SortNodeList(sourcelist); }
    void SortTargets() { SortNodeList(targets); }
    // Rows first for the audio directions, columns first for the control ones.
    void SortNodeList(ObjectList &list) const;
    bool IsAudioDirection() const { return wiringfrom == FromAudioSinks || wiringfrom == FromAudioSources; }

    bool drawn = false;
    int32_t startX, startY;
    int32_t wiringfrom = uncommitted;
    ObjectList sourcelist;
    std::vector<CollLine> lines;
    ObjectList targets;
    bool singleTarget = false;
};

class WireModeHandler : public ModeHandlerBase {
public:
    void Press(QvView &view, int32_t x, int32_t y) override { WireBegin(view, x, y); }
    void Drag(QvView &view, int32_t x, int32_t y) override { WireMove(view, x, y); }
    void Release(QvView &view, int32_t x, int32_t y) override { WireEnd(view, x, y); }
    void DoubleClick(QvView &view, int32_t x, int32_t y) override { WireDoubleClick(view, x, y); }
    void Cancel(QvView &view) override { WireCancel(view); }
    void DrawFeedback(QvView &view, QvDC &dc) override { DrawWireFeedback(view, &dc); }

    static void WireBegin(QvView &view, int32_t x, int32_t y);
    static void WireMove(QvView &view, int32_t x, int32_t y);
    static void WireEnd(QvView &view, int32_t x, int32_t y);
    static void WireCancel(QvView &view);
    static void WireDoubleClick(QvView &view, int32_t x, int32_t y);
    // Null dc: the window's own context, and the lines go on or off the screen.
    static void DrawWireFeedback(QvView &view, QvDC *dc);
    static void FindWireTargets(QvView &view, int32_t x, int32_t y);
    // The wiring in progress in the view, if any.
    static WireModeData *GetWireData(QvView &view);
};

// Whether the right mouse button is held now (with Shift, it wires every input to one output).
bool IsRightButtonDown();
