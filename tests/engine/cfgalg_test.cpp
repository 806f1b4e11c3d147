// Creating the algorithms: the argument expansion, the engine ids, and the exact algorithms and
// connection records a view sends, recorded where the server receives them.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "document/config.h"
#include "document/objalg.h"
#include "document/objinode.h"
#include "document/objvprnt.h"
#include "document/objwire.h"
#include "document/view.h"
#include "engine/cfgalg.h"
#include "engine/compinfo.h"
#include "engine/dpustub.h"
#include "qv/rpcloop.h"
#include "samples/sampleviews.h"
#include "tests/engine/enginefixture.h"

namespace {

// Each row is expanded for one channel, counted from 1; ix is the channel less one, and 0 stands
// for a place outside a set. Operators apply strictly left to right, so "{ch+1*2}" on channel 3 is
// (3 + 1) * 2 = 8. Division by zero gives the largest 32-bit value and modulo by zero gives 0, so
// a bad argument still yields a defined text.
TEST(ExpandDeviceArgument, Table) {
    struct Case {
        const char *text;
        int32_t channel;
        const char *expanded;
    } cases[] = {
        {"{ch}", 3, "3"},
        {"{ix}", 3, "2"},
        {"{CH + 1}", 3, "4"},
        {"{ch*2+1}", 3, "7"},
        {"{ch+1*2}", 3, "8"},  // left to right, no precedence
        {"{ch-5}", 3, "-2"},
        {"{ch/0}", 3, "2147483647"},
        {"{ch%0}", 3, "0"},
        {"{ch%2}", 3, "1"},
        {"{ix/2}", 8, "3"},
        {"GAIN {ch}", 12, "GAIN 12"},
        {"a{ch}b{ix}c", 3, "a3c"},   // one match, first "{" to last "}"
        {"a{ix}b{ch}c", 3, "a3c"},   // "{ch" is looked for first
        {"EQ {ch*2}", 0, "EQ "},      // outside a set the group goes, whatever it holds
        {"EQ {xy}", 0, "EQ "},
        {"EQ {xy}", 3, "EQ {xy}"},   // neither ch nor ix: left alone
        {"EQ {ch", 3, "EQ {ch"},     // no closing brace
        {"} {ch}", 2, "} 2"},
        {"{ch}\n}", 2, "2\n}"},      // a match stays on its line
        {"MIX {ch*1000000*1000000}", 2, "MIX -1454759936"},  // wraps at 32 bits
        {"MIX {ch-2147483647-2}", 1, "MIX -2147483648"},
        {"MIX {ch+2147483647}", 1, "MIX -2147483648"},
        {"MIX {ch/3x7}", 9, "MIX 3"},   // an operator needs its digits right after it
        {"plain", 5, "plain"},
    };
    for (const Case &c : cases) {
        // The expansion rewrites its argument in place, so each row works on a copy of its own.
        std::string text = c.text;
        // True means that no number was refused, not that something was replaced: "plain" and "EQ
        // {xy}" on channel 3 also succeed, with their text unchanged.
        EXPECT_TRUE(ExpandDeviceArgument(text, c.channel)) << c.text;
        EXPECT_EQ(text, c.expanded) << c.text << " on " << c.channel;
    }
}

// The limit is on the numbers as written, not on the result: 2147483647 is accepted in the table
// above and its sum may wrap, while 2147483648 is refused. Cut to 32 bits, 4294967296 would become
// 0 and pass unnoticed.
TEST(ExpandDeviceArgument, NumbersBeyond32BitsAreRefused) {
    for (const char *t : {"X {ch+2147483648}", "X {ch*99999999999999999999}", "X {ix-4294967296}"}) {
        std::string text = t;
        EXPECT_FALSE(ExpandDeviceArgument(text, 1)) << t;
        // A refusal leaves the text as it was, with no half-expanded argument behind.
        EXPECT_EQ(text, t);
    }
}

// Division truncates towards zero and the remainder takes the sign of the dividend: -3 * 2 + -1 =
// -7. INT32_MIN / -1 is undefined in plain C++, so the operators must handle it themselves; here
// the quotient wraps back to INT32_MIN. A character that is no operator gets a function that
// returns its left operand.
TEST(ArgOperators, EdgesAreDefined) {
    EXPECT_EQ(ArgOpDivide(-7, 2), -3);
    EXPECT_EQ(ArgOpModulo(-7, 2), -1);
    EXPECT_EQ(ArgOpDivide(INT32_MIN, -1), INT32_MIN);
    EXPECT_EQ(ArgOpModulo(INT32_MIN, -1), 0);
    EXPECT_EQ(ArgOpMultiply(INT32_MAX, 2), -2);
    EXPECT_EQ(ArgOperatorFor('x')(5, 9), 5);
}

// An id holds the set flag in bit 30, the channel in the 8 bits from bit 22 and the algorithm in
// the 14 bits from bit 8. Set, channel 3, algorithm 5 is thus 0x40000000 + 0x00C00000 + 0x500.
TEST(EngineIds, FieldsAreCheckedAgainstTheirWidths) {
    uint32_t id = 0;
    ASSERT_TRUE(MakeEngineId(1, 3, 5, &id));
    EXPECT_EQ(id, 0x40C00500u);
    ASSERT_TRUE(MakeEngineId(0, 255, 0x3FFF, &id));
    EXPECT_EQ(id, 0x3FFFFF00u);
    // Channel 256 shifted by 22 is 0x40000000, the set flag itself; algorithm 0x4000 shifted by 8
    // is 0x400000, the lowest channel bit. Without the check such an id would silently name
    // another device.
    EXPECT_FALSE(MakeEngineId(0, 256, 1, &id));
    EXPECT_FALSE(MakeEngineId(0, -1, 1, &id));
    EXPECT_FALSE(MakeEngineId(0, 1, 0x4000, &id));
}

// What the server received for each cc_createAlg.
struct Created {
    // 16 for the template sent ahead of an algorithm's channel instances, 0 for the set's selector
    // and for the algorithms themselves.
    uint32_t kind;
    uint32_t id;
    std::string text;
    std::vector<uint8_t> records;
    bool operator==(const Created &o) const {
        return kind == o.kind && id == o.id && text == o.text && records == o.records;
    }
};
// Lets a failed comparison print the calls in full. The text is streamed apart from the buffer, so
// its length cannot overflow or truncate the formatted parts.
std::ostream &operator<<(std::ostream &os, const Created &c) {
    char head[64];
    std::snprintf(head, sizeof head, "{%u, 0x%08X, \"", c.kind, c.id);
    os << head << c.text << "\",";
    for (uint8_t b : c.records) {
        std::snprintf(head, sizeof head, " %02X", b);
        os << head;
    }
    return os << "}";
}

class RecordingSim : public QvdpuSim {
public:
    RecordingSim() : QvdpuSim(SimOptions()) {
        // Time stands still in the simulator and sleeping returns at once, so no case depends on
        // how fast it runs.
        clock = [] { return 1000u; };
        sleep = [](uint32_t) {};
        die = [] {};
    }
    QV_ERROR cc_createAlg(uint32_t first, uint32_t id, const char *text, const void *records, uint32_t count,
                          QV_ERROR *err) override {
        const uint8_t *r = static_cast<const uint8_t *>(records);
        // The call is recorded before it can be refused, so a refused algorithm is the last entry.
        // The records are copied, as the pointer is the caller's; a null one becomes an empty list
        // and a null text becomes "(null)".
        created.push_back({first, id, text ? text : "(null)",
                           r ? std::vector<uint8_t>(r, r + count * kAlgConnectionSize) : std::vector<uint8_t>()});
        // A refusal reports its code both through err and as the result, and the simulator
        // underneath never learns of the algorithm.
        if (refuse == id) {
            *err = 257;
            return *err;
        }
        return QvdpuSim::cc_createAlg(first, id, text, records, count, err);
    }
    std::vector<Created> created;
    // The default matches no engine id, since those leave their low byte zero; a case sets an id
    // to have that one refused.
    uint32_t refuse = 0xFFFFFFFF;
};

// Blocks whose child views get one internal node per pin and channel, as the shell makes them.
class NodeMakingHost : public SampleParentHost {
public:
    void RectifyNodes(QvView &view, const RectifyNodeInfo &info) override {
        for (int side = 0; side < 4; ++side)
            for (int32_t i = 0; i < info.counts[side]; ++i) {
                // The nodes are numbered from 501 up, well clear of the pins that the fixture
                // numbers from 1, because wires name their ends by id alone. Channels count from
                // 1, as the argument expansion does.
                auto node = InternalNodeForBlockSide(side);
                node->SetNodeId(++nextId);
                node->SetChannel(static_cast<int16_t>(i + 1));
                view.AppendObject(std::move(node));
            }
    }
    // A node must match in kind, direction and channel. The pointer returned stays the view's own;
    // null means that the view has no such node.
    QvObject *FindInternalSinkNode(QvView &view, int32_t number, bool control) override {
        for (const auto &o : view.Objects()) {
            int32_t channel = 0;
            if (o->Query(QueryIsInternalNode) && o->Query(control ? QueryIsControlNode : QueryIsAudioNode) &&
                o->Query(QueryIsSinkNode) && o->QueryValue(QueryChannel, &channel) && channel == number)
                return o.get();
        }
        return nullptr;
    }
    uint32_t nextId = 500;
};

class CountingHost : public CompileInfo {
public:
    CountingHost() : CompileInfo(nullptr, nullptr) {}
    // Says yes at exactly one check, the one numbered cancelAt. The count is raised before the
    // comparison, so the default of 0 never cancels.
    bool IsCanceled() override { return ++cancelChecks == cancelAt; }
    void SetStepText(const std::string &text) override { steps.push_back(text); }
    int cancelChecks = 0;
    int cancelAt = 0;
    std::vector<std::string> steps;
};

// Valid only after RectifyNodes has made the pins and Number has given them ids; the index counts
// from 0 and is not checked.
uint32_t PinId(const QvParentWithNodesObject &block, int side, int index) {
    return block.GetNodes(side)[static_cast<size_t>(index)]->GetNodeId();
}

class DeviceCreation : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        StartSampleClasses();
        SetParentHost(&host);
        // The client maker must be in place before the links open, so that the link handed to the
        // step reaches the recording simulator through the loopback. The caller takes ownership of
        // the released client.
        platform.makeClient = [this](uint32_t port) { return loop.NewClient(port).release(); };
        OpenDpuLinksFrom("/loc1");
        GetDpuLinks(&step.link, nullptr);
        step.config = &config;
    }
    void TearDown() override {
        // The view leaves the table while both still exist, and its objects are destroyed before
        // the classes they belong to are stopped. A case that never registered skips the first
        // step.
        if (registered)
            view->Unregister();
        view.reset();
        CloseDpuLinks();
        StopSampleClasses();
        EngineTest::TearDown();
    }

    template <typename Block>
    Block *Add(QvView &v, int32_t x) {
        auto b = std::make_unique<Block>();
        b->SetPosition(x, 40);
        b->SetSize(60, 60);
        // The view owns the block from here on; the raw pointer serves the case until the view is
        // reset.
        Block *raw = b.get();
        v.AppendObject(std::move(b));
        return raw;
    }
    QvAlgorithmObject *Alg(QvView &v, uint32_t algId, const char *text, int in, int control, int out) {
        QvAlgorithmObject *a = Add<QvAlgorithmObject>(v, 10 + 80 * static_cast<int32_t>(algId));
        a->SetAlgId(algId);
        a->SetAlgorithmString(text);
        // The counts come first, because RectifyNodes makes the pins from them, and only pins that
        // exist can be numbered. Wires can be drawn to the block once this returns.
        a->SetNodeCount(QvParentWithNodesObject::Left, in);
        a->SetNodeCount(QvParentWithNodesObject::Top, control);
        a->SetNodeCount(QvParentWithNodesObject::Right, out);
        a->RectifyNodes();
        Number(*a);
        return a;
    }
    void Number(QvParentWithNodesObject &b) {
        for (int side = 0; side < 4; ++side)
            for (const auto &n : b.GetNodes(side))
                n->SetNodeId(++nodeIds);
    }
    QvWireObject *Wire(QvView &v, uint32_t from, uint32_t to) {
        auto w = std::make_unique<QvWireObject>(from, to);
        QvWireObject *raw = w.get();
        v.AppendObject(std::move(w));
        return raw;
    }
    // The code the step fails with; 0 when it runs through.
    int32_t StepError() {
        // Only the step's own error type becomes a code; any other exception goes on to the test
        // framework and fails the case.
        try {
            CreateDevicesStep(config, step);
        } catch (const Qverror &e) {
            return e.code;
        }
        return 0;
    }
    // Seen from inside, a block's input is a source and its output a sink. The first match is
    // returned, which is enough for views with one node each way; 0 means none, as real ids start
    // at 1.
    uint32_t InnerNode(QvView &v, bool source) {
        for (const auto &o : v.Objects())
            if (o->Query(QueryIsInternalNode) && o->Query(source ? QueryIsSourceNode : QueryIsSinkNode))
                return o->GetId(IdNode);
        return 0;
    }

    // Input (alg 1, 4 outputs) -> a set of 4 channels (set 1) -> output (alg 2, 4 inputs). Inside
    // the set: its input -> alg 3 (one audio and one unwired control input) -> alg 4 -> its output.
    // The wire into the output's third input is red.
    void BuildFixture() {
        view = std::make_unique<QvView>();
        QvAlgorithmObject *in = Alg(*view, 1, "INPUT 4", 0, 0, 4);
        QvVirtualSetParentObject *set = Add<QvVirtualSetParentObject>(*view, 200);
        set->SetSetId(1);
        set->SetChannels(4);
        set->SetPerChannel(QvParentWithNodesObject::Left, 1);
        set->SetPerChannel(QvParentWithNodesObject::Right, 1);
        set->RectifyNodes();
        Number(*set);
        QvAlgorithmObject *out = Alg(*view, 2, "OUTPUT 4", 4, 0, 0);
        for (int i = 0; i < 4; ++i) {
            Wire(*view, PinId(*in, QvParentWithNodesObject::Right, i), PinId(*set, QvParentWithNodesObject::Left, i));
            QvWireObject *w = Wire(*view, PinId(*set, QvParentWithNodesObject::Right, i),
                                   PinId(*out, QvParentWithNodesObject::Left, i));
            // The colour travels with the connection: red sets 0x8000 in the record's third word,
            // which stays 0 for the other wires.
            if (i == 2)
                w->SetColor(QvWireObject::kRed);
        }
        QvView &inside = *set->GetChildView();
        QvAlgorithmObject *eq = Alg(inside, 3, "EQ {ix*2+1}", 1, 1, 1);
        QvAlgorithmObject *level = Alg(inside, 4, "LEVEL {ch}", 1, 0, 1);
        Wire(inside, InnerNode(inside, true), PinId(*eq, QvParentWithNodesObject::Left, 0));
        Wire(inside, PinId(*eq, QvParentWithNodesObject::Right, 0), PinId(*level, QvParentWithNodesObject::Left, 0));
        Wire(inside, PinId(*level, QvParentWithNodesObject::Right, 0), InnerNode(inside, false));
        Register();
    }
    // Enters the view's objects in the table, where the step and FindMember look for them. It
    // comes after the last object is added; a case that changes a registered view unregisters it
    // first and then calls this again.
    void Register() {
        RegisterInfo info;
        info.table = &config;
        view->Register(&info);
        registered = true;
    }

    // The simulator is declared before the loopback that points at it, so it is also destroyed
    // after it.
    RecordingSim sim;
    RpcLoopback loop{&sim};
    NodeMakingHost host;
    CountingHost step;
    QvConfig config{"fixture.qvw"};
    std::unique_ptr<QvView> view;
    bool registered = false;
    uint32_t nodeIds = 0;
};

