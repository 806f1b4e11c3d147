// The id store under a registration table: lookups, removal from the open-addressed index,
// items that keep their place, and each item destroyed once.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>

#include "document/idstore.h"

namespace {

// Puts an IdStore and a std::map through the same random adds and removals and compares them after
// each step. The map keeps the pointer Ensure gave for an id, so a later Ensure or Find shows
// whether the item has moved. Counted supplies the live count, which must equal the map's size at
// each step and reach 0 once the store is gone.
struct Counted {
    explicit Counted(uint32_t id) : id_(id) { ++live; }
    ~Counted() { --live; }
    uint32_t GetId() const { return id_; }
    static int live;

private:
    uint32_t id_;
};
int Counted::live = 0;

// Ids in the shapes the tables see: runs, parameters (only the upper bytes differ), anything.
uint32_t IdOf(int shape, uint32_t n, std::mt19937 &random) {
    switch (shape) {
    case 0:
        return n;
    case 1:
        return n << 8 | 1;
    default:
        return static_cast<uint32_t>(random());
    }
}

TEST(IdStore, AgreesWithAMapThroughAddsAndRemovals) {
    for (int shape = 0; shape < 3; ++shape) {
        std::mt19937 random(7 + shape);
        {
            IdStore<Counted> store;
            std::map<uint32_t, Counted *> model;
            for (int step = 0; step < 40000; ++step) {
                uint32_t id = IdOf(shape, static_cast<uint32_t>(random() % 6000), random);
                // Random 32-bit ids hardly ever repeat, so about half the steps take an id already
                // in the map; otherwise Erase would almost always miss.
                if (shape == 2 && !model.empty() && random() % 2)
                    id = std::next(model.begin(), static_cast<long>(random() % model.size()))->first;
                if (random() % 3) {
                    // Starts true so that Ensure has to write false for an id it already holds.
                    bool made = true;
                    Counted *item = store.Ensure(id, &made);
                    ASSERT_EQ(made, model.count(id) == 0) << shape << " " << id;
                    ASSERT_EQ(item->GetId(), id);
                    if (!made)
                        ASSERT_EQ(item, model[id]) << "an item moved";
                    model[id] = item;
                } else {
                    store.Erase(id);
                    model.erase(id);
                }
                ASSERT_EQ(store.size(), model.size());
                ASSERT_EQ(Counted::live, static_cast<int>(model.size()));
            }
            for (const auto &entry : model)
                ASSERT_EQ(store.Find(entry.first), entry.second) << shape << " " << entry.first;
            for (int probe = 0; probe < 2000; ++probe) {
                // For shapes 0 and 1 these numbers start past the 0 to 5999 used above, so each
                // lookup has to end in a miss.
                uint32_t id = IdOf(shape, static_cast<uint32_t>(6000 + probe), random);
                if (!model.count(id))
                    EXPECT_EQ(store.Find(id), nullptr) << id;
            }
        }
        EXPECT_EQ(Counted::live, 0) << "items left alive by the store's end, shape " << shape;
    }
}

TEST(IdStore, EmptyAndEmptiedStoresFindNothing) {
    IdStore<Counted> store;
    EXPECT_EQ(store.Find(0), nullptr);
    store.Erase(3);
    bool made = false;
    store.Ensure(0, &made);
    EXPECT_TRUE(made);
    // Id 0 must behave like any other id: missing at first, made by Ensure, gone after Erase.
    store.Erase(0);
    EXPECT_EQ(store.Find(0), nullptr);
    EXPECT_EQ(store.size(), 0u);
    EXPECT_EQ(Counted::live, 0);
}

}  // namespace
