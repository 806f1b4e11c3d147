// Small object classes for the document tests, shaped like the real ones they stand in for:
// the ids they own or point at, and the tags they write.
#pragma once
#include <map>
#include <memory>
#include <string>

#include "document/contable.h"
#include "document/objhost.h"
#include "document/qvobject.h"

// Counts live test objects, so a failed read can be checked for leaks in every build.
class Counted : public QvObject {
public:
    Counted() { ++live; }
    Counted(const Counted &) = delete;
    ~Counted() override { --live; }
    void Invalidate() override { ++invalidations; }

    static int live;
    int invalidations = 0;
};

// A label or graphic: layer and a text under 6001.
class TestLabel : public Counted {
public:
    int16_t GetShortHand() const override { return 10; }
    std::unique_ptr<QvObject> NewInstance() const override { return std::make_unique<TestLabel>(); }
    QvObject &CopyTo(QvObject &other) const override {
        Counted::CopyTo(other);
        CopyTarget<TestLabel>(other).text = text;
        return other;
    }
    void SaveFields(SaveInfo &info) const override {
        Counted::SaveFields(info);
        info.Text(6001, text);
    }
    void RestoreField(int16_t tag, RestoreInfo &info) override {
        if (tag == 6001)
            text = info.Text();
        else
            Counted::RestoreField(tag, info);
    }
    std::string text;
};

// A wire: refers to its two end nodes (kind 3) and renumbers the start first.
class TestWire : public Counted {
public:
    int16_t GetShortHand() const override { return 40; }
    std::unique_ptr<QvObject> NewInstance() const override { return std::make_unique<TestWire>(); }
    QvObject &CopyTo(QvObject &other) const override {
        Counted::CopyTo(other);
        TestWire &w = CopyTarget<TestWire>(other);
        w.start = start;
        w.end = end;
        w.colour = colour;
        return other;
    }
    void SaveFields(SaveInfo &info) const override {
        Counted::SaveFields(info);
        info.Id(2004, start);
        info.Id(2005, end);
        if (colour != kDefaultColour)
            info.Colour(5001, colour);
    }
    void RestoreField(int16_t tag, RestoreInfo &info) override {
        switch (tag) {
        case 2004: start = info.Id(); break;
        case 2005: end = info.Id(); break;
        case 5001: colour = info.Colour(); break;
        default: Counted::RestoreField(tag, info);
        }
    }
    void Register(const RegisterInfo &info) override {
        Counted::Register(info);
        RegisterIds(*info.table);
    }
    void RegisterIds(QvRegTable &table) const override {
        table.AddReferrer(IdNode, start, const_cast<TestWire *>(this));
        table.AddReferrer(IdNode, end, const_cast<TestWire *>(this));
    }
    void Unregister() override {
        GetTable()->RemoveReferrer(IdNode, start, this);
        GetTable()->RemoveReferrer(IdNode, end, this);
        Counted::Unregister();
    }
    void ChangeId(const ChangeIdInfo &info) override {
        Counted::ChangeId(info);
        if (info.kind != IdNode || info.op != ChangeIdInfo::Referred)
            return;
        if (start == info.oldId)
            start = info.newId;
        else if (end == info.oldId)
            end = info.newId;
    }

    static constexpr QvColor kDefaultColour = 0x02000000;
    uint32_t start = 0;
    uint32_t end = 0;
    QvColor colour = kDefaultColour;
};

// An object that owns one id of a kind, always entered (nodes, algorithms, virtual sets).
class TestOwner : public Counted {
public:
    explicit TestOwner(int32_t kind = IdNode, uint32_t id = 0) : kind(kind), id(id) {}
    int16_t GetShortHand() const override { return 22; }
    std::unique_ptr<QvObject> NewInstance() const override { return std::make_unique<TestOwner>(kind); }
    QvObject &CopyTo(QvObject &other) const override {
        Counted::CopyTo(other);
        CopyTarget<TestOwner>(other).id = id;
        return other;
    }
    void RegisterIds(QvRegTable &table) const override { table.AddMember(kind, id, const_cast<TestOwner *>(this)); }
    void ChangeId(const ChangeIdInfo &info) override {
        Counted::ChangeId(info);
        if (info.kind == kind && info.op == ChangeIdInfo::Owned && id == info.oldId)
            id = info.newId;
    }
    uint32_t GetId(int32_t k) const override { return k == kind ? id : 0; }