// Three little-endian words per connection.
std::vector<uint8_t> Records(std::initializer_list<uint32_t> words) {
    // The words are the source's engine id, the number of its output, and the flags. The bytes are
    // split off by shifting, so the result does not depend on the machine: 0x100 gives 00 01 00
    // 00.
    std::vector<uint8_t> bytes;
    for (uint32_t w : words)
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<uint8_t>(w >> (8 * i)));
    return bytes;
}

TEST_F(DeviceCreation, AVirtualSetOfFourChannelsWithTwoAlgorithms) {
    BuildFixture();
    CreateDevicesStep(config, step);

    const std::vector<uint8_t> none;
    // Written out by hand from the fixture: engine id = set flag | channel << 22 | alg << 8.
    std::vector<Created> expected = {
        {0, 0x40000000, "VIRCHNSEL 4", none},
        {0, 0x00000100, "INPUT 4", none},
        {0, 0x00000200, "OUTPUT 4",
         {0x00, 0x04, 0x40, 0x40, 0, 0, 0, 0, 0, 0, 0, 0,             // alg 4 on channel 1, output 0
          0x00, 0x04, 0x80, 0x40, 0, 0, 0, 0, 0, 0, 0, 0,             // channel 2
          0x00, 0x04, 0xC0, 0x40, 0, 0, 0, 0, 0x00, 0x80, 0, 0,       // channel 3, red wire
          0x00, 0x04, 0x00, 0x41, 0, 0, 0, 0, 0, 0, 0, 0}},           // channel 4
        {16, 0x40000300, "EQ ", none},
    };
    // The template's group vanished because it was expanded outside a channel. The instances use
    // ix, so channels 1 to 4 give EQ 1, 3, 5 and 7.
    for (uint32_t ch = 1; ch <= 4; ++ch)
        expected.push_back({0, 0x40000300 | ch << 22, "EQ " + std::to_string(2 * (ch - 1) + 1),
                            Records({0x100, ch - 1, 0,      // audio: the input's output ch - 1, outside the set
                                     0, 0, 1})});           // control: nothing connected
    expected.push_back({16, 0x40000400, "LEVEL ", none});
    for (uint32_t ch = 1; ch <= 4; ++ch)
        expected.push_back({0, 0x40000400 | ch << 22, "LEVEL " + std::to_string(ch),
                            Records({0x40000300 | ch << 22, 0, 0})});
    EXPECT_EQ(sim.created, expected);
    // Selectors and templates are not counted; the step line is the step's text alone at this
    // clock, which never moves on half a second.
    EXPECT_EQ(step.steps, std::vector<std::string>{"Creating devices..."});
    // Before the step, each set, each algorithm and each channel instance: 1 + 1 + 4 + 2 * 4.
    EXPECT_EQ(step.cancelChecks, 14);
}

