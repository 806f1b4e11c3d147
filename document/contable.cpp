/*
 * Records which objects own an id and which refer to it, and finds, visits or renumbers them by
 * that id. QvRegTable picks the table of a kind, ConnectingPointTable finds the point of an id,
 * and the point holds two lists of object pointers. A table keeps its points in two places, index_
 * for lookup and the buckets for walk order, so Ensure and Remove must change both together. Walks
 * copy the ids or objects before they call out. Renumbering only sends ChangeId messages and
 * leaves it to the objects to act on them.
 */
#include "document/contable.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "qv/precond.h"
#include "document/qvobject.h"

namespace {

// Walks a copy: a callback may change the list it was called from.
template <typename List>
void CallEach(const List &from, ObjectFunc fn, void *arg) {
    // The copy also outlives `from`: a callback that removes the last entry makes the table erase
    // the whole point, and after this line only the local list is read.
    const ObjectList list(from.begin(), from.end());
    for (QvObject *object : list)
        fn(object, arg);
}

void SendChangeId(QvObject *object, const ChangeIdInfo *changeidinfo) {
    QV_REQUIRE(object != nullptr, "object != NULL");
    QV_REQUIRE(changeidinfo != nullptr, "changeidinfo != NULL");
    object->ChangeId(*changeidinfo);
}

// Tells the owners first and then the referrers that `from` has become `to`. One info serves both
// rounds, with only op switched between them, so an object that is in both lists hears twice, once
// in each role.
void SendToPoint(const ConnectingPoint &point, int32_t kind, uint32_t from, uint32_t to) {
    ObjectList list;
    ChangeIdInfo info{kind, ChangeIdInfo::Owned, from, to};
    point.GetMembers(list);
    for (QvObject *object : list)
        SendChangeId(object, &info);
    info.op = ChangeIdInfo::Referred;
    point.GetReferrers(list);
    for (QvObject *object : list)
        SendChangeId(object, &info);
}

}  // namespace

// ---- ConnectingPoint

ConnectingPoint::PointList::PointList(const PointList &other) {
    // Iterating goes through other's begin(), which squeezes its holes out, so the copy is packed
    // and starts without an index of its own.
    for (QvObject *object : other)
        push_back(object);
}

// cap_ tells which half of the union is live: at 1 the object sits in one_ and there is no array
// to give back.
ConnectingPoint::PointList::~PointList() {
    if (cap_ > 1)
        QvPoolAllocator<QvObject *>().deallocate(heap_, cap_);
}

void ConnectingPoint::PointList::push_back(QvObject *object) {
    // A full list may be full of holes. Squeezing them out first can make room without growing,
    // and it may also drop the index.
    if (size_ == cap_)
        Squeeze();
    if (size_ == cap_) {
        QvPoolAllocator<QvObject *> pool;
        const uint32_t cap = cap_ * 2;
        QvObject **grown = pool.allocate(cap);
        // Copied before heap_ is set: heap_ shares its storage with one_, so setting it first
        // would overwrite the single object of a list that grows from 1 to 2.
        std::copy(items(), items() + size_, grown);
        if (cap_ > 1)
            pool.deallocate(heap_, cap_);
        heap_ = grown;
        cap_ = cap;
    }
    // size_ still counts the holes, so it is the very slot the object takes below. A failed
    // emplace means that the object is already listed, and one position per object can then no
    // longer describe the list.
    if (index_ && !index_->twice && !index_->at.emplace(object, size_).second)
        index_->twice = true;
    items()[size_++] = object;
}

// Maps each object to its position and stops at the first duplicate, since the map is not
// consulted once `twice` is set. It runs only on a list without an index, which therefore has no
// holes.
void ConnectingPoint::PointList::BuildIndex() {
    index_ = std::make_unique<Index>();
    index_->at.reserve(size_);
    QvObject **first = items();
    for (uint32_t i = 0; i < size_ && !index_->twice; ++i)
        if (!index_->at.emplace(first[i], i).second)
            index_->twice = true;
}

