// The device library tree on disk turned into the Device menu: category popups, inside them one
// item per device, and a popup of libraries where a device exists in several. Also the
// Libraries submenu, in which each library directory can be hidden or shown.
//
//   root (DevicePath) \ library \ category \ *.dvc      and "cache.dat" per category
//
// Names the menu shows are long names (devname.h); the long names of each file come from the
// category's header cache (devlibhc.h). A device file whose names cannot be read is left out
// and listed in Skipped(), so the view glue can report it; the scan goes on.
#pragma once
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "devlib/devmenu.h"
#include "devlib/devname.h"
#include "qv/qvfs.h"

class QvdeviceFile;

// Command ids handed to the device library; a range is never exceeded.
enum : int {
    kAgainFirstId = 210, kAgainEndId = 230,
    kLibraryFirstId = 230, kLibraryEndId = 250,
    kObjectFirstId = 250, kObjectEndId = 270,
    kDeviceFirstId = 1100, kDeviceEndId = 2000,
};

class QvdeviceMenuBase {
public:
    virtual ~QvdeviceMenuBase();
    virtual bool Matches(const QvdeviceFile &file) const = 0;
    virtual void Prepare() = 0;
    virtual void Add(const QvdeviceFile &file) = 0;
    virtual bool Dispatch(int id, QvdevicePath &path) const = 0;
    virtual void Dump(std::ostream &out, const std::string &indent) const = 0;

    int firstId = 0;
    int endId = 0;  // one past the last id
    int invalid = 0;
};

// The ids of a menu build: the next one to hand out, the end of the range, and how many
// files found no id because the range was full.
struct DevMenuIds {
    int next;
    int end;
    int leftOut = 0;
    bool Take(int *id) {
        if (next >= end) {
            ++leftOut;
            return false;
        }
        *id = next++;
        return true;
    }
};

template <typename T>
class QvdeviceMenuCollection : public QvdeviceMenuBase {
public:
    T *FindChild(const QvdeviceFile &file) const;
    void Prepare() override;
    void Add(const QvdeviceFile &file) override;
    bool Dispatch(int id, QvdevicePath &path) const override;
    void Dump(std::ostream &out, const std::string &indent) const override;
    virtual std::string DumpTitle() const = 0;

    const std::vector<std::unique_ptr<T>> &children() const { return children_; }

protected:
    std::vector<std::unique_ptr<T>> children_;
};

class QvdeviceFile : public QvdeviceMenuBase {
public:
    // Disk names: library directory, category directory, file name as listed. Reads the long
    // names through LookupHeader; invalid when there are none.
    explicit QvdeviceFile(const QvdevicePath &diskPath);
    QvdeviceFile(const QvdeviceFile &) = default;

    bool Matches(const QvdeviceFile &file) const override;
    void Prepare() override;
    void Add(const QvdeviceFile &) override {}
    bool Dispatch(int id, QvdevicePath &path) const override;
    void Dump(std::ostream &out, const std::string &indent) const override;
    // Takes one id; with a menu, appends an item of it.
    virtual void AppendMenuItem(ui::Menu *menu, DevMenuIds &ids);

    QvdevicePath path;
    QvmenuString menuString;  // the long library name
    std::string displayName;
};

class QvdeviceEntry : public QvdeviceMenuCollection<QvdeviceFile> {
public:
    explicit QvdeviceEntry(const QvdeviceFile &file) : deviceFile(file.path.device) {}
    bool Matches(const QvdeviceFile &file) const override;
    void Prepare() override;
    std::string DumpTitle() const override { return menuString.name; }
    void AppendMenu(ui::Menu &menu, DevMenuIds &ids, uint32_t flags);

    QvmenuString menuString;  // the display name of its first file
    std::string deviceFile;
};

class QvdeviceCategory : public QvdeviceMenuCollection<QvdeviceEntry> {
public:
    explicit QvdeviceCategory(const QvdeviceFile &file) : categoryDirectory(file.path.category) {}
    bool Matches(const QvdeviceFile &file) const override;
    void Prepare() override;
    std::string DumpTitle() const override { return menuString.name; }
    void AppendMenu(ui::Menu &menu, DevMenuIds &ids);

    QvmenuString menuString;  // the long category name
    std::string categoryDirectory;
};

// The root: scans the tree when constructed.
class QvdeviceManager : public QvdeviceMenuCollection<QvdeviceCategory> {
public:
    QvdeviceManager();
    bool Matches(const QvdeviceFile &) const override { return false; }
    std::string DumpTitle() const override { return "Device menu dump"; }
    // One popup per category from ids.next upward; the ids end at ids.end. When the range is
    // full the menu ends with a greyed item saying how many devices it could not take.
    void AppendMenu(ui::Menu &menu, DevMenuIds &ids);

    // Device files left out because their names could not be read (full paths).
    const std::vector<std::string> &Skipped() const { return skipped_; }

private:
    std::vector<std::string> skipped_;
};

// Directories whose names do not begin with ".".
class QvdirectoryIterator : public QvfsIterator {
public:
    QvdirectoryIterator(const std::string &directory, const std::string &pattern) : QvfsIterator(directory, pattern) {}
    uint32_t Attributes() override { return QVFS_DIRECTORY; }
    bool Accept(const QvFindData &entry) override;
};

// The [Orvel] key that hides a library: "HideLibrary" + directory name.
std::string HideLibraryKey(const std::string &directory);

struct QvdeviceLibrary {
    explicit QvdeviceLibrary(const std::string &directory);
    QvmenuString menuString;  // the long library name
    std::string directory;
    bool hidden = false;
    int menuId = 0;
};

class QvdeviceLibraryManager {
public:
    QvdeviceLibraryManager();
    // Libraries beyond the range end are not given ids; a greyed item says how many.
    void AppendMenuItems(ui::Menu &menu, DevMenuIds &ids);
    void UpdateMenuItem(ui::Menu &menu, int id, bool allowed);
    void ToggleLibrary(int id);

    const std::vector<std::unique_ptr<QvdeviceLibrary>> &libraries() const { return libraries_; }
    int firstId = 0, endId = 0;

private:
    std::vector<std::unique_ptr<QvdeviceLibrary>> libraries_;
};

// The text of the greyed item that stands for what a full range could not take.
std::string MenuFullText(int leftOut, const char *what);