TEST_F(DeviceCreation, ProgressCountsInstancesEveryHalfSecond) {
    BuildFixture();
    // The clock moves at each cancel check. Instance 5 comes two checks, or 600 ms, after instance
    // 3 and is shown; instance 6 comes only 300 ms later and is not. The check for alg 4 itself
    // adds 300 ms before instance 7, which is due anyway.
    struct Ticking : CountingHost {
        FakeDpuPlatform *p = nullptr;
        bool IsCanceled() override {
            p->now += 300;
            return false;
        }
    } ticking;
    ticking.link = step.link;
    ticking.p = &platform;
    CreateDevicesStep(config, ticking);
    // Instances 1 to 10 (2 outside, 8 inside) at 300 ms each: shown from the third on, every other.
    EXPECT_EQ(ticking.steps, (std::vector<std::string>{"Creating devices...", "Creating device 3",
                                                       "Creating device 5", "Creating device 7",
                                                       "Creating device 9"}));
}

TEST_F(DeviceCreation, ARefusedAlgorithmIsMarkedAndItsCodeFailsTheStep) {
    BuildFixture();
    sim.refuse = 0x40800300;  // alg 3 on channel 2
    EXPECT_EQ(StepError(), 257);
    // Nothing is sent after the refusal. All channels of an algorithm come from one object, so the
    // mark lands on alg 3 as a whole, and alg 4, whose turn never came, has none.
    EXPECT_EQ(sim.created.back().id, 0x40800300u);
    QvObject *eq = config.FindMember(IdAlgorithm, 3);
    EXPECT_TRUE(eq->HasErrorMark());
    EXPECT_FALSE(config.FindMember(IdAlgorithm, 4)->HasErrorMark());
}