// Moves the remaining objects down in order and corrects their indexed positions. It is const
// because reading triggers it; what the list contains does not change. Needs index_, which Squeeze
// has checked.
void ConnectingPoint::PointList::SqueezeHoles() const {
    QvObject **first = items();
    uint32_t kept = 0;
    for (uint32_t i = 0; i < size_; ++i)
        if (first[i]) {
            if (!index_->twice)
                index_->at[first[i]] = kept;
            first[kept++] = first[i];
        }
    size_ = kept;
    index_->holes = 0;
    // An index is built at 64 entries but dropped only below 32, so a list that hovers around one
    // length does not build and drop it over and over.
    if (size_ < kIndexedFrom / 2)
        index_.reset();
}

void ConnectingPoint::PointList::RemoveFirst(QvObject *object) {
    // Built on the first removal rather than while adding, so a long list that is only filled and
    // read never pays for an index.
    if (!index_ && size_ >= kIndexedFrom && object)
        BuildIndex();
    if (!index_ || index_->twice || !object) {
        // The search needs a packed list, because the shift below lowers size_ by one and the
        // index's hole count must stay true.
        Squeeze();
        QvObject **first = items(), **last = first + size_;
        QvObject **at = std::find(first, last, object);
        if (at == last)
            return;
        std::copy(at + 1, last, at);
        --size_;
        if (index_)
            index_->at.clear();  // stale: the list searches from now on
        return;
    }
    auto found = index_->at.find(object);
    if (found == index_->at.end())
        return;
    // Later entries keep their positions, so the rest of the index stays valid. size_ stays too;
    // size() subtracts the hole counted below.
    items()[found->second] = nullptr;
    index_->at.erase(found);
    ++index_->holes;
}

ConnectingPoint::ConnectingPoint(uint32_t id) : id_(id), hash_(Hash(id)) {}

// Folds the upper half of the id into the lower. Ids below 65536 hash to themselves, so id 70 in a
// table of 63 buckets lands in bucket 7; 0x00010002 becomes 0x00010003.
uint32_t ConnectingPoint::Hash(uint32_t id) {
    uint32_t high = id >> 16;
    if (id & 0x80000000u)  // the shift copies the sign bit
        high |= 0xFFFF0000u;
    return high ^ id;
}

void ConnectingPoint::AddMember(QvObject *object) {
    // Null must stay out of the lists: a null slot marks a hole, and squeezing would drop it
    // without correcting the hole count.
    if (object)
        members_.push_back(object);
}

int32_t ConnectingPoint::GetMembers(ObjectList &list) const {
    list.assign(members_.begin(), members_.end());
    return static_cast<int32_t>(list.size());
}

void ConnectingPoint::RemoveMember(QvObject *object) {
    if (object)
        members_.RemoveFirst(object);
}

void ConnectingPoint::AddReferrer(QvObject *object) {
    if (object)
        referrers_.push_back(object);
}

int32_t ConnectingPoint::GetReferrers(ObjectList &list) const {
    list.assign(referrers_.begin(), referrers_.end());
    return static_cast<int32_t>(list.size());
}

void ConnectingPoint::RemoveReferrer(QvObject *object) {
    if (object)
        referrers_.RemoveFirst(object);
}

void ConnectingPoint::ForEachMember(ObjectFunc fn, void *arg) const { CallEach(members_, fn, arg); }
void ConnectingPoint::ForEachReferrer(ObjectFunc fn, void *arg) const { CallEach(referrers_, fn, arg); }

// Asks in insertion order and stops at the first referrer accepted. The walk uses a copy, so pred
// may change the list.
QvObject *ConnectingPoint::FindReferrer(ObjectPred pred, void *arg) const {
    const ObjectList list(referrers_.begin(), referrers_.end());
    for (QvObject *object : list)
        if (pred(object, arg))
            return object;
    return nullptr;
}

// ---- ConnectingPointTable

ConnectingPointTable::ConnectingPointTable(uint32_t buckets) : buckets_(buckets ? buckets : 1) {}

ConnectingPointTable::~ConnectingPointTable() = default;

