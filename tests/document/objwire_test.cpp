// Wires: the record, the orthogonal routes, hit tests, showing between real nodes, the orphan
// test, the pens, end-node moves and the trace step.
#include <gtest/gtest.h>

#include <climits>

#include "document/docsettings.h"
#include "document/objwire.h"
#include "document/view.h"
#include "foundation/palette.h"
#include "tests/document/nodefixture.h"
#include "tests/document/recordbytes.h"
#include "tests/document/viewfixture.h"
#include "ui/gfx/recdc.h"

namespace {

using Points = std::vector<QvPoint>;

// RoutePoints is static and needs no wire. Only the first count entries belong to the route, so
// the copy stops there and the tests compare exact lengths.
Points Route(QvPoint s, QvPoint e, bool control) {
    QvWireObject::OrthoParms path;
    QvWireObject::RoutePoints(s, e, control, path);
    return Points(path.points, path.points + path.count);
}

std::string Text(const Points &points) {
    std::string s;
    for (QvPoint p : points)
        s += "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")";
    return s;
}

TEST(WireRecord, TheTwentyTwoBytesOfAWireAndItsColour) {
    // Version 1, class 40, layer 0, start 5 under tag 2004, end 9 under tag 2005 and the closing
    // zero word: 4 + 4 + 6 + 6 + 2 = 22 bytes. The default colour is not written.
    const Bytes bytes = {0x01, 0x00, 0x28, 0x00, 0xE9, 0x03, 0x00, 0x00, 0xD4, 0x07, 0x05,
                         0x00, 0x00, 0x00, 0xD5, 0x07, 0x09, 0x00, 0x00, 0x00, 0x00, 0x00};
    QvWireObject wire(5, 9);
    EXPECT_EQ(Save(wire), bytes);
    QvCollectable::RegisterClass(QvWireObject::kShortHand, NewWireObject, nullptr);
    auto back = Restore(bytes);
    auto *read = dynamic_cast<QvWireObject *>(back.get());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetStartId(), 5u);
    EXPECT_EQ(read->GetEndId(), 9u);
    EXPECT_EQ(read->GetColor(), QvWireObject::kDefaultColor);

    wire.SetColor(0x020000FF);
    Bytes red = bytes;
    // The colour is a four-byte value, low byte first, so 0x020000FF is FF 00 00 02. It goes
    // before the closing zero word.
    red.insert(red.end() - 2, {0x88, 0x13, 0xFF, 0x00, 0x00, 0x02});  // 5000 red
    EXPECT_EQ(Save(wire), red);
    EXPECT_EQ(dynamic_cast<QvWireObject &>(*Restore(red)).GetColor(), 0x020000FFu);
    wire.SetColor(kQvWhite);  // white is the default ink
    EXPECT_EQ(wire.GetColor(), QvWireObject::kDefaultColor);
    EXPECT_EQ(Save(wire), bytes);
    // The class table outlives this test, so the registrations that other tests count on are made
    // again.
    RegisterTestClasses();
}