TEST_F(DeviceCreation, AnUntraceablePathMarksEveryObjectOnItAndFailsWith259) {
    BuildFixture();
    // A second wire on the output's first pin: two ways back.
    QvAlgorithmObject *in = static_cast<QvAlgorithmObject *>(config.FindMember(IdAlgorithm, 1));
    QvAlgorithmObject *out = static_cast<QvAlgorithmObject *>(config.FindMember(IdAlgorithm, 2));
    // The pointers taken above stay good, since unregistering removes the objects from the table
    // but not from the view that owns them.
    view->Unregister();
    QvWireObject *extra = Wire(*view, PinId(*in, QvParentWithNodesObject::Right, 3), PinId(*out, QvParentWithNodesObject::Left, 0));
    Register();
    EXPECT_EQ(StepError(), 259);
    EXPECT_EQ(sim.created.back().id, 0x100u);  // the output was never sent
    EXPECT_TRUE(out->HasErrorMark());
    EXPECT_TRUE(out->GetNodes(QvParentWithNodesObject::Left)[0]->HasErrorMark());
    EXPECT_FALSE(extra->HasErrorMark());  // not reached: the pin found two wires
    EXPECT_FALSE(in->HasErrorMark());
}

TEST_F(DeviceCreation, AnAlgorithmFedByItsOwnOutputIsTracedToItself) {
    view = std::make_unique<QvView>();
    QvAlgorithmObject *alg = Alg(*view, 1, "LEVEL 1", 1, 0, 1);
    Wire(*view, PinId(*alg, QvParentWithNodesObject::Right, 0), PinId(*alg, QvParentWithNodesObject::Left, 0));
    Register();
    CreateDevicesStep(config, step);
    ASSERT_EQ(sim.created.size(), 1u);
    // The way back ends at the first algorithm it meets, even the one it started from, so direct
    // feedback is an ordinary connection to its own output 0 and not a loop.
    EXPECT_EQ(sim.created[0], (Created{0, 0x100, "LEVEL 1", Records({0x100, 0, 0})}));
}