ConnectingPointTable::Bucket &ConnectingPointTable::BucketOf(uint32_t id) {
    return buckets_[ConnectingPoint::Hash(id) % buckets_.size()];
}

ConnectingPoint *ConnectingPointTable::Find(uint32_t id) const {
    return index_.Find(id);
}

// The only place where a point is made. A new one goes to the end of its bucket and remembers its
// position there, which lets Remove find it without a search.
ConnectingPoint *ConnectingPointTable::Ensure(uint32_t id) {
    bool made = false;
    ConnectingPoint *point = index_.Ensure(id, &made);
    if (made) {
        Bucket &bucket = BucketOf(id);
        point->slot_ = static_cast<uint32_t>(bucket.points.size());
        bucket.points.push_back(point);
    }
    return point;
}

void ConnectingPointTable::AddMember(uint32_t id, QvObject *object) { Ensure(id)->AddMember(object); }

void ConnectingPointTable::AddReferrer(uint32_t id, QvObject *object) { Ensure(id)->AddReferrer(object); }

// An object that is not listed leaves the lists as they are, and an id without a point is ignored.
void ConnectingPointTable::Remove(uint32_t id, QvObject *object, bool member) {
    ConnectingPoint *point = Find(id);
    if (!point)
        return;
    if (member)
        point->RemoveMember(object);
    else
        point->RemoveReferrer(object);
    if (!point->IsUnused())
        return;
    Bucket &bucket = BucketOf(id);
    // The slot is read before the erase below, because index_ owns the point and `point` must not
    // be used after that.
    bucket.points[point->slot_] = nullptr;
    index_.Erase(id);
    // Counts the new hole and squeezes at half. With 4 points the first removal gives 2 < 4 and
    // returns; the second gives 4 < 4, which is false, and squeezes. A bucket's only point is
    // squeezed out at once.
    if (++bucket.holes * 2 < bucket.points.size())
        return;
    // Squeezed in place: the points keep their order.
    uint32_t kept = 0;
    for (ConnectingPoint *p : bucket.points)
        if (p) {
            // Each moved point must learn its new position, or its later removal would clear
            // another point's slot.
            p->slot_ = kept;
            bucket.points[kept++] = p;
        }
    bucket.points.resize(kept);
    bucket.holes = 0;
}

void ConnectingPointTable::RemoveMember(uint32_t id, QvObject *object) { Remove(id, object, true); }
void ConnectingPointTable::RemoveReferrer(uint32_t id, QvObject *object) { Remove(id, object, false); }

QvObject *ConnectingPointTable::FirstMember(uint32_t id) const {
    ConnectingPoint *point = Find(id);
    return point ? point->FirstMember() : nullptr;
}

int32_t ConnectingPointTable::GetMembers(uint32_t id, ObjectList &list) const {
    // Cleared here because an id without a point returns before anything overwrites the caller's
    // list, which could still hold an earlier answer.
    list.clear();
    ConnectingPoint *point = Find(id);
    return point ? point->GetMembers(list) : 0;
}

int32_t ConnectingPointTable::GetReferrers(uint32_t id, ObjectList &list) const {
    list.clear();
    ConnectingPoint *point = Find(id);
    return point ? point->GetReferrers(list) : 0;
}

int32_t ConnectingPointTable::CountReferrers(uint32_t id) const {
    ConnectingPoint *point = Find(id);
    return point ? point->CountReferrers() : 0;
}

bool ConnectingPointTable::HasMembers(uint32_t id) const {
    ConnectingPoint *point = Find(id);
    return point && point->HasMembers();
}

bool ConnectingPointTable::HasReferrers(uint32_t id) const {
    ConnectingPoint *point = Find(id);
    return point && point->HasReferrers();
}

void ConnectingPointTable::ForEachMemberOf(uint32_t id, ObjectFunc fn, void *arg) const {
    if (ConnectingPoint *point = Find(id))
        point->ForEachMember(fn, arg);
}

