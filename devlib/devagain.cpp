/*
 * Supplies two runs of menu items: the devices used last, most recent first, and the object
 * classes that can be created, sorted by name. Each run notes its first command id while it is
 * appended and later turns an id back into an index by subtracting it, so the menu must be built
 * before an id is looked up. An Again id stands for a position, not a device: a hit or a new
 * device moves to the front, after which the item texts need refreshing.
 */
#include "devlib/devagain.h"

#include <algorithm>

#include "document/collect.h"
#include "document/view.h"
#include "foundation/cmdkeys.h"
#include "resources/command_ids.h"

// The first Again item shows the key that sends the first Again id.
static_assert(kAgainFirstId == CM_AGAIN_FIRST, "the Again list's first id");

QvdeviceCache::QvdeviceCache() = default;
QvdeviceCache::~QvdeviceCache() = default;

// The device stays owned by the cache, so the pointer lasts only until its entry is pushed out of
// the last slot. On a miss the output is left untouched.
bool QvdeviceCache::LookupDeviceId(int deviceMenuId, const QvView **device) {
    for (int i = 0; i < kSlots; ++i) {
        const auto &entry = slots_[static_cast<size_t>(i)];
        if (entry && entry->menuId == deviceMenuId) {
            *device = entry->device.get();
            // Must follow the reading of the device: the entry is a reference to the slot, which
            // holds a different entry after the rotation.
            MoveToFront(i);
            return true;
        }
    }
    return false;
}

bool QvdeviceCache::LookupMenuId(int againId, const QvView **device) {
    if (againId < firstId || againId >= firstId + kSlots)
        return false;
    int slot = againId - firstId;
    const auto &entry = slots_[static_cast<size_t>(slot)];
    if (!entry)
        return false;
    *device = entry->device.get();
    MoveToFront(slot);
    return true;
}

void QvdeviceCache::MoveToFront(int slot) {
    if (slot <= 0 || slot >= kSlots)
        return;
    // Those ahead of the slot move back by one and keep their order: slot 2 of A B C D gives C A B
    // D.
    std::rotate(slots_.begin(), slots_.begin() + slot, slots_.begin() + slot + 1);
}

void QvdeviceCache::AddDevice(const QvdevicePath &path, std::unique_ptr<QvView> device, int deviceMenuId) {
    // The oldest entry goes, and the rotation brings its empty slot to the front for the new one.
    slots_[kSlots - 1].reset();
    std::rotate(slots_.begin(), slots_.end() - 1, slots_.end());
    auto entry = std::make_unique<QvdeviceCacheEntry>();
    entry->path = path;
    entry->device = std::move(device);
    entry->menuId = deviceMenuId;
    slots_[0] = std::move(entry);
}

std::string QvdeviceCache::MenuText(int slot) const {
    std::string text = "&" + std::to_string(slot + 1) + " ";
    if (const QvdeviceCacheEntry *entry = Slot(slot))
        text += DevicePathLabel(entry->path);
    if (slot == 0)
        text += "\t" + ShownKey(EditionFull, CM_AGAIN_FIRST);
    return text;
}

void QvdeviceCache::AppendMenuItems(ui::Menu &menu, DevMenuIds &ids) {
    firstId = ids.next;
    for (int n = 0; n < kSlots; ++n) {
        int id;
        if (ids.Take(&id))
            menu.AppendItem(id, MenuText(n));
    }
    endId = ids.next;
}

void QvdeviceCache::UpdateMenuItem(ui::Menu &menu, int id, bool allowed) {
    if (id < firstId || id >= firstId + kSlots)
        return;
    int slot = id - firstId;
    // An empty slot is disabled whatever the caller allows.
    if (!Slot(slot))
        allowed = false;
    menu.SetItemText(id, MenuText(slot));
    menu.EnableItem(id, allowed);
}

void QvdeviceCache::GetLastDevicePath(QvdevicePath &path) const {
    path = slots_[0] ? slots_[0]->path : QvdevicePath();
}

QvobjectMenu::QvobjectMenu() {
    QvCollectable::EnumClasses(
        [](int16_t id, const char *name, void *arg) {
            auto &entries = *static_cast<std::vector<std::unique_ptr<QvobjectMenuEntry>> *>(arg);
            auto entry = std::make_unique<QvobjectMenuEntry>();
            entry->menuString.SetName(name);
            // Stored unsigned and cast back to int16_t in CreateObject, so a negative class id
            // survives the round trip.
            entry->classId = static_cast<uint16_t>(id);
            // After every entry of an equal key.
            auto at = std::upper_bound(entries.begin(), entries.end(), entry, [](const auto &a, const auto &b) {
                return SortKeyBefore(a->menuString, b->menuString);
            });
            entries.insert(at, std::move(entry));
        },
        &entries_);
    std::vector<QvmenuString *> strings;
    for (const auto &entry : entries_)
        strings.push_back(&entry->menuString);
    // Done once all the classes are in, as the strings are handed over together in menu order.
    AssignMnemonics(strings);
}

void QvobjectMenu::AppendMenuItems(ui::Menu &menu, DevMenuIds &ids) {
    firstId = ids.next;
    for (const auto &entry : entries_) {
        int id;
        if (ids.Take(&id))
            menu.AppendItem(id, entry->menuString.menuText);
    }
    // Classes that got no id lie beyond this end, so CreateObject refuses them.
    endId = ids.next;
    if (ids.leftOut > 0)
        menu.AppendItem(0, MenuFullText(ids.leftOut, "object classes"), ui::kMenuGrayed);
}

void QvobjectMenu::EnableMenuItem(ui::Menu &menu, int id, bool allowed) { menu.EnableItem(id, allowed); }

bool QvobjectMenu::CreateObject(int id, std::unique_ptr<QvCollectable> *object) {
    // Cleared first, so the caller holds no old object after a failure.
    object->reset();
    if (id < firstId || id >= endId)
        return false;
    *object = QvCollectable::CreateObject(static_cast<int16_t>(entries_[static_cast<size_t>(id - firstId)]->classId));
    return *object != nullptr;
}
