/*
 * Scans the device directories into a tree of categories, devices and libraries, and builds the
 * Device and Libraries menus from it. Add sends each file down the tree, Prepare then names and
 * sorts the levels, and AppendMenu hands out command ids while recording the range each node
 * received. Dispatch follows those ranges back from an id to a device path, so it works only after
 * the menu was appended. The Libraries submenu keeps the hidden flags in the settings, and the
 * scan reads them.
 */
#include "devlib/devlib.h"

#include <algorithm>
#include <ostream>

#include "devlib/devlibhc.h"
#include "foundation/settings.h"
#include "foundation/statusbar.h"
#include "qv/precond.h"
#include "qv/qverror.h"

namespace {

std::string DeviceRoot() { return AddTrailingBackslash(GetDevicePath()); }

}  // namespace

QvdeviceMenuBase::~QvdeviceMenuBase() = default;

// With 3 and "devices" this gives "(3 more devices than the menu can hold)".
std::string MenuFullText(int leftOut, const char *what) {
    return "(" + std::to_string(leftOut) + " more " + what + " than the menu can hold)";
}

// ---- the collections

template <typename T>
T *QvdeviceMenuCollection<T>::FindChild(const QvdeviceFile &file) const {
    for (const auto &child : children_)
        if (child->Matches(file))
            return child.get();
    return nullptr;
}

template <typename T>
void QvdeviceMenuCollection<T>::Add(const QvdeviceFile &file) {
    // Repeats at each level below. When a second library has a device already in the tree, its
    // category and device are found and only a new library leaf is added.
    T *child = FindChild(file);
    if (!child) {
        children_.push_back(std::make_unique<T>(file));
        child = children_.back().get();
    }
    child->Add(file);
}

template <typename T>
void QvdeviceMenuCollection<T>::Prepare() {
    // The children get their names first, because the sort below compares them.
    for (const auto &child : children_)
        child->Prepare();
    std::stable_sort(children_.begin(), children_.end(), [](const std::unique_ptr<T> &a, const std::unique_ptr<T> &b) {
        return SortKeyBefore(a->menuString, b->menuString);
    });
    std::vector<QvmenuString *> strings;
    for (const auto &child : children_)
        strings.push_back(&child->menuString);
    // Comes after the sort, so the strings are passed in menu order. The pointers stay valid
    // because each child is held by its own unique_ptr.
    AssignMnemonics(strings);
}

// Ranges are half open, and a node that got no id has an empty one that matches nothing. If the
// first device holds 100 to 101 and the second, with two libraries, 101 to 103, then id 102 goes
// to the second device and there to its second library.
template <typename T>
bool QvdeviceMenuCollection<T>::Dispatch(int id, QvdevicePath &path) const {
    for (const auto &child : children_)
        if (child->firstId <= id && id < child->endId)
            return child->Dispatch(id, path);
    return false;
}

template <typename T>
void QvdeviceMenuCollection<T>::Dump(std::ostream &out, const std::string &indent) const {
    out << indent << DumpTitle() << "\n";
    for (const auto &child : children_)
        child->Dump(out, indent + "    ");
}

// The template bodies are in this source file, so the three kinds in use are instantiated here for
// code elsewhere to link with.
template class QvdeviceMenuCollection<QvdeviceFile>;
template class QvdeviceMenuCollection<QvdeviceEntry>;
template class QvdeviceMenuCollection<QvdeviceCategory>;

// ---- the leaves: one device file of one library

QvdeviceFile::QvdeviceFile(const QvdevicePath &diskPath) : path(diskPath) {
    QvdeviceDescription d;
    bool found = false;
    try {
        found = LookupHeader(path, d);
    } catch (const Qvxmsg &) {
        // A damaged device file is left out; the scan goes on.
    }
    if (!found) {
        // Marks the file for the scan, which lists it as skipped instead of adding it to the tree.
        invalid = 1;
        return;
    }
    displayName = DeviceDisplayName(d.device, path.device);
    // Learnt during the scan, before Prepare asks for the long names of these directories.
    if (!d.library.empty())
        LearnLibraryName(d.library);
    if (!d.category.empty())
        LearnCategoryName(d.category);
}

// Comparing the library is enough: the levels above have already matched the category and the
// device.
bool QvdeviceFile::Matches(const QvdeviceFile &file) const { return EqualNoCase(path.library, file.path.library); }