void ConnectingPointTable::ForEachReferrerOf(uint32_t id, ObjectFunc fn, void *arg) const {
    if (ConnectingPoint *point = Find(id))
        point->ForEachReferrer(fn, arg);
}

QvObject *ConnectingPointTable::FindReferrerOf(uint32_t id, ObjectPred pred, void *arg) const {
    ConnectingPoint *point = Find(id);
    return point ? point->FindReferrer(pred, arg) : nullptr;
}

void ConnectingPointTable::ForEachId(IdFunc fn, void *arg) const {
    if (!fn)
        return;
    // An id that an earlier callback emptied is still passed to fn, and one added during the walk
    // is not.
    std::vector<uint32_t> ids;
    ids.reserve(index_.size());
    ForEachPoint([&ids](const ConnectingPoint *point) { ids.push_back(point->GetId()); });
    for (uint32_t id : ids)
        fn(id, arg);
}

// Handles one id of a whole-table walk. It looks the id up again, so an id that lost its point
// during the walk is passed over quietly.
void ConnectingPointTable::Dispatch(uint32_t id, DispatchInfo *parm) {
    QV_REQUIRE(parm != nullptr, "parm != NULL");
    DispatchInfo &info = *parm;
    QV_REQUIRE(info.Table != nullptr, "info.Table != NULL");
    switch (info.kind) {
    case DispatchInfo::EveryMember:
        QV_REQUIRE(info.VFunc != nullptr, "info.VFunc != NULL");
        info.Table->ForEachMemberOf(id, info.VFunc, info.arg);
        break;
    case DispatchInfo::EveryReferrer:
        QV_REQUIRE(info.VFunc != nullptr, "info.VFunc != NULL");
        info.Table->ForEachReferrerOf(id, info.VFunc, info.arg);
        break;
    case DispatchInfo::FirstAcceptedReferrer:
        QV_REQUIRE(info.BFunc != nullptr, "info.BFunc != NULL");
        // The answer is dropped: acceptance ends the search within this id only, and the walk goes
        // on with the next. A predicate that wants to report a hit must do so through arg.
        info.Table->FindReferrerOf(id, info.BFunc, info.arg);
        break;
    default: break;
    }
}

namespace {
// Fits Dispatch to the IdFunc signature; arg carries the DispatchInfo, while the caller's own arg
// travels inside it.
void DispatchThunk(uint32_t id, void *arg) { ConnectingPointTable::Dispatch(id, static_cast<DispatchInfo *>(arg)); }
}  // namespace

void ConnectingPointTable::ForEachMember(ObjectFunc fn, void *arg) {
    // A local is enough, since ForEachId has made all its calls before it returns.
    DispatchInfo info{DispatchInfo::EveryMember, fn, nullptr, arg, this};
    ForEachId(DispatchThunk, &info);
}

void ConnectingPointTable::ForEachReferrer(ObjectFunc fn, void *arg) {
    DispatchInfo info{DispatchInfo::EveryReferrer, fn, nullptr, arg, this};
    ForEachId(DispatchThunk, &info);
}

void ConnectingPointTable::ForEachIdFirstReferrer(ObjectPred pred, void *arg) {
    DispatchInfo info{DispatchInfo::FirstAcceptedReferrer, nullptr, pred, arg, this};
    ForEachId(DispatchThunk, &info);
}

uint32_t ConnectingPointTable::GetHighestId() const {
    // Compared as signed, ids with the top bit set are negative and do not count: 5 and 0x80000001
    // give 5, and a table with only such ids gives 0.
    int32_t highest = 0;
    ForEachPoint([&highest](const ConnectingPoint *point) {
        highest = std::max(highest, static_cast<int32_t>(point->GetId()));
    });
    return static_cast<uint32_t>(highest);
}

// With counter 10 and three owners of id 0 the owners get 11, 12 and 13 in insertion order, and 13
// is returned. Referrers of id 0 are not told, since nothing says which owner they would mean.
uint32_t ConnectingPointTable::NumberUnassigned(int32_t kind, uint32_t counter) const {
    ConnectingPoint *point = Find(0);
    if (!point)
        return counter;
    ObjectList owners;  // a copy: the owners' ids change during the walk
    point->GetMembers(owners);
    for (QvObject *object : owners) {
        ChangeIdInfo info{kind, ChangeIdInfo::Owned, 0, ++counter};
        SendChangeId(object, &info);
    }
    return counter;
}

