/*
 * Keeps one device manager, recent-device cache, library manager and object menu for the whole
 * process and runs a view's menu commands on them. They are built on first use, so a command calls
 * PrepareDeviceMenu or PrepareObjectMenu before using a pointer or, for the catalogue, checks that
 * the manager exists. What is to be inserted goes to the installed paste mode, which gets its own
 * copy or a new object. A written or removed device marks the menu out of date; ResetDeviceMenu
 * then replaces the first three objects and calls the frame's hook.
 */
#include "devlib/devview.h"

#include <sstream>

#include "devlib/devagain.h"
#include "devlib/devlib.h"
#include "devlib/devname.h"
#include "devlib/devsettings.h"
#include "devlib/trashman.h"
#include "document/collect.h"
#include "document/qvwfile.h"
#include "document/view.h"
#include "foundation/settings.h"
#include "foundation/statusbar.h"
#include "qv/plainfile.h"
#include "qv/precond.h"
#include "qv/profile.h"
#include "qv/qvfile.h"
#include "qv/qvfs.h"
#include "qv/safesave.h"

namespace {

QvdeviceManager *g_manager = nullptr;
QvdeviceCache *g_again = nullptr;
QvdeviceLibraryManager *g_libraries = nullptr;
QvobjectMenu *g_objectMenu = nullptr;
// Set when a device is written or removed, cleared when the menu objects are built or deleted.
// CanRefreshDeviceMenu is true only while it is set.
bool g_outOfDate = false;
DevicePasteMode *g_paste = nullptr;
DevlibUi *g_ui = nullptr;
DeviceDialogs *g_dialogs = nullptr;
void (*g_refreshHook)() = nullptr;

// Destroyed in reverse order: the Object menu first, the device manager last.
TrashMan<QvdeviceManager> g_managerHolder(g_manager);
// Each holder keeps a reference to its pointer, not a copy, so it deletes whatever object the
// pointer names at that time, including one built after a reset.
TrashMan<QvdeviceCache> g_againHolder(g_again);
TrashMan<QvdeviceLibraryManager> g_librariesHolder(g_libraries);
TrashMan<QvobjectMenu> g_objectMenuHolder(g_objectMenu);

DevlibUi &Ui() { return g_ui ? *g_ui : PlatformDevlibUi(); }
DeviceDialogs &Dialogs() { return g_dialogs ? *g_dialogs : PlatformDeviceDialogs(); }
DevicePasteMode &Paste() {
    QV_REQUIRE(g_paste != nullptr, "the editor's paste mode (SetDevicePasteMode)");
    return *g_paste;
}

void Status(const char *text) { SetStatusText(kProgressPane, text, 0); }

class WaitCursor {
public:
    // These pairs nest: AddDevice holds one while PrepareDeviceMenu opens a second, so an
    // installed DevlibUi has to cope with several open waits.
    WaitCursor() { Ui().WaitCursor(); }
    ~WaitCursor() { Ui().RestoreCursor(); }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

void ReportSkipped(const std::vector<std::string> &files) {
    if (files.empty())
        return;
    std::string text = files.size() == 1 ? "This device file could not be read and is left out of the Device menu:"
                                         : "These device files could not be read and are left out of the Device menu:";
    for (const std::string &file : files)
        text += "\n" + file;
    Ui().ShowMessage(nullptr, "Damaged Device File", text, true);
}

}  // namespace

DevicePasteMode::~DevicePasteMode() = default;
DevlibUi::~DevlibUi() = default;
DeviceDialogs::~DeviceDialogs() = default;

void SetDeviceDialogs(DeviceDialogs *dialogs) { g_dialogs = dialogs; }

void SetDevicePasteMode(DevicePasteMode *mode) { g_paste = mode; }
void SetDevlibUi(DevlibUi *ui) { g_ui = ui; }
DevlibUi &GetDevlibUi() { return Ui(); }
void SetDeviceMenuRefreshHook(void (*hook)()) { g_refreshHook = hook; }

QvdeviceManager *GetDeviceManager() { return g_manager; }
QvdeviceCache *GetDeviceCache() { return g_again; }
QvdeviceLibraryManager *GetLibraryManager() { return g_libraries; }
QvobjectMenu *GetObjectMenu() { return g_objectMenu; }

// Follows the order the holders use at exit. Empty also nulls each pointer, so the exit run
// deletes nothing twice and the Prepare functions can build anew.
void DeleteDeviceLibraryObjects() {
    g_objectMenuHolder.Empty();
    g_librariesHolder.Empty();
    g_againHolder.Empty();
    g_managerHolder.Empty();
    g_outOfDate = false;
}

void MarkDeviceMenuOutOfDate() { g_outOfDate = true; }

void PrepareDeviceMenu() {
    if (g_manager && g_again && g_libraries)
        return;
    WaitCursor wait;
    Status("Building Device Menu...");
    std::vector<std::string> skipped;
    // Each object is built only where its pointer is null, so one that is still there keeps its
    // contents.
    if (!g_manager) {
        auto manager = std::make_unique<QvdeviceManager>();
        skipped = manager->Skipped();
        // The global takes the object only after its skipped files are read; from here
        // g_managerHolder is what deletes it.
        g_manager = manager.release();
    }
    if (!g_again)
        g_again = new QvdeviceCache;
    if (!g_libraries)
        g_libraries = new QvdeviceLibraryManager;
    g_outOfDate = false;
    Status("");
    // Comes last, when all three pointers are set, so the getters already answer while the box is
    // up.
    ReportSkipped(skipped);
}

// The inner block ends the wait cursor before the hook runs. The cache is replaced too, so a
// device pointer from a lookup must not be kept across this call.
void ResetDeviceMenu() {
    {
        WaitCursor wait;
        g_managerHolder.Empty();
        g_againHolder.Empty();
        g_librariesHolder.Empty();
        PrepareDeviceMenu();
    }
    QV_REQUIRE(g_refreshHook != nullptr, "the frame's menu refresh (SetDeviceMenuRefreshHook)");
    g_refreshHook();
}

bool AskMenuRefresh(QvView *owner) {
    // With the setting off, its default, the answer is yes without a question and the caller
    // rebuilds at once.
    if (!Read(kQueryMenuRefresh))
        return true;
    return Ui().AskYesNo(owner, "Refresh menu?",
                         "The contents of the device menu have changed. Do you want to refresh the menu now?");
}

void BuildDeviceMenu(ui::Menu &popup) {
    PrepareDeviceMenu();
    // Each of the three sections draws from an id range of its own. A submenu is created from
    // popup, filled and then moved into it, so it must not be used after AppendPopup.
    std::unique_ptr<ui::Menu> again = popup.CreatePopup();
    DevMenuIds againIds{kAgainFirstId, kAgainEndId};
    g_again->AppendMenuItems(*again, againIds);
    popup.AppendPopup(std::move(again), "Again");
    popup.AppendSeparator();
    DevMenuIds deviceIds{kDeviceFirstId, kDeviceEndId};
    g_manager->AppendMenu(popup, deviceIds);
    popup.AppendSeparator();
    std::unique_ptr<ui::Menu> libraries = popup.CreatePopup();
    DevMenuIds libraryIds{kLibraryFirstId, kLibraryEndId};
    g_libraries->AppendMenuItems(*libraries, libraryIds);
    popup.AppendPopup(std::move(libraries), "Libraries");
}

void PrepareObjectMenu() {
    if (!g_objectMenu)
        g_objectMenu = new QvobjectMenu;
}

void BuildObjectMenu(ui::Menu &popup) {
    PrepareObjectMenu();
    DevMenuIds ids{kObjectFirstId, kObjectEndId};
    g_objectMenu->AppendMenuItems(popup, ids);
}

// The id is looked up in the cache first. On a miss the manager turns it into a path, and the
// loaded file goes to the cache under the same id for the next lookup. When no step yields a
// device, the command ends with "No Device" and no paste starts.
void AddDevice(QvView &view, int id) {
    Status("Loading Device...");
    std::unique_ptr<QvView> clone;
    {
        WaitCursor wait;
        PrepareDeviceMenu();
        const QvView *device = nullptr;
        if (!g_again->LookupDeviceId(id, &device)) {
            QvdevicePath path;
            if (g_manager->Dispatch(id, path)) {
                std::unique_ptr<QvView> loaded = LoadViewFile(MakeDeviceFilePath(path), false);
                if (loaded) {
                    // The raw pointer is taken before the move empties loaded; from then on the
                    // cache owns the view it points to.
                    device = loaded.get();
                    g_again->AddDevice(path, std::move(loaded), id);
                }
            }
        }
        // The cached view stays with the cache, so the paste gets a clone that it can own.
        if (device)
            clone = device->Clone();
    }
    if (!clone) {
        Status("No Device");
        return;
    }
    Paste().StartPaste(view, std::move(clone), "add device");
}

void AddRecentDevice(QvView &view, int id) {
    PrepareDeviceMenu();
    const QvView *device = nullptr;
    // An id the Again list does not know is ignored, with no status text.
    if (!g_again->LookupMenuId(id, &device))
        return;
    Paste().StartPaste(view, device->Clone(), "add device");
}

void ToggleLibrary(QvView &view, int id) {
    PrepareDeviceMenu();
    // The toggle must come before the reset, which deletes this library manager and builds
    // another.
    g_libraries->ToggleLibrary(id);
    ResetDeviceMenu();
}

void AddObject(QvView &view, int id) {
    Status("Adding Object...");
    PrepareObjectMenu();
    std::unique_ptr<QvCollectable> created;
    if (g_objectMenu->CreateObject(id, &created)) {
        // Ownership is released only once the cast has succeeded. Otherwise created still owns
        // whatever was made and deletes it on return, and the status reads "No Object".
        if (auto *object = dynamic_cast<QvObject *>(created.get())) {
            created.release();
            Paste().StartPasteObject(view, std::unique_ptr<QvObject>(object), "add object");
            return;
        }
    }
    Status("No Object");
}

namespace {

// After a dialog changed the library: the menu is out of date until it is rebuilt.
void AfterDeviceChange(QvView &view, bool changed, const char *done, const char *notDone) {
    if (!changed) {
        Status(notDone);
        return;
    }
    // Set before the question: after a No it stays set, which keeps CanRefreshDeviceMenu true,
    // while a Yes clears it through PrepareDeviceMenu.
    g_outOfDate = true;
    Status(done);
    if (AskMenuRefresh(&view))
        ResetDeviceMenu();
}

}  // namespace

void DefineDevice(QvView &view) {
    std::unique_ptr<QvView> device;
    {
        WaitCursor wait;
        Status("Define Device...");
        PrepareDeviceMenu();
        // The copy is taken before the dialog opens; without one the command ends here and nothing
        // is marked out of date.
        device = view.CopySelected();
        if (!device) {
            Status("Device not defined");
            return;
        }
    }
    QvdevicePath last;
    g_again->GetLastDevicePath(last);
    bool written = Dialogs().DefineDevice(view, last, *device);
    AfterDeviceChange(view, written, "Device defined", "Device not defined");
}

void RemoveDevice(QvView &view) {
    if (!CanRemoveDevice(view))
        return;
    Status("Remove Device...");
    PrepareDeviceMenu();
    QvdevicePath last;
    g_again->GetLastDevicePath(last);
    bool removed = Dialogs().RemoveDevice(view, last);
    AfterDeviceChange(view, removed, "Device removed", "Device not removed");
}

void RefreshDeviceMenu(QvView &view) {
    Status("Refreshing Device Menu...");
    ResetDeviceMenu();
    Status("");
}

std::string DeviceMenuCatalogPath() { return GetModuleDirectory() + "menu.txt"; }

void DumpDeviceMenu(QvView &view) {
    // This check also guarantees that g_manager is set, as the menu is not built here.
    if (!CanDumpDeviceMenu(view))
        return;
    const std::string name = DeviceMenuCatalogPath();
    // Doubles as the success flag: it stays empty unless the save fails, so the text of a failure
    // must not be empty.
    std::string failure;
    {
        WaitCursor wait;
        std::ostringstream text;
        g_manager->Dump(text, "");
        std::string bytes = text.str();
#ifdef _WIN32
        // A text file of the platform.
        std::string crlf;
        // The save takes raw bytes, so line ends are converted here: "a\nb\n" grows from 4 bytes
        // to 6.
        for (char c : bytes)
            crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
        bytes.swap(crlf);
#endif
        // Written beside the old catalogue and moved over it, so a failure leaves no half file.
        FsResult r = SaveFileWhole(name, std::vector<uint8_t>(bytes.begin(), bytes.end()), false);
        if (!r.ok())
            failure = FsResultText(r);
    }
    if (failure.empty())
        Ui().ShowMessage(&view, "Device Menu Catalog",
                         "A catalog of the device menu has been dumped to the file " + name + ".", false);
    else
        Ui().ShowMessage(&view, "Device Menu Catalog",
                         "The catalog of the device menu could not be written to the file " + name + ": " + failure +
                             ".",
                         true);
}

void EnableRecentDeviceItem(ui::Menu &menu, int id, bool allowed) {
    PrepareDeviceMenu();
    g_again->UpdateMenuItem(menu, id, allowed);
}

void EnableLibraryItem(ui::Menu &menu, int id, bool allowed) {
    PrepareDeviceMenu();
    g_libraries->UpdateMenuItem(menu, id, allowed);
}

void EnableObjectItem(ui::Menu &menu, int id, bool allowed) {
    PrepareObjectMenu();
    g_objectMenu->EnableMenuItem(menu, id, allowed);
}

void EnableDeviceItem(ui::Menu &menu, int id, bool allowed) { menu.EnableItem(id, allowed); }

bool CanDefineDevice(const QvView &view) {
    return view.GetWindow() && !view.GetSelection().empty() && QvView::GetMode() == MODE_EDIT;
}
bool CanRemoveDevice(const QvView &view) { return view.GetWindow() && QvView::GetMode() == MODE_EDIT; }
bool CanRefreshDeviceMenu(const QvView &view) { return view.GetWindow() && g_outOfDate; }
bool CanDumpDeviceMenu(const QvView &view) { return view.GetWindow() && g_manager; }