TEST_F(DeviceCreation, ABlockWhoseOutputFeedsItsOwnInputEndsTheTraceAsALoop) {
    // A wireable block passing its input straight through, its output wired back to its input
    // and on to an algorithm: the way back from the algorithm circles for ever.
    view = std::make_unique<QvView>();
    auto owned = std::make_unique<QvHierarchialParentObject>();
    QvHierarchialParentObject *block = owned.get();
    block->SetPosition(10, 40);
    block->SetSize(60, 60);
    // The child view must be there before the pins are made, so that their inner partners have a
    // view to go into.
    block->SetChildView(std::make_unique<QvView>());
    block->SetNodeCount(QvParentWithNodesObject::Left, 1);
    block->SetNodeCount(QvParentWithNodesObject::Right, 1);
    block->RectifyNodes();
    view->AppendObject(std::move(owned));
    Number(*block);
    QvView &inside = *block->GetChildView();
    ASSERT_EQ(inside.Objects().size(), 2u);  // the partners of the left pin, then the right one
    for (int k = 0; k < 2; ++k) {
        auto &pin = block->GetNodes(k == 0 ? QvParentWithNodesObject::Left : QvParentWithNodesObject::Right)[0];
        // A pin and its inner partner carry the same linked id, 900 on the left and 901 on the
        // right; this is how the trace passes through the block's wall.
        pin->SetLinkedId(900 + static_cast<uint32_t>(k));
        static_cast<QvNodeObject *>(inside.Objects()[size_t(k)].get())->SetLinkedId(900 + static_cast<uint32_t>(k));
    }
    Wire(inside, InnerNode(inside, true), InnerNode(inside, false));
    const uint32_t out = PinId(*block, QvParentWithNodesObject::Right, 0);
    Wire(*view, out, PinId(*block, QvParentWithNodesObject::Left, 0));
    QvAlgorithmObject *alg = Alg(*view, 1, "LEVEL 1", 1, 0, 0);
    Wire(*view, out, PinId(*alg, QvParentWithNodesObject::Left, 0));
    Register();
    // From the algorithm the way leads to the block's right pin, through the inner wire to its
    // left pin, and along the outer wire to the right pin again. The step must notice the return
    // and fail rather than hang.
    EXPECT_EQ(StepError(), 259);
    EXPECT_TRUE(sim.created.empty());
    EXPECT_TRUE(block->GetNodes(QvParentWithNodesObject::Right)[0]->HasErrorMark());
}

