// The "Again" list (the nine devices inserted last, each kept loaded) and the Object menu
// (one item per object class with a display name).
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "devlib/devlib.h"
#include "devlib/devmenu.h"
#include "devlib/devname.h"

class QvCollectable;
class QvView;

struct QvdeviceCacheEntry {
    QvdevicePath path;  // long names, as the Device menu dispatches them
    std::unique_ptr<QvView> device;
    int menuId = 0;  // the Device-menu id it was chosen by
};

class QvdeviceCache {
public:
    static constexpr int kSlots = 9;

    QvdeviceCache();
    ~QvdeviceCache();
    QvdeviceCache(const QvdeviceCache &) = delete;
    QvdeviceCache &operator=(const QvdeviceCache &) = delete;

    // The device loaded by that Device-menu id, moved to the front; the list keeps it.
    bool LookupDeviceId(int deviceMenuId, const QvView **device);
    // The device of an "Again" item, moved to the front.
    bool LookupMenuId(int againId, const QvView **device);
    void MoveToFront(int slot);
    // Takes the device; the oldest entry beyond nine goes with its device.
    void AddDevice(const QvdevicePath &path, std::unique_ptr<QvView> device, int deviceMenuId);
    std::string MenuText(int slot) const;
    void AppendMenuItems(ui::Menu &menu, DevMenuIds &ids);
    void UpdateMenuItem(ui::Menu &menu, int id, bool allowed);
    // Empty names when the list is empty.
    void GetLastDevicePath(QvdevicePath &path) const;

    const QvdeviceCacheEntry *Slot(int slot) const { return slots_[static_cast<size_t>(slot)].get(); }
    int firstId = 0, endId = 0;

private:
    std::array<std::unique_ptr<QvdeviceCacheEntry>, kSlots> slots_;
};

struct QvobjectMenuEntry {
    QvmenuString menuString;  // the class's display name
    uint16_t classId = 0;
};

class QvobjectMenu {
public:
    // The classes registered now, in sort-key order, with their mnemonics.
    QvobjectMenu();
    // Classes beyond the range end are not given ids; a greyed item says how many.
    void AppendMenuItems(ui::Menu &menu, DevMenuIds &ids);
    void EnableMenuItem(ui::Menu &menu, int id, bool allowed);
    bool CreateObject(int id, std::unique_ptr<QvCollectable> *object);

    const std::vector<std::unique_ptr<QvobjectMenuEntry>> &entries() const { return entries_; }
    int firstId = 0, endId = 0;

private:
    std::vector<std::unique_ptr<QvobjectMenuEntry>> entries_;
};