void QvdeviceFile::Prepare() { menuString.SetName(LongLibraryName(path.library)); }

// A leaf has a single item, so the id is not needed. The path is given in long names.
bool QvdeviceFile::Dispatch(int, QvdevicePath &out) const {
    out = {LongLibraryName(path.library), LongCategoryName(path.category), displayName};
    return true;
}

void QvdeviceFile::Dump(std::ostream &out, const std::string &indent) const {
    out << indent << LongLibraryName(path.library) << "\n";
}

// With a null menu the id is still taken but no item is added, which lets a device with one
// library show the item under its own name.
void QvdeviceFile::AppendMenuItem(ui::Menu *menu, DevMenuIds &ids) {
    firstId = ids.next;
    int id;
    if (ids.Take(&id) && menu)
        menu->AppendItem(id, menuString.menuText);
    endId = ids.next;
}

// ---- a device: its files of every library

bool QvdeviceEntry::Matches(const QvdeviceFile &file) const {
    // The file name alone is not enough: files of the same name in two libraries may show
    // different device names and must then stay separate entries. The first child speaks for all,
    // since each later one had to match it.
    return EqualNoCase(deviceFile, file.path.device) && !children_.empty() &&
           EqualNoCase(children_.front()->displayName, file.displayName);
}

void QvdeviceEntry::Prepare() {
    if (!children_.empty())
        menuString.SetName(children_.front()->displayName);
    QvdeviceMenuCollection<QvdeviceFile>::Prepare();
}

void QvdeviceEntry::AppendMenu(ui::Menu &menu, DevMenuIds &ids, uint32_t flags) {
    firstId = ids.next;
    // A device found in one library is a plain item; one found in several opens a popup listing
    // the libraries.
    if (children_.size() == 1) {
        QvdeviceFile &file = *children_.front();
        file.AppendMenuItem(nullptr, ids);
        if (file.endId > file.firstId)
            menu.AppendItem(file.firstId, menuString.menuText, flags);
    } else if (!children_.empty()) {
        std::unique_ptr<ui::Menu> popup = menu.CreatePopup();
        for (const auto &file : children_)
            file->AppendMenuItem(popup.get(), ids);
        // A popup whose files got no ids is dropped instead of being shown empty.
        if (ids.next > firstId)
            menu.AppendPopup(std::move(popup), menuString.menuText, flags);
    }
    endId = ids.next;
}

// ---- a category: its devices of every shown library

bool QvdeviceCategory::Matches(const QvdeviceFile &file) const {
    return EqualNoCase(categoryDirectory, file.path.category);
}

void QvdeviceCategory::Prepare() {
    menuString.SetName(LongCategoryName(categoryDirectory));
    QvdeviceMenuCollection<QvdeviceEntry>::Prepare();
}

void QvdeviceCategory::AppendMenu(ui::Menu &menu, DevMenuIds &ids) {
    firstId = ids.next;
    if (!children_.empty()) {
        std::unique_ptr<ui::Menu> popup = menu.CreatePopup();
        unsigned perColumn = ItemsPerColumn(static_cast<unsigned>(MenuRowsPerColumn()),
                                            static_cast<unsigned>(children_.size()));
        // Starts a new column at each multiple of `perColumn`: with 20 per column, items 20 and 40
        // carry the break. Item 0 is left out, as a break there would have nothing before it.
        for (size_t i = 0; i < children_.size(); ++i)
            children_[i]->AppendMenu(*popup, ids, i > 0 && i % perColumn == 0 ? ui::kMenuBarBreak : 0u);
        if (ids.next > firstId)
            menu.AppendPopup(std::move(popup), menuString.menuText);
    }
    endId = ids.next;
}

// ---- the root