// New ids are handed out in hash-table order, one per owned id. Sent one point after the other,
// a new id can equal an old id that is still to come, and an object with two fields of the kind
// (a wire's two ends) would then have its renumbered field renumbered again. When that can
// happen every id goes first to a temporary id that nothing in the table carries.
uint32_t ConnectingPointTable::RenumberOwned(int32_t kind, uint32_t counter) const {
    std::vector<const ConnectingPoint *> owned;
    std::vector<uint32_t> fresh;
    std::unordered_set<uint32_t> inUse;
    // This walk only collects, because a change to the buckets would upset it. Ids with referrers
    // alone also count as in use; id 0 gets no new id here, as it is NumberUnassigned's.
    ForEachPoint([&](const ConnectingPoint *point) {
        inUse.insert(point->GetId());
        if (point->HasMembers() && point->GetId() != 0) {
            owned.push_back(point);
            fresh.push_back(++counter);
        }
    });
    bool collides = false;
    // A point that keeps its own id is no collision. Ids 5 and 6 with counter 5 get 6 and 7, and 6
    // is in use: a wire from 5 to 6 would first become 6 to 6, and then both ends would move to 7.
    for (size_t i = 0; i < owned.size() && !collides; ++i)
        collides = fresh[i] != owned[i]->GetId() && inUse.count(fresh[i]);
    if (!collides) {
        for (size_t i = 0; i < owned.size(); ++i)
            SendToPoint(*owned[i], kind, owned[i]->GetId(), fresh[i]);
        return counter;
    }
    inUse.insert(fresh.begin(), fresh.end());  // temporaries must not meet them after a wrap
    std::vector<uint32_t> temp;
    // Starts after the last fresh id and only climbs, so no temporary is given twice. In the
    // example 5 goes to 8 and 6 to 9.
    uint32_t next = counter;
    for (size_t i = 0; i < owned.size(); ++i) {
        // Skips 0 after a wrap, since an object sent there would look unassigned.
        do
            ++next;
        while (next == 0 || inUse.count(next));
        temp.push_back(next);
        SendToPoint(*owned[i], kind, owned[i]->GetId(), next);
    }
    // The second pass sends 8 to 6 and 9 to 7. It goes through the same points as the first, so
    // the messages must leave this table's points and lists in place until it ends.
    for (size_t i = 0; i < owned.size(); ++i)
        SendToPoint(*owned[i], kind, temp[i], fresh[i]);
    // The temporaries do not advance the counter: the example returns 7, the last id really handed
    // out.
    return counter;
}

// ---- QvRegTable

const uint32_t QvRegTable::kBuckets[IdKindCount] = {1, 63, 1023, 511, 511, 63, 63, 1};

QvRegTable::QvRegTable() {
    for (int kind = 0; kind < IdKindCount; ++kind)
        tables_[kind] = std::make_unique<ConnectingPointTable>(kBuckets[kind]);
}

QvRegTable::~QvRegTable() { Clear(); }

void QvRegTable::Clear() {
    for (auto &table : tables_)
        table.reset();
}

// Every access by kind passes through here, so the range is checked before the array is indexed,
// and a null answer covers both a bad kind and a cleared table.
ConnectingPointTable *QvRegTable::TableOf(int32_t kind) const {
    return kind >= 0 && kind < IdKindCount ? tables_[kind].get() : nullptr;
}

void QvRegTable::AddMember(int32_t kind, uint32_t id, QvObject *object) {
    if (ConnectingPointTable *t = TableOf(kind))
        t->AddMember(id, object);
}

void QvRegTable::RemoveMember(int32_t kind, uint32_t id, QvObject *object) {
    if (ConnectingPointTable *t = TableOf(kind))
        t->RemoveMember(id, object);
}