TEST_F(DeviceCreation, IdsBeyondTheirFieldsAndBadNumbersFailInsteadOfBleeding) {
    view = std::make_unique<QvView>();
    QvAlgorithmObject *big = Alg(*view, 0x4000, "BIG", 0, 0, 0);
    Register();
    EXPECT_EQ(StepError(), 268);
    EXPECT_TRUE(big->HasErrorMark());
    EXPECT_TRUE(sim.created.empty());

    // The same object serves again under a valid id. Its old mark is cleared, and it is out of the
    // table while its id changes.
    view->Unregister();
    big->SetAlgId(7);
    big->SetErrorMark(false);
    // A set of 300 channels: channel 256 would run into the set flag.
    QvVirtualSetParentObject *set = Add<QvVirtualSetParentObject>(*view, 300);
    set->SetSetId(2);
    set->SetChannels(300);
    set->RectifyNodes();
    QvAlgorithmObject *wide = Alg(*set->GetChildView(), 8, "WIDE {ch}", 0, 0, 0);
    Register();
    EXPECT_EQ(StepError(), 268);
    EXPECT_TRUE(wide->HasErrorMark());
    // Channels 1 to 255 fit and were sent; channel 256 was stopped before any call was made for
    // it.
    EXPECT_EQ(sim.created.back().id, 0x40000000u | 255u << 22 | 8u << 8);
    EXPECT_EQ(sim.created.back().text, "WIDE 255");
}