QvdeviceManager::QvdeviceManager() {
    const std::string root = DeviceRoot();
    int total = 0, done = 0, lastShown = -1;
    // The first pass only counts files, so that the second can show its progress as a percentage.
    // Both skip hidden libraries, which keeps the count and the work in step.
    for (int pass = 0; pass < 2; ++pass) {
        QvdirectoryIterator libraries(root, "*.*");
        while (libraries.Next()) {
            const std::string library = libraries.GetName();
            if (ReadIniBool(HideLibraryKey(library).c_str(), false))
                continue;
            QvdirectoryIterator categories(libraries.GetPath(), "*.*");
            while (categories.Next()) {
                const std::string category = categories.GetName();
                QvfsIterator files(categories.GetPath(), "*.dvc");
                if (pass == 0) {
                    while (files.Next())
                        ++total;
                    continue;
                }
                // Made once per category and kept alive while its files are looked up.
                QvdeviceHeaderCache cache(QvdevicePath(library, category, ""));
                while (files.Next()) {
                    QvdeviceFile file(QvdevicePath(library, category, files.GetName()));
                    if (file.invalid == 0)
                        Add(file);
                    else
                        skipped_.push_back(DeviceFileOf(file.path));
                    ++done;
                    // With 300 files the first gives 0%, which differs from the initial -1 and is
                    // shown; the second is still 0% and is not; the third gives 1%. The pane is
                    // thus not rewritten for each file.
                    int percent = done * 100 / total;
                    if (percent != lastShown) {
                        lastShown = percent;
                        SetStatusText(kProgressPane,
                                      ("Building Device Menu " + std::to_string(percent) + "%").c_str(), 0);
                    }
                }
            }
        }
        // Without files there is nothing to read, and the percentage would divide by zero.
        if (pass == 0 && total == 0)
            break;
    }
    Prepare();
}

void QvdeviceManager::AppendMenu(ui::Menu &menu, DevMenuIds &ids) {
    firstId = ids.next;
    for (const auto &category : children_)
        category->AppendMenu(menu, ids);
    endId = ids.next;
    // The note has id 0 and is greyed, so it cannot be chosen and lies outside the ranges.
    if (ids.leftOut > 0)
        menu.AppendItem(0, MenuFullText(ids.leftOut, "devices"), ui::kMenuGrayed);
}

// Keeps directories only; the test for a leading dot drops "." and "..", which would lead the scan
// back to itself or its parent.
bool QvdirectoryIterator::Accept(const QvFindData &entry) {
    return (entry.attributes & QVFS_DIRECTORY) != 0 && entry.name[0] != '.';
}

// ---- the Libraries submenu

std::string HideLibraryKey(const std::string &directory) { return "HideLibrary" + directory; }

QvdeviceLibrary::QvdeviceLibrary(const std::string &dir)
    : menuString(LongLibraryName(dir)), directory(dir), hidden(ReadIniBool(HideLibraryKey(dir).c_str(), false)) {}

// Hidden libraries are listed too, unlike in the Device menu, so that they can be switched on
// again.
QvdeviceLibraryManager::QvdeviceLibraryManager() {
    QvdirectoryIterator it(DeviceRoot(), "*.*");
    while (it.Next())
        libraries_.push_back(std::make_unique<QvdeviceLibrary>(it.GetName()));
}

void QvdeviceLibraryManager::AppendMenuItems(ui::Menu &menu, DevMenuIds &ids) {
    std::vector<QvmenuString *> strings;
    for (const auto &library : libraries_)
        strings.push_back(&library->menuString);
    AssignMnemonics(strings);
    firstId = ids.next;
    for (const auto &library : libraries_) {
        // Cleared first, so a library that gets no id does not keep one from an earlier menu.
        library->menuId = 0;
        int id;
        if (ids.Take(&id)) {
            library->menuId = id;
            menu.AppendItem(id, library->menuString.menuText);
        }
    }
    endId = ids.next;
    if (ids.leftOut > 0)
        menu.AppendItem(0, MenuFullText(ids.leftOut, "libraries"), ui::kMenuGrayed);
}

void QvdeviceLibraryManager::UpdateMenuItem(ui::Menu &menu, int id, bool allowed) {
    if (id < firstId || id >= endId)
        return;
    // Ids are handed out in list order, so the offset is the index: with firstId 200, id 202 is
    // the third library.
    QvdeviceLibrary &library = *libraries_[static_cast<size_t>(id - firstId)];
    if (id != library.menuId)
        QvPreconditionFailed("id == menuId", "devlib", 389);
    // The check mark means shown, the opposite of the stored flag.
    menu.CheckItem(id, !library.hidden);
    menu.EnableItem(id, allowed);
}

// Changes the flag here and in the settings. A device tree already built keeps its contents, since
// the flag is read while the tree is constructed.
void QvdeviceLibraryManager::ToggleLibrary(int id) {
    if (id < firstId || id >= endId)
        return;
    QvdeviceLibrary &library = *libraries_[static_cast<size_t>(id - firstId)];
    library.hidden = !library.hidden;
    WriteIniBool(HideLibraryKey(library.directory).c_str(), library.hidden);
}
