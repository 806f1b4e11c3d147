// Objects for the editing tests, shaped like blocks, their nodes, wires and controls in what
// editing asks of them: the ids they own or point at, bounds and moves, dependents, the orphan
// test of wires, and a child view for blocks. Each is a Counted, so leaks and double frees
// show in the live count as well as under the sanitizers.
#pragma once
#include <memory>
#include <vector>

#include "document/view.h"
#include "tests/document/testobjects.h"

// A rectangle that owns one id of a kind (kind -1: none) and moves.
class EditBox : public Counted {
public:
    EditBox(QvRect r = {0, 0, 10, 10}, int32_t kind = IdAlgorithm, uint32_t id = 0) : rect(r), kind(kind), id(id) {}
    int16_t GetShortHand() const override { return 10; }
    std::unique_ptr<QvObject> NewInstance() const override { return std::make_unique<EditBox>(rect, kind); }
    QvObject &CopyTo(QvObject &other) const override {
        Counted::CopyTo(other);
        EditBox &b = CopyTarget<EditBox>(other);
        b.rect = rect;
        b.id = id;
        return other;
    }
    void Register(const RegisterInfo &info) override {
        Counted::Register(info);
        context = info;
        EditBox::RegisterIds(*info.table);
    }
    void RegisterIds(QvRegTable &table) const override {
        if (kind >= 0)
            table.AddMember(kind, id, const_cast<EditBox *>(this));
    }
    void Unregister() override {
        if (kind >= 0)
            GetTable()->RemoveMember(kind, id, this);
        Counted::Unregister();
    }
    void ChangeId(const ChangeIdInfo &info) override {
        Counted::ChangeId(info);
        if (info.kind == kind && info.op == ChangeIdInfo::Owned && id == info.oldId)
            id = info.newId;
    }
    uint32_t GetId(int32_t k) const override { return k == kind ? id : 0; }
    QvRect GetBounds() const override { return rect; }
    void Move(const MoveInfo &info) override {
        if (info.mode == MoveInfo::Offset)
            rect = {rect.left + info.x, rect.top + info.y, rect.right + info.x, rect.bottom + info.y};
    }

    QvRect rect;
    int32_t kind;
    uint32_t id;
    RegisterInfo context;
};

// A node: owns a node id, is neither deletable nor copyable on its own.
class EditNode : public EditBox {
public:
    explicit EditNode(uint32_t id = 0) : EditBox({0, 0, 2, 2}, IdNode, id) {}
    int16_t GetShortHand() const override { return 22; }
    std::unique_ptr<QvObject> NewInstance() const override { return std::make_unique<EditNode>(); }
    bool Query(int32_t code) override {
        if (code == QueryIsNode)
            return true;
        if (code == QueryCanDelete || code == QueryCanCopy)
            return false;
        return EditBox::Query(code);
    }
};

// A block with an algorithm id, nodes that go with it and, when given, a child view.
class EditBlock : public EditBox {
public:
    EditBlock(QvRect r = {0, 0, 20, 20}, uint32_t algId = 0) : EditBox(r, IdAlgorithm, algId) {}
    int16_t GetShortHand() const override { return 52; }
    std::unique_ptr<QvObject> NewInstance() const override { return std::make_unique<EditBlock>(); }
    QvObject &CopyTo(QvObject &other) const override {
        EditBox::CopyTo(other);
        EditBlock &b = CopyTarget<EditBlock>(other);
        for (const auto &n : nodes)
            b.nodes.emplace_back(static_cast<EditNode *>(n->Clone().release()));
        return other;
    }
    EditNode *AddNode(uint32_t nodeId) {
        nodes.push_back(std::make_unique<EditNode>(nodeId));
        return nodes.back().get();
    }
    bool Query(int32_t code) override { return code == QueryIsParentWithNodes || EditBox::Query(code); }
    void CollectDependents(std::vector<QvObject *> &list) override {
        for (const auto &n : nodes)
            list.push_back(n.get());
    }
    void Register(const RegisterInfo &info) override {
        EditBox::Register(info);
        RegisterInfo inner = info;
        inner.object = this;
        for (const auto &n : nodes)
            n->Register(inner);
        if (child) {
            inner.view = nullptr;
            child->Register(&inner);
        }
    }
    void RegisterIds(QvRegTable &table) const override {
        EditBox::RegisterIds(table);
        for (const auto &n : nodes)
            n->RegisterIds(table);
    }
    void Unregister() override {
        if (child)
            child->Unregister();
        for (const auto &n : nodes)
            n->Unregister();
        EditBox::Unregister();
    }
    void ChangeId(const ChangeIdInfo &info) override {
        EditBox::ChangeId(info);
        for (const auto &n : nodes)
            n->ChangeId(info);
    }

    std::vector<std::unique_ptr<EditNode>> nodes;
    std::unique_ptr<QvView> child;
};

// A wire between two node ids: an orphan when either end has no node in the table.
class EditWire : public TestWire {
public:
    EditWire(uint32_t from = 0, uint32_t to = 0) {
        start = from;
        end = to;
    }
    std::unique_ptr<QvObject> NewInstance() const override { return std::make_unique<EditWire>(); }
    bool Query(int32_t code) override {
        if (code == QueryCheckOrphanWire || code == QueryCheckOrphan) {
            bool orphan = !GetTable() || !GetTable()->HasMembers(IdNode, start) || !GetTable()->HasMembers(IdNode, end);
            SetOrphanMark(orphan);
            return orphan;
        }
        return TestWire::Query(code);
    }
    QvRect GetBounds() const override { return {100, 100, 101, 101}; }
};

// A control bound to an algorithm id.
class EditControl : public TestControl {
public:
    explicit EditControl(uint32_t alg = 0) { algId = alg; }
    std::unique_ptr<QvObject> NewInstance() const override { return std::make_unique<EditControl>(); }
    QvObject &CopyTo(QvObject &other) const override {
        TestControl::CopyTo(other);
        CopyTarget<EditControl>(other).algId = algId;
        return other;
    }
    QvRect GetBounds() const override { return {50, 50, 60, 60}; }
};