// Legs alternate between horizontal and vertical. Audio wires leave and arrive horizontally,
// control wires vertically. A forward wire with both ends on one line takes 2 points, any other
// forward wire 4 and a backward one 6.
TEST(WireRoute, EveryRowOfTheTable) {
    const struct {
        const char *row;
        QvPoint s, e;
        bool control;
        const char *points;
    } cases[] = {
        {"audio forward down", {100, 50}, {300, 150}, false, "(100,50)(258,50)(258,150)(300,150)"},
        {"audio forward up", {100, 150}, {300, 50}, false, "(100,150)(190,150)(190,50)(300,50)"},
        {"audio forward level", {0, 5}, {10, 5}, false, "(0,5)(10,5)"},
        {"audio back far below", {300, 0}, {100, 200}, false, "(300,0)(366,0)(366,100)(87,100)(87,200)(100,200)"},
        {"audio back far above", {300, 200}, {100, 0}, false, "(300,200)(313,200)(313,100)(34,100)(34,0)(100,0)"},
        {"audio back near", {300, 50}, {100, 100}, false, "(300,50)(342,50)(342,207)(36,207)(36,100)(100,100)"},
        {"audio back level", {100, 40}, {100, 40}, false, "(100,40)(148,40)(148,147)(52,147)(52,40)(100,40)"},
        {"control forward right", {50, 100}, {150, 300}, true, "(50,100)(50,258)(150,258)(150,300)"},
        {"control forward left", {150, 100}, {50, 300}, true, "(150,100)(150,190)(50,190)(50,300)"},
        {"control forward straight", {5, 0}, {5, 10}, true, "(5,0)(5,10)"},
        // Both far rows take the start-side jog at each end.
        {"control back far right", {0, 300}, {200, 100}, true, "(0,300)(0,309)(100,309)(100,38)(200,38)(200,100)"},
        {"control back far left", {200, 300}, {0, 100}, true, "(200,300)(200,313)(100,313)(100,34)(0,34)(0,100)"},
        {"control back near", {50, 300}, {100, 100}, true, "(50,300)(50,342)(207,342)(207,36)(100,36)(100,100)"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Text(Route(c.s, c.e, c.control)), c.points) << c.row;
}

TEST(WireRoute, ParallelWiresJogSixApartAndKeepClearOfTheEnds) {
    // The same wire 12 lower bends 6 further left, at 252 instead of 258, so the vertical legs of
    // stacked wires don't run on top of each other.
    EXPECT_EQ(Route({100, 50}, {300, 150}, false)[1].x - Route({100, 62}, {300, 162}, false)[1].x, 6);
    EXPECT_EQ(QvWireObject::JogNearStart(0, 400, 0), 18);  // at most 18 from the start
    EXPECT_EQ(QvWireObject::JogNearEnd(0, 400, 0), 382);
    EXPECT_EQ(QvWireObject::JogNearStart(0, 8, 1000), 1);  // a short span: k is 1, no spread
    EXPECT_EQ(QvWireObject::JogNearStart(100, 300, -50), 118 - 24);  // a negative spread stays negative
}

TEST(WireHitTest, StraightDiagonalAndRoutedWires) {
    // The end points as the nodes would report them.
    struct Case {
        QvPoint s, e;
        QvPoint click;
        bool hits;
    } clicks[] = {
        {{0, 0}, {100, 100}, {50, 50}, true},
        {{0, 0}, {100, 100}, {52, 49}, true},
        {{0, 0}, {100, 100}, {4, 4}, false},    // within 6 of the start
        {{0, 0}, {100, 100}, {95, 94}, false},  // within 6 of the end
        {{0, 0}, {100, 100}, {50, 60}, false},
        {{0, 0}, {200000, 200000}, {100000, 100000}, true},  // products beyond 32 bits
        {{0, 0}, {200000, 100000}, {100000, 50000}, true},
    };
    for (const auto &c : clicks) {
        QvWireObject w(1, 2);
        // The wires are not registered and need no nodes: EndNodeMoved carries a node's point and
        // id, and the id, 1 or 2, picks the end that takes the point.
        w.Move(MoveInfo{MoveInfo::EndNodeMoved, c.s.x, c.s.y, 1});
        w.Move(MoveInfo{MoveInfo::EndNodeMoved, c.e.x, c.e.y, 2});
        EXPECT_EQ(w.Contains(c.click.x, c.click.y), c.hits) << c.click.x << "," << c.click.y;
    }

    // Straight vertical and horizontal wires compare strictly along their length.
    QvWireObject v(1, 2), h(1, 2);
    v.Move(MoveInfo{MoveInfo::EndNodeMoved, 10, 0, 1});
    v.Move(MoveInfo{MoveInfo::EndNodeMoved, 10, 100, 2});
    h.Move(MoveInfo{MoveInfo::EndNodeMoved, 0, 10, 1});
    h.Move(MoveInfo{MoveInfo::EndNodeMoved, 100, 10, 2});
    // Along the wire, the end itself misses: a top edge at 100 fails and 99 hits. Across it, the
    // edge counts: a left edge at 10 hits and 11 misses.
    const struct {
        QvRect r;
        bool v, h;
    } rects[] = {
        {{5, 100, 15, 110}, false, false}, {{5, 99, 15, 110}, true, false}, {{-10, -10, 0, 0}, false, false},
        {{10, 50, 20, 60}, true, false},   {{11, 50, 20, 60}, false, false}, {{100, 5, 110, 15}, false, false},
        {{99, 5, 110, 15}, false, true},   {{50, 10, 60, 20}, false, true},  {{50, 11, 60, 20}, false, false},
    };
    for (const auto &c : rects) {
        EXPECT_EQ(v.Intersects(c.r.left, c.r.top, c.r.right, c.r.bottom), c.v) << "vertical " << c.r.left << "," << c.r.top;
        EXPECT_EQ(h.Intersects(c.r.left, c.r.top, c.r.right, c.r.bottom), c.h) << "horizontal " << c.r.left << "," << c.r.top;
    }
    EXPECT_EQ(v.GetBounds(), (QvRect{9, -1, 11, 101}));
}

// ---- Wires between real nodes ----

class Wires : public ObjectClasses {
protected:
    // The tests use these ids and places directly. Node 1 is a source and node 2 a sink to its
    // right and below, so the route between them is a forward one with 4 points; node 3 is a
    // control source.
    void SetUp() override {
        ObjectClasses::SetUp();
        source = AddNode(NewAudioOutInternalNode(), 1, {100, 50});
        sink = AddNode(NewAudioInInternalNode(), 2, {300, 150});
        ctrl = AddNode(NewControlOutInternalNode(), 3, {50, 100});
    }
    // Unregister stops the program on an object that isn't registered, and some tests unregister
    // nodes themselves, hence the check. Wires stand first in the list and go before the nodes
    // they join.
    void TearDown() override {
        for (QvObject *o : registered)
            if (o->IsRegistered())
                o->Unregister();
        Write(kOrthoWiring, false);
        ObjectClasses::TearDown();
    }
    // The id has to be set before Register, which enters it in the table where wires look up their
    // ends. The returned pointer stays good as nodes grows, because the vector moves only its
    // unique_ptrs.
    QvNodeObject *AddNode(std::unique_ptr<QvNodeObject> node, uint32_t id, QvPoint at) {
        node->SetNodeId(id);
        node->SetPosition(at.x, at.y);
        node->Register(Info(nullptr, &view));
        node->Show();
        registered.push_back(node.get());
        nodes.push_back(std::move(node));
        return nodes.back().get();
    }
    // Show takes the end points from the nodes, so the nodes it is to find have to be added first.
    // Putting the wire at the front of the list makes TearDown unregister it ahead of them.
    QvWireObject &AddWire(uint32_t start, uint32_t end) {
        wires.push_back(std::make_unique<QvWireObject>(start, end));
        QvWireObject &w = *wires.back();
        w.Register(Info(nullptr, &view));
        w.Show();
        registered.insert(registered.begin(), &w);
        return w;
    }
    // To be called before AddWire: InitClass has the wire class take up the setting just written,
    // and wires shown after that get a path.
    void Ortho(bool on) {
        Write(kOrthoWiring, on);
        QvWireObject::InitClass();
    }
    // info comes by value, so pointing it at the local recorder leaves the caller's copy alone.
    // Each drawing operation gives one pen.
    std::vector<QvPen> Pens(QvWireObject &w, PaintInfo info = {}) {
        QvRecordingDC dc;
        info.dc = &dc;
        w.Paint(info);
        std::vector<QvPen> pens;
        for (const QvDrawOp &op : dc.ops)
            pens.push_back(op.pen);
        return pens;
    }

    QvView view;
    std::vector<std::unique_ptr<QvNodeObject>> nodes;
    std::vector<std::unique_ptr<QvWireObject>> wires;
    std::vector<QvObject *> registered;
    QvNodeObject *source = nullptr, *sink = nullptr, *ctrl = nullptr;
};

TEST_F(Wires, ShowingTakesTheAttachPointsAndPutsTheSourceFirst) {
    QvWireObject &w = AddWire(2, 1);  // drawn from the sink
    EXPECT_EQ(w.GetStartId(), 1u);
    EXPECT_EQ(w.GetEndId(), 2u);
    EXPECT_EQ(w.GetStartPoint(), source->GetAttachPoint());
    EXPECT_EQ(w.GetEndPoint(), sink->GetAttachPoint());
    EXPECT_FALSE(w.HasOrphanMark());
    EXPECT_EQ(w.GetPath(), nullptr);  // OrthoWiring is off
    const Bytes saved = Save(w);
    // Skips version, class and layer, 8 bytes in all, to compare the two id fields: the swap made
    // by showing reaches the record too.
    EXPECT_EQ(std::vector<uint8_t>(saved.begin() + 8, saved.begin() + 20),
              (std::vector<uint8_t>{0xD4, 0x07, 1, 0, 0, 0, 0xD5, 0x07, 2, 0, 0, 0}));
    uint32_t ends[2] = {};
    EXPECT_TRUE(w.QueryValue(QueryWireEnds, ends));
    EXPECT_EQ(ends[0], 1u);
    EXPECT_EQ(ends[1], 2u);
    EXPECT_TRUE(sink->Query(QueryIsSinkNode));
    EXPECT_FALSE(sink->Query(QueryCanAcceptWire));
}

TEST_F(Wires, AMissingEndMakesAnOrphanThatIsNotPassedOn) {
    StubBlock owner;
    // Makes owner the block that a mark set in this view would be passed to; without it the checks
    // on owner would prove nothing.
    host.owners[&view] = &owner;
    QvWireObject &w = AddWire(1, 77);
    EXPECT_TRUE(w.HasOrphanMark());
    EXPECT_FALSE(owner.HasOrphanMark());
    EXPECT_EQ(Pens(w), (std::vector<QvPen>{QvPen::Dotted(QvWireObject::kGreen)}));

    QvWireObject &good = AddWire(1, 2);
    EXPECT_FALSE(good.Query(QueryCheckOrphan));
    sink->Unregister();
    // The query looks the ends up again, finds no node 2, answers yes and sets the mark as it
    // goes.
    EXPECT_TRUE(good.Query(QueryCheckOrphanWire));
    EXPECT_TRUE(good.HasOrphanMark());
    EXPECT_FALSE(owner.HasOrphanMark());
    // owner dies with this body, before TearDown unregisters the remaining wires, so the host must
    // not keep its address.
    host.owners.clear();
}

TEST_F(Wires, PensByColourAndState) {
    QvWireObject &w = AddWire(1, 2);
    PaintInfo dark;
    dark.ink = kQvWhite;
    dark.lightInk = true;
    dark.background = 0x02404040;
    EXPECT_EQ(Pens(w, dark), (std::vector<QvPen>{QvPen::Solid(kQvWhite)}));  // the default takes the ink
    w.SetColor(0x02404040);                                                   // the background's colour
    QvColor light = 0, darkEdge = 0;
    GetEdgeColors(0x02404040, &light, &darkEdge);
    // A wire in the background's own colour would vanish, so an edge shade is used instead, the
    // light one with light ink and the dark one otherwise.
    EXPECT_EQ(Pens(w, dark), (std::vector<QvPen>{QvPen::Solid(light)}));
    dark.lightInk = false;
    EXPECT_EQ(Pens(w, dark), (std::vector<QvPen>{QvPen::Solid(darkEdge)}));

    // The first set state wins: orphan, error, yellow, selected.
    w.SetSelected(true);
    EXPECT_EQ(Pens(w), (std::vector<QvPen>{QvPen::Solid(QvWireObject::kRed)}));
    // States are added from weakest to strongest and none is cleared, so each expected pen has to
    // win over those set before.
    w.SetYellowMark(true);
    EXPECT_EQ(Pens(w), (std::vector<QvPen>{QvPen::Dashed(QvWireObject::kYellow)}));
    w.SetErrorMark(true);
    EXPECT_EQ(Pens(w), (std::vector<QvPen>{QvPen::Dashed(QvWireObject::kBlue)}));
    sink->Unregister();
    w.Query(QueryCheckOrphan);
    EXPECT_EQ(Pens(w), (std::vector<QvPen>{QvPen::Dotted(QvWireObject::kGreen)}));
}

TEST_F(Wires, RoutedWiresFollowTheirNodes) {
    Ortho(true);
    QvWireObject &audio = AddWire(1, 2);
    ASSERT_NE(audio.GetPath(), nullptr);
    EXPECT_EQ(audio.GetPath()->count, 4);
    QvRecordingDC dc;
    PaintInfo info;
    info.dc = &dc;
    audio.Paint(info);
    ASSERT_EQ(dc.ops.size(), 1u);
    EXPECT_EQ(dc.ops[0].points.size(), 4u);

    // A control wire leaves its start vertically.
    QvWireObject &control = AddWire(3, 2);
    EXPECT_EQ(control.GetPath()->points[1].x, control.GetStartPoint().x);

    // Moving the end node re-routes, modes 0 and 1 do nothing.
    sink->Move(MoveInfo{MoveInfo::Absolute, 300, 250});
    EXPECT_EQ(audio.GetEndPoint(), sink->GetAttachPoint());
    EXPECT_EQ(audio.GetPath()->points[3], sink->GetAttachPoint());
    audio.Move(MoveInfo{MoveInfo::Offset, 5, 5});
    audio.Move(MoveInfo{MoveInfo::Absolute, 0, 0});
    EXPECT_EQ(audio.GetEndPoint(), sink->GetAttachPoint());

    // A copy carries its own path.
    std::unique_ptr<QvObject> copy = audio.Clone();
    auto &c = dynamic_cast<QvWireObject &>(*copy);
    ASSERT_NE(c.GetPath(), nullptr);
    EXPECT_NE(c.GetPath(), audio.GetPath());
    EXPECT_EQ(c.GetPath()->points[2], audio.GetPath()->points[2]);
    EXPECT_FALSE(c.IsRegistered());
    // The path's segments are hit with their edges included.
    const QvPoint corner = audio.GetPath()->points[1];
    // The rectangle meets the path only at the corner, with its own lower left corner. The next
    // one, moved 1 right and 1 down, lies beside the vertical leg and misses.
    EXPECT_TRUE(audio.Intersects(corner.x, corner.y - 5, corner.x + 3, corner.y));
    EXPECT_FALSE(audio.Intersects(corner.x + 1, corner.y + 1, corner.x + 3, corner.y + 3));
}

TEST_F(Wires, RoutedWiresInvalidateEachSegment) {
    Ortho(true);
    CallLog log;
    view.AttachWindow(std::make_unique<RecordingWindow>(log));
    QvWireObject &w = AddWire(1, 2);
    log.clear();
    w.Invalidate();
    // Four points make three legs. Entry 1 is the vertical leg, grown by 1 on each side.
    ASSERT_EQ(log.size(), 3u);
    const QvPoint *p = w.GetPath()->points;
    EXPECT_EQ(log[1], "Window.Invalidate " + std::to_string(p[1].x - 1) + "," + std::to_string(p[1].y - 1) + "," +
                          std::to_string(p[2].x + 1) + "," + std::to_string(p[2].y + 1));
    // The window writes to the local log, so it has to close before log goes out of scope.
    view.CloseWindow();
}

TEST_F(Wires, ChangeIdRenumbersTheStartFirst) {
    QvWireObject w(4, 4);
    // One call changes one end at most: the start matches 4 first and turns 8, and the end keeps 4
    // until the next matching call. An Owned change passes wires by, as they refer to node ids and
    // own none.
    w.ChangeId(ChangeIdInfo{IdNode, ChangeIdInfo::Referred, 4, 8});
    EXPECT_EQ(w.GetStartId(), 8u);
    EXPECT_EQ(w.GetEndId(), 4u);
    w.ChangeId(ChangeIdInfo{IdNode, ChangeIdInfo::Owned, 4, 9});
    EXPECT_EQ(w.GetEndId(), 4u);
    w.ChangeId(ChangeIdInfo{IdNode, ChangeIdInfo::Referred, 4, 9});
    EXPECT_EQ(w.GetEndId(), 9u);
    EXPECT_EQ(w.GetId(IdNode), 0u);
}

TEST_F(Wires, TraceStep) {
    QvWireObject &w = AddWire(1, 2);
    // Builds a fresh trace for each step, so the visited list of one check can't look like a loop
    // to the next.
    auto step = [&](QvObject *from, int32_t flags = 0) {
        TraceWireInfo t;
        t.state = TraceWireInfo::stateworking;
        t.currobject = &w;
        t.lastobject = from;
        t.wireFlags = flags;
        w.Trace(t);
        return t;
    };
    TraceWireInfo t = step(sink);
    EXPECT_EQ(t.state, TraceWireInfo::stateworking);
    EXPECT_EQ(t.nextobject, source);
    EXPECT_EQ(t.visited, ObjectList{&w});
    EXPECT_EQ(step(source).nextobject, sink);
    EXPECT_EQ(step(ctrl).state, TraceWireInfo::StateUnfollowable);  // a node at neither end

    StubBlock label;
    w.SetColor(QvWireObject::kRed);
    t = step(&label);
    EXPECT_EQ(t.state, TraceWireInfo::StateUnfollowable);
    // An unfollowable step records no colour, though the wire is red.
    EXPECT_EQ(t.wireFlags, 0);

    const struct {
        QvColor color;
        int32_t flags;
    } colours[] = {{QvWireObject::kRed, 1 | 4}, {QvWireObject::kGreen, 2 | 4}, {QvWireObject::kBlue, 4},
                   {0x02123456, 4}};
    // Each step starts with WireBlue set, and flags are added, not replaced: 4 stays in every row,
    // red adds 1 and green adds 2.
    for (const auto &c : colours) {
        w.SetColor(c.color);
        EXPECT_EQ(step(sink, TraceWireInfo::WireBlue).wireFlags, c.flags) << std::hex << c.color;
    }

    // Met again by the same trace: a loop.
    t = step(sink);
    t.state = TraceWireInfo::stateworking;
    // t still lists w as visited from the step before, and that is what shows the loop.
    w.Trace(t);
    EXPECT_EQ(t.state, TraceWireInfo::StateLoop);

    source->Unregister();
    // Node 1 is gone from the table, so the step from the sink finds nothing at the other end.
    EXPECT_EQ(step(sink).state, TraceWireInfo::StateUnconnected);
}

}  // namespace
