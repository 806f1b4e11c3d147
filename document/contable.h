// Change-id registration tables. Every object of an open view enters the ids it carries into
// its configuration's QvRegTable: as a member of an id it owns, or as a referrer of an id it
// points at. The tables answer questions by id (which algorithm owns id 5, which wires end on
// node 12, which controls show a parameter), hand engine values to the controls, and give
// pasted objects fresh ids.
//
// The lists only refer to objects; no table ever deletes one.
#pragma once
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "document/idstore.h"
#include "document/objinfo.h"
#include "qv/blockpool.h"

enum IdKind : int32_t {
    IdVirtualSet = 0,
    IdAlgorithm = 1,
    IdParameter = 2,
    IdNode = 3,
    IdExternalNode = 4,
    IdControl = 5,
    IdGroup = 6,
    IdUnused = 7,
    IdKindCount = 8,
};

using ObjectList = std::vector<QvObject *>;
using ObjectPred = bool (*)(QvObject *object, void *arg);
using IdFunc = void (*)(uint32_t id, void *arg);

// One id in use with its members and referrers, each in insertion order, duplicates allowed.
class ConnectingPoint {
public:
    explicit ConnectingPoint(uint32_t id);

    uint32_t GetId() const { return id_; }
    uint32_t GetHash() const { return hash_; }
    static uint32_t Hash(uint32_t id);

    void AddMember(QvObject *object);
    QvObject *FirstMember() const { return members_.empty() ? nullptr : members_.front(); }
    int32_t GetMembers(ObjectList &list) const;
    void RemoveMember(QvObject *object);
    bool HasMembers() const { return !members_.empty(); }

    void AddReferrer(QvObject *object);
    int32_t GetReferrers(ObjectList &list) const;
    void RemoveReferrer(QvObject *object);
    int32_t CountReferrers() const { return static_cast<int32_t>(referrers_.size()); }
    bool HasReferrers() const { return !referrers_.empty(); }

    bool IsUnused() const { return members_.empty() && referrers_.empty(); }
    void ForEachMember(ObjectFunc fn, void *arg) const;
    void ForEachReferrer(ObjectFunc fn, void *arg) const;
    QvObject *FindReferrer(ObjectPred pred, void *arg) const;

    friend bool operator==(const ConnectingPoint &a, const ConnectingPoint &b) { return a.id_ == b.id_; }
    friend bool operator<(const ConnectingPoint &a, const ConnectingPoint &b) { return a.id_ < b.id_; }

private:
    friend class ConnectingPointTable;

    uint32_t id_;
    uint32_t hash_;
    // Most ids have one member and a referrer or two: a list holds its first object in place
    // and moves to an array from the pool when a second comes. A long list (a group of many,
    // the nodes of one set) finds what it removes through an index and leaves a hole, squeezed
    // out when the list is next read, so that emptying it costs the same per object at any length.
    class PointList {
    public:
        PointList() = default;
        PointList(const PointList &other);
        PointList &operator=(const PointList &) = delete;
        ~PointList();
        QvObject *const *begin() const {
            Squeeze();
            return cap_ > 1 ? heap_ : &one_;
        }
        QvObject *const *end() const { return begin() + size_; }
        bool empty() const { return size() == 0; }
        uint32_t size() const { return size_ - (index_ ? index_->holes : 0); }
        QvObject *front() const { return *begin(); }
        void push_back(QvObject *object);
        void RemoveFirst(QvObject *object);  // the first occurrence, when there is one
    private:
        static constexpr uint32_t kIndexedFrom = 64;
        // Where each object of a long list is, and how many holes its removals left. An object
        // listed twice turns the index off: such a list searches, as a short one does.
        struct Index {
            std::unordered_map<QvObject *, uint32_t> at;
            uint32_t holes = 0;
            bool twice = false;
        };
        QvObject **items() const { return cap_ > 1 ? heap_ : const_cast<QvObject **>(&one_); }
        void Squeeze() const {
            if (index_ && index_->holes)
                SqueezeHoles();
        }
        void SqueezeHoles() const;
        void BuildIndex();
        union {
            QvObject *one_ = nullptr;  // while cap_ is 1
            QvObject **heap_;
        };
        mutable uint32_t size_ = 0;
        uint32_t cap_ = 1;
        mutable std::unique_ptr<Index> index_;
    };
    uint32_t slot_ = 0;  // its place in its table's bucket
    PointList members_;
    PointList referrers_;
};

class ConnectingPointTable;

// A walk over every id of a table.
struct DispatchInfo {
    enum : int32_t { EveryMember = 0, EveryReferrer = 1, FirstAcceptedReferrer = 2 };
    int32_t kind = EveryMember;
    ObjectFunc VFunc = nullptr;
    ObjectPred BFunc = nullptr;
    void *arg = nullptr;
    ConnectingPointTable *Table = nullptr;
};

// The points of one id kind, hashed into a fixed number of buckets. A point exists while it
// has a member or a referrer.
class ConnectingPointTable {
public:
    explicit ConnectingPointTable(uint32_t buckets);
    ~ConnectingPointTable();
    ConnectingPointTable(const ConnectingPointTable &) = delete;
    ConnectingPointTable &operator=(const ConnectingPointTable &) = delete;