TEST_F(DeviceCreation, ANumberBeyond32BitsInAnArgumentIsRefused) {
    view = std::make_unique<QvView>();
    QvVirtualSetParentObject *set = Add<QvVirtualSetParentObject>(*view, 300);
    set->SetSetId(2);
    set->SetChannels(2);
    set->RectifyNodes();
    QvAlgorithmObject *wide = Alg(*set->GetChildView(), 8, "WIDE {ch+2147483648}", 0, 0, 0);
    Register();
    // The template passes because its group is dropped without its number being read; the refusal
    // comes when channel 1 is expanded.
    EXPECT_EQ(StepError(), 286);
    EXPECT_TRUE(wide->HasErrorMark());
    EXPECT_EQ(sim.created.back().kind, 16u);  // the template went; its group is dropped
}

TEST_F(DeviceCreation, CancelStopsBeforeTheNextDevice) {
    BuildFixture();
    // Checks 1 and 2 are for the step and the set, 3 and 4 for the two outer algorithms, 5 for alg
    // 3 and 6 for its first channel. Four calls have gone out by then: the selector, the input,
    // the output and the template.
    step.cancelAt = 6;  // before the first channel of alg 3, after its template
    EXPECT_THROW(CreateDevicesStep(config, step), Qverror);
    ASSERT_EQ(sim.created.size(), 4u);
    EXPECT_EQ(sim.created.back().kind, 16u);
}

}  // namespace
