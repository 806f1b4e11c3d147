// The "Again" list and the Object menu.
#include <gtest/gtest.h>

#include "tests/devlib/devfixture.h"

namespace {

class AgainList : public DevlibTest {
protected:
    // A loaded device of one counted object.
    static std::unique_ptr<QvView> Device() {
        auto view = std::make_unique<QvView>();
        view->AppendObject(std::make_unique<TestLabel>());
        return view;
    }
    // Every slot's text is followed by a bar, so empty slots show in the result too.
    static std::string Texts(const QvdeviceCache &cache) {
        std::string s;
        for (int n = 0; n < QvdeviceCache::kSlots; ++n)
            s += cache.MenuText(n) + "|";
        return s;
    }
};

TEST_F(AgainList, KeepsTheNineNewestAndDeletesTheOldestWithItsDevice) {
    QvdeviceCache cache;
    // Ten devices go into nine slots with ids 1100 to 1109. Adding Dev9 pushes out Dev0, the
    // oldest.
    for (int i = 0; i < 10; ++i)
        cache.AddDevice({"Lib", "Cat", "Dev" + std::to_string(i)}, Device(), 1100 + i);
    // Ten labels were made and one is gone, so the cache owns its devices and deletes the one that
    // drops out.
    EXPECT_EQ(Counted::live, 9);
    EXPECT_EQ(cache.Slot(0)->path.device, "Dev9");
    EXPECT_EQ(cache.Slot(8)->path.device, "Dev1");
    const QvView *device = nullptr;
    EXPECT_FALSE(cache.LookupDeviceId(1100, &device));
    // 1105 is 1100 + 5, so this finds Dev5. A successful lookup also moves the entry to slot 0 and
    // pushes Dev9 down to slot 1; the pointer handed out is the cache's own device, not a copy.
    ASSERT_TRUE(cache.LookupDeviceId(1105, &device));
    EXPECT_EQ(device, cache.Slot(0)->device.get());
    EXPECT_EQ(cache.Slot(0)->path.device, "Dev5");
    EXPECT_EQ(cache.Slot(1)->path.device, "Dev9");
    QvdevicePath last;
    // The last path follows the lookup: Dev5 was added before Dev9 but used after it.
    cache.GetLastDevicePath(last);
    EXPECT_EQ(last.device, "Dev5");
}

TEST_F(AgainList, ChoosingAnItemMovesItToTheFrontAndTheTextsFollow) {
    QvdeviceCache cache;
    ui::MenuRecorder menu;
    DevMenuIds ids{210, 230};
    cache.AppendMenuItems(menu, ids);
    // Nine items starting at 210 take the ids 210 to 218, so endId is one past the last one used,
    // not the 230 given in ids.
    EXPECT_EQ(cache.endId, 219);
    for (int id = 210; id < 219; ++id)
        cache.UpdateMenuItem(menu, id, true);
    // Every item was updated as allowed, yet all stay grayed because their slots are empty. Only
    // the first carries the Ins key.
    EXPECT_EQ(menu.Text(), "&1 \\tIns [210] grayed\n&2  [211] grayed\n&3  [212] grayed\n&4  [213] grayed\n"
                           "&5  [214] grayed\n&6  [215] grayed\n&7  [216] grayed\n&8  [217] grayed\n"
                           "&9  [218] grayed\n");
    const QvView *device = nullptr;
    EXPECT_FALSE(cache.LookupMenuId(210, &device));

    // All three share the id 1100. That does no harm here, because the menu lookups below go by
    // position. Delay, added last, comes first.
    for (const char *name : {"Gate", "Limiter", "Delay"})
        cache.AddDevice({"Standard", "Dynamics", name}, Device(), 1100);
    EXPECT_EQ(Texts(cache), "&1 Dynamics Delay Standard\tIns|&2 Dynamics Limiter Standard|&3 Dynamics Gate Standard|"
                            "&4 |&5 |&6 |&7 |&8 |&9 |");
    // 212 - 210 is slot 2, which holds Gate. It moves to the front, and Delay and Limiter each go
    // down one place.
    ASSERT_TRUE(cache.LookupMenuId(212, &device));
    EXPECT_EQ(Texts(cache), "&1 Dynamics Gate Standard\tIns|&2 Dynamics Delay Standard|&3 Dynamics Limiter Standard|"
                            "&4 |&5 |&6 |&7 |&8 |&9 |");
    // Only 211 is passed as not allowed, so a filled slot can be told from an empty one: item 1 is
    // grayed by the flag, item 3 by its empty slot.
    for (int id = 210; id < 219; ++id)
        cache.UpdateMenuItem(menu, id, id != 211);
    EXPECT_EQ(menu.entries[0].text, "&1 Dynamics Gate Standard\tIns");
    EXPECT_FALSE(menu.entries[0].flags & ui::kMenuGrayed);
    EXPECT_TRUE(menu.entries[1].flags & ui::kMenuGrayed);  // not allowed
    EXPECT_TRUE(menu.entries[3].flags & ui::kMenuGrayed);  // empty
    // 219 is endId, just outside the items; 213 below is inside them but its slot is empty. Both
    // lookups must fail.
    EXPECT_FALSE(cache.LookupMenuId(219, &device));
    EXPECT_FALSE(cache.LookupMenuId(213, &device));
}

class ObjectMenu : public DevlibTest {};

TEST_F(ObjectMenu, ListsNamedClassesBySortKeyAndCreatesTheChosenOne) {
    QvCollectable::RegisterClass(70, [] { return static_cast<QvCollectable *>(new TestLabel); }, "Meter 10");
    QvCollectable::RegisterClass(71, [] { return static_cast<QvCollectable *>(new TestLabel); }, "Meter 2");
    QvCollectable::RegisterClass(72, [] { return static_cast<QvCollectable *>(new QvView); }, "knob");
    QvobjectMenu objects;
    ui::MenuRecorder menu;
    DevMenuIds ids{250, 270};
    objects.AppendMenuItems(menu, ids);
    // Meter 2 comes before Meter 10, so digits sort by their value. The lower-case knob comes
    // after the capitals. The second Meter takes e as its access key because M is already used.
    EXPECT_EQ(menu.Text(), "&Control [250]\n&Graphic [251]\n&Meter 2 [252]\nM&eter 10 [253]\n&knob [254]\n");
    std::unique_ptr<QvCollectable> object;
    // 252 - 250 is entry 2 of the sorted menu, Meter 2, not the third class in the order of
    // registration.
    ASSERT_TRUE(objects.CreateObject(252, &object));
    EXPECT_EQ(object->GetShortHand(), 10);
    // Five entries use 250 to 254, so 255 is just past the end and 249 just before the start. A
    // failed call must also clear the object left by the successful one.
    EXPECT_FALSE(objects.CreateObject(255, &object));
    EXPECT_FALSE(object);
    EXPECT_FALSE(objects.CreateObject(249, &object));
    objects.EnableMenuItem(menu, 251, false);
    EXPECT_TRUE(menu.entries[1].flags & ui::kMenuGrayed);

    // Not a view object: nothing is placed.
    QvView view;
    // AddObject gets just an id, so the menu that gives the id its meaning must be prepared and
    // built first.
    PrepareObjectMenu();
    ui::MenuRecorder built;
    BuildObjectMenu(built);
    // Takes out the pane texts noted so far, so that the check below sees those of AddObject
    // alone.
    Pane1();
    // 254 is knob, whose factory makes a whole QvView: a collectable, but not something that can
    // be placed in a view.
    AddObject(view, 254);
    EXPECT_EQ(Pane1(), (std::vector<std::string>{"Adding Object...", "No Object"}));
    AddObject(view, 251);
    EXPECT_EQ(paste.operation, "add object");
    // The new object is not in the view yet. It waits in a pending view of its own, with the
    // target noted beside it.
    ASSERT_TRUE(paste.pending);
    EXPECT_EQ(paste.pending->Objects().size(), 1u);
    EXPECT_EQ(paste.target, &view);
}

}  // namespace
