// The device-menu commands of a view: the process-wide device manager, "Again" list, library
// manager and Object menu; the Device and Object menus built from them; inserting a device or
// an object through paste mode; showing or hiding a library; refreshing the Device menu; and
// the catalogue "menu.txt".
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "devlib/devmenu.h"

class QvObject;
class QvView;
class QvdeviceCache;
class QvdeviceLibraryManager;
class QvdeviceManager;
class QvobjectMenu;
struct QvdevicePath;

// What placing needs of the editor's paste mode: the objects to place go to it, and the click
// that places them inserts them and records one undo step named `operation`.
class DevicePasteMode {
public:
    virtual ~DevicePasteMode();
    virtual void StartPaste(QvView &view, std::unique_ptr<QvView> objects, const char *operation) = 0;
    virtual void StartPasteObject(QvView &view, std::unique_ptr<QvObject> object, const char *operation) = 0;
};
// The editor's (the shell installs it); placing without one is a defect of the caller.
void SetDevicePasteMode(DevicePasteMode *mode);

// The define and remove dialogs, each owned by the view's window and starting from the path
// of the device inserted last (long names). True when a device file was written or removed.
class DeviceDialogs {
public:
    virtual ~DeviceDialogs();
    virtual bool DefineDevice(QvView &owner, const QvdevicePath &defaultPath, QvView &device) = 0;
    virtual bool RemoveDevice(QvView &owner, const QvdevicePath &defaultPath) = 0;
};
// The platform's dialogs (devdialog_win.cpp); natively there are none and reaching them is a
// defect of the caller.
DeviceDialogs &PlatformDeviceDialogs();
// For tests that answer the dialogs; null puts back the platform's.
void SetDeviceDialogs(DeviceDialogs *dialogs);

// What the commands show the user. The platform installs its own; null puts it back.
class DevlibUi {
public:
    virtual ~DevlibUi();
    virtual void WaitCursor() = 0;
    virtual void RestoreCursor() = 0;
    // A Yes/No question with the question icon; true for Yes. `view` owns it (null: the frame).
    virtual bool AskYesNo(QvView *view, const std::string &title, const std::string &text) = 0;
    // An information box (warning when `warning`).
    virtual void ShowMessage(QvView *view, const std::string &title, const std::string &text, bool warning) = 0;
};
DevlibUi &PlatformDevlibUi();
void SetDevlibUi(DevlibUi *ui);
// The one installed, else the platform's.
DevlibUi &GetDevlibUi();

// The frame's rebuild of its menu bars after the Device menu changed (the shell installs it).
void SetDeviceMenuRefreshHook(void (*hook)());

void PrepareDeviceMenu();
void ResetDeviceMenu();
bool AskMenuRefresh(QvView *owner);
// Fills an empty popup: "Again" (from 210), a separator, the categories (from 1100), a
// separator, "Libraries" (from 230).
void BuildDeviceMenu(ui::Menu &popup);
void PrepareObjectMenu();
void BuildObjectMenu(ui::Menu &popup);

// The view's commands.
void AddRecentDevice(QvView &view, int id);
void ToggleLibrary(QvView &view, int id);
void AddObject(QvView &view, int id);
void AddDevice(QvView &view, int id);
void DefineDevice(QvView &view);
void RemoveDevice(QvView &view);
void RefreshDeviceMenu(QvView &view);
void DumpDeviceMenu(QvView &view);

// The item enablers, run when a popup is about to show.
void EnableRecentDeviceItem(ui::Menu &menu, int id, bool allowed);
void EnableLibraryItem(ui::Menu &menu, int id, bool allowed);
void EnableObjectItem(ui::Menu &menu, int id, bool allowed);
void EnableDeviceItem(ui::Menu &menu, int id, bool allowed);

bool CanDefineDevice(const QvView &view);
bool CanRemoveDevice(const QvView &view);
bool CanRefreshDeviceMenu(const QvView &view);
bool CanDumpDeviceMenu(const QvView &view);

// Set after a device was defined or removed and the menu was not rebuilt.
void MarkDeviceMenuOutOfDate();

// The process-wide objects, null until built.
QvdeviceManager *GetDeviceManager();
QvdeviceCache *GetDeviceCache();
QvdeviceLibraryManager *GetLibraryManager();
QvobjectMenu *GetObjectMenu();
// Deletes every process-wide object, as the exit holders do.
void DeleteDeviceLibraryObjects();

// The catalogue's file: the program directory and "menu.txt".
std::string DeviceMenuCatalogPath();