    ConnectingPoint *Find(uint32_t id) const;
    void AddMember(uint32_t id, QvObject *object);
    void AddReferrer(uint32_t id, QvObject *object);
    void RemoveMember(uint32_t id, QvObject *object);
    void RemoveReferrer(uint32_t id, QvObject *object);

    QvObject *FirstMember(uint32_t id) const;
    int32_t GetMembers(uint32_t id, ObjectList &list) const;
    int32_t GetReferrers(uint32_t id, ObjectList &list) const;
    int32_t CountReferrers(uint32_t id) const;
    bool HasMembers(uint32_t id) const;
    bool HasReferrers(uint32_t id) const;

    void ForEachMemberOf(uint32_t id, ObjectFunc fn, void *arg) const;
    void ForEachReferrerOf(uint32_t id, ObjectFunc fn, void *arg) const;
    QvObject *FindReferrerOf(uint32_t id, ObjectPred pred, void *arg) const;

    // Every id in hash-table order. The ids are taken first, so fn may change the table.
    void ForEachId(IdFunc fn, void *arg) const;
    void ForEachMember(ObjectFunc fn, void *arg);
    void ForEachReferrer(ObjectFunc fn, void *arg);
    void ForEachIdFirstReferrer(ObjectPred pred, void *arg);
    static void Dispatch(uint32_t id, DispatchInfo *info);

    // The largest id by signed comparison, from 0.
    uint32_t GetHighestId() const;
    // Gives each owner of id 0 an id of its own: counter + 1, + 2, ... Returns the new counter.
    uint32_t NumberUnassigned(int32_t kind, uint32_t counter) const;
    // Moves every owned id, with its owners and referrers, to counter + 1, + 2, ...
    uint32_t RenumberOwned(int32_t kind, uint32_t counter) const;

private:
    // A bucket's points in the order they came. A point that goes leaves a hole, so that
    // removing one costs the same however long the bucket has grown; the holes are squeezed
    // out once they are half the bucket.
    struct Bucket {
        std::vector<ConnectingPoint *> points;
        uint32_t holes = 0;
    };
    template <typename Fn>
    void ForEachPoint(Fn fn) const {
        for (const Bucket &bucket : buckets_)
            for (const ConnectingPoint *point : bucket.points)
                if (point)
                    fn(point);
    }
    Bucket &BucketOf(uint32_t id);
    void Remove(uint32_t id, QvObject *object, bool member);

    ConnectingPoint *Ensure(uint32_t id);

    std::vector<Bucket> buckets_;
    // The points by id, owned here (each keeps its place): the buckets keep the walk order, this
    // keeps a lookup constant when a view holds far more ids than the table has buckets.
    IdStore<ConnectingPoint> index_;
};

// One ConnectingPointTable per id kind. The base of every configuration, and a scratch table
// for numbering pasted and edited objects. A kind outside 0..7 or a cleared table is ignored:
// the operation does nothing and answers 0, null, false or the counter it was given.
class QvRegTable {
public:
    static const uint32_t kBuckets[IdKindCount];

    QvRegTable();
    virtual ~QvRegTable();
    QvRegTable(const QvRegTable &) = delete;
    QvRegTable &operator=(const QvRegTable &) = delete;

    // The only ways objects enter and leave the tables.
    virtual void AddMember(int32_t kind, uint32_t id, QvObject *object);
    virtual void RemoveMember(int32_t kind, uint32_t id, QvObject *object);
    virtual void AddReferrer(int32_t kind, uint32_t id, QvObject *object);
    virtual void RemoveReferrer(int32_t kind, uint32_t id, QvObject *object);

    QvObject *FindMember(int32_t kind, uint32_t id) const;
    int32_t GetMembers(int32_t kind, uint32_t id, ObjectList &list) const;
    int32_t GetReferrers(int32_t kind, uint32_t id, ObjectList &list) const;
    int32_t CountReferrers(int32_t kind, uint32_t id) const;
    bool HasMembers(int32_t kind, uint32_t id) const;
    bool HasReferrers(int32_t kind, uint32_t id) const;
    void ForEachMemberOf(int32_t kind, uint32_t id, ObjectFunc fn, void *arg) const;
    void ForEachReferrerOf(int32_t kind, uint32_t id, ObjectFunc fn, void *arg) const;
    QvObject *FindReferrerOf(int32_t kind, uint32_t id, ObjectPred pred, void *arg) const;
    void ForEachMember(int32_t kind, ObjectFunc fn, void *arg);
    void ForEachReferrer(int32_t kind, ObjectFunc fn, void *arg);
    void ForEachIdFirstReferrer(int32_t kind, ObjectPred pred, void *arg);
    void ForEachId(int32_t kind, IdFunc fn, void *arg) const;
    uint32_t GetHighestId(int32_t kind) const;
    uint32_t NumberUnassigned(int32_t kind, uint32_t counter) const;
    uint32_t RenumberOwned(int32_t kind, uint32_t counter) const;

    // Deletes the eight tables; every operation is ignored afterwards.
    void Clear();

    // The table of a kind, or null for a bad kind or after Clear.
    ConnectingPointTable *TableOf(int32_t kind) const;

private:
    std::unique_ptr<ConnectingPointTable> tables_[IdKindCount];
};