void QvRegTable::AddReferrer(int32_t kind, uint32_t id, QvObject *object) {
    if (ConnectingPointTable *t = TableOf(kind))
        t->AddReferrer(id, object);
}

void QvRegTable::RemoveReferrer(int32_t kind, uint32_t id, QvObject *object) {
    if (ConnectingPointTable *t = TableOf(kind))
        t->RemoveReferrer(id, object);
}

QvObject *QvRegTable::FindMember(int32_t kind, uint32_t id) const {
    ConnectingPointTable *t = TableOf(kind);
    return t ? t->FirstMember(id) : nullptr;
}

int32_t QvRegTable::GetMembers(int32_t kind, uint32_t id, ObjectList &list) const {
    ConnectingPointTable *t = TableOf(kind);
    return t ? t->GetMembers(id, list) : 0;
}

int32_t QvRegTable::GetReferrers(int32_t kind, uint32_t id, ObjectList &list) const {
    ConnectingPointTable *t = TableOf(kind);
    return t ? t->GetReferrers(id, list) : 0;
}

int32_t QvRegTable::CountReferrers(int32_t kind, uint32_t id) const {
    ConnectingPointTable *t = TableOf(kind);
    return t ? t->CountReferrers(id) : 0;
}

bool QvRegTable::HasMembers(int32_t kind, uint32_t id) const {
    ConnectingPointTable *t = TableOf(kind);
    return t && t->HasMembers(id);
}

bool QvRegTable::HasReferrers(int32_t kind, uint32_t id) const {
    ConnectingPointTable *t = TableOf(kind);
    return t && t->HasReferrers(id);
}

void QvRegTable::ForEachMemberOf(int32_t kind, uint32_t id, ObjectFunc fn, void *arg) const {
    if (ConnectingPointTable *t = TableOf(kind))
        t->ForEachMemberOf(id, fn, arg);
}

void QvRegTable::ForEachReferrerOf(int32_t kind, uint32_t id, ObjectFunc fn, void *arg) const {
    if (ConnectingPointTable *t = TableOf(kind))
        t->ForEachReferrerOf(id, fn, arg);
}

QvObject *QvRegTable::FindReferrerOf(int32_t kind, uint32_t id, ObjectPred pred, void *arg) const {
    ConnectingPointTable *t = TableOf(kind);
    return t ? t->FindReferrerOf(id, pred, arg) : nullptr;
}

void QvRegTable::ForEachMember(int32_t kind, ObjectFunc fn, void *arg) {
    if (ConnectingPointTable *t = TableOf(kind))
        t->ForEachMember(fn, arg);
}

void QvRegTable::ForEachReferrer(int32_t kind, ObjectFunc fn, void *arg) {
    if (ConnectingPointTable *t = TableOf(kind))
        t->ForEachReferrer(fn, arg);
}

void QvRegTable::ForEachIdFirstReferrer(int32_t kind, ObjectPred pred, void *arg) {
    if (ConnectingPointTable *t = TableOf(kind))
        t->ForEachIdFirstReferrer(pred, arg);
}

void QvRegTable::ForEachId(int32_t kind, IdFunc fn, void *arg) const {
    if (ConnectingPointTable *t = TableOf(kind))
        t->ForEachId(fn, arg);
}

uint32_t QvRegTable::GetHighestId(int32_t kind) const {
    ConnectingPointTable *t = TableOf(kind);
    return t ? t->GetHighestId() : 0;
}

// The kind is used twice, to pick the table and to tell the objects which of their ids changes.
// Without a table the counter comes back as it was, so a caller can store the result
// unconditionally.
uint32_t QvRegTable::NumberUnassigned(int32_t kind, uint32_t counter) const {
    ConnectingPointTable *t = TableOf(kind);
    return t ? t->NumberUnassigned(kind, counter) : counter;
}

uint32_t QvRegTable::RenumberOwned(int32_t kind, uint32_t counter) const {
    ConnectingPointTable *t = TableOf(kind);
    return t ? t->RenumberOwned(kind, counter) : counter;
}