    int32_t kind;
    uint32_t id;
};

// A control: refers to an algorithm (when non-zero) and to the parameter it shows.
class TestControl : public Counted {
public:
    int16_t GetShortHand() const override { return 60; }
    std::unique_ptr<QvObject> NewInstance() const override { return std::make_unique<TestControl>(); }
    void Register(const RegisterInfo &info) override {
        Counted::Register(info);
        RegisterIds(*info.table);
    }
    void RegisterIds(QvRegTable &table) const override {
        QvObject *self = const_cast<TestControl *>(this);
        if (algId)
            table.AddReferrer(IdAlgorithm, algId, self);
        if (paramId)
            table.AddReferrer(IdParameter, paramId, self);
    }
    void Unregister() override {
        if (algId)
            GetTable()->RemoveReferrer(IdAlgorithm, algId, this);
        if (paramId)
            GetTable()->RemoveReferrer(IdParameter, paramId, this);
        Counted::Unregister();
    }
    void ChangeId(const ChangeIdInfo &info) override {
        Counted::ChangeId(info);
        if (info.kind == IdAlgorithm && info.op == ChangeIdInfo::Referred && algId == info.oldId)
            algId = info.newId;
    }
    void Notify(const NotifyInfo &info) override {
        if (info.kind == NotifyInfo::ParameterValue && info.id == paramId) {
            value = info.value;
            text = info.text;
        }
    }

    uint32_t algId = 0;
    uint32_t paramId = 0;
    int32_t value = 0;
    std::string text;
};

// The view: a list of nested object records under 8001.
class TestView : public Counted {
public:
    int16_t GetShortHand() const override { return 1; }
    std::unique_ptr<QvObject> NewInstance() const override { return std::make_unique<TestView>(); }
    void CountObjects(int32_t &counter) const override {
        ++counter;
        for (const auto &o : objects)
            o->CountObjects(counter);
    }
    void SaveFields(SaveInfo &info) const override {
        for (const auto &o : objects)
            info.Object(8001, *o);
    }
    void RestoreField(int16_t tag, RestoreInfo &info) override {
        if (tag == 8001)
            objects.push_back(RestoreObjectAs<QvObject>(info));
        else
            Counted::RestoreField(tag, info);
    }
    std::vector<std::unique_ptr<QvObject>> objects;
};

// A parent: its child view under 8002, which must be a view; and a count of nodes under 1002.
class TestParent : public Counted {
public:
    int16_t GetShortHand() const override { return 50; }
    std::unique_ptr<QvObject> NewInstance() const override { return std::make_unique<TestParent>(); }
    void CountObjects(int32_t &counter) const override {
        Counted::CountObjects(counter);
        if (child)
            child->CountObjects(counter);
    }
    void SaveFields(SaveInfo &info) const override {
        Counted::SaveFields(info);
        info.Short(1002, nodes);
        if (child)
            info.Object(8002, *child);
    }
    void RestoreField(int16_t tag, RestoreInfo &info) override {
        if (tag == 8002)
            child = RestoreObjectAs<TestView>(info);
        else if (tag == 1002)
            nodes = info.Count(64);
        else
            Counted::RestoreField(tag, info);
    }
    int16_t nodes = 0;
    std::unique_ptr<TestView> child;
};

// Registers the test classes under the ids of the classes they stand in for.
void RegisterTestClasses();
// The same, with the real view class under id 1, for whole view files.
void RegisterTestClassesWithView();

// The views' owners, as the view module will answer them.
class FakeHost : public QvObjectHost {
public:
    QvObject *GetOwnerObject(QvView *view) override {
        auto at = owners.find(view);
        return at == owners.end() ? nullptr : at->second;
    }
    std::map<QvView *, QvObject *> owners;
};
