// A device library in a scratch folder, the document tests' configuration stand-ins, a
// recording user interface and a paste mode that places what it is handed at a click.
#pragma once
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "devlib/devagain.h"
#include "devlib/devlib.h"
#include "devlib/devlibhc.h"
#include "devlib/devmenu.h"
#include "devlib/devmenu_testhooks.h"
#include "devlib/devname.h"
#include "devlib/devview.h"
#include "document/undo.h"
#include "qv/profile.h"
#ifndef _WIN32
#include "qv/profile_native.h"
#endif
#include "tests/document/configfixture.h"
#include "tests/qv/scratch.h"
#include "ui/menurec.h"

// Questions and boxes as lines: "Ask title | text", "Box title | text".
class RecordingDevlibUi : public DevlibUi {
public:
    void WaitCursor() override { ++cursors; }
    void RestoreCursor() override { --cursors; }
    bool AskYesNo(QvView *, const std::string &title, const std::string &text) override {
        lines.push_back("Ask " + title + " | " + text);
        return answerYes;
    }
    void ShowMessage(QvView *, const std::string &title, const std::string &text, bool) override {
        lines.push_back("Box " + title + " | " + text);
    }
    std::vector<std::string> lines;
    int cursors = 0;
    bool answerYes = false;
};

// Holds what paste mode is handed; Click places it in the view as the real mode's click does:
// at the point, with fresh ids, as one undo step.
class TestPasteMode : public DevicePasteMode {
public:
    void StartPaste(QvView &view, std::unique_ptr<QvView> objects, const char *op) override {
        target = &view;
        pending = std::move(objects);
        operation = op;
        ++started;
    }
    void StartPasteObject(QvView &view, std::unique_ptr<QvObject> object, const char *op) override {
        auto holder = std::make_unique<QvView>();
        holder->AppendObject(std::move(object));
        StartPaste(view, std::move(holder), op);
    }
    // The objects placed, or an empty list when nothing was pending.
    ObjectList Click(int32_t x, int32_t y) {
        ObjectList list;
        if (!pending || !target)
            return list;
        pending->PlaceObjectsAt(x, y);
        for (const auto &o : pending->Objects())
            list.push_back(o.get());
        pending->RemoveObjects(list);
        target->InsertAndNumberAll(list);
        target->AddUndo(std::make_unique<UndoInsertObject>(target, list, operation, MODE_PASTE));
        pending.reset();
        return list;
    }

    QvView *target = nullptr;
    std::unique_ptr<QvView> pending;
    std::string operation;
    int started = 0;
};

class DevlibTest : public ConfigTest {
public:
    std::string DeviceRootPath(const std::string &relative) const { return (root.root() / relative).string(); }

protected:
    void SetUp() override {
        ConfigTest::SetUp();
        RegisterTestClasses();
        // Device files are views.
        QvCollectable::RegisterClass(1, [] { return static_cast<QvCollectable *>(new QvView); }, nullptr);
        QvCollectable::RegisterClass(11, [] { return static_cast<QvCollectable *>(new BoxObject("", {}, {QueryCanCopy})); },
                                     nullptr);
#ifndef _WIN32
        // A POSIX path is not rooted, so it is taken under the program directory: the empty one.
        native_profile::SetModuleDirectory("");
#endif
        UseRoot(root.Dir());
        SetDevlibUi(&ui);
        SetDevicePasteMode(&paste);
        SetDeviceMenuRefreshHook([] {});  // no frame: no menu bars to rebuild
        SetMenuRowsForTest(40);
        Forget();
    }
    void TearDown() override {
        Forget();
        for (const std::string &key : iniKeys)
            DeleteSharedIniKey("Orvel", key.c_str());
        DeleteSharedIniKey("Directories", "DevicePath");
        SetMenuRowsForTest(0);
        SetDevicePasteMode(nullptr);
        SetDeviceMenuRefreshHook(nullptr);
        SetDevlibUi(nullptr);
        ConfigTest::TearDown();
    }
    static void Forget() {
        DeleteDeviceLibraryObjects();
        DeleteDeviceNameDictionaries();
    }
    static void UseRoot(const std::string &dir) { WriteSharedIniString("Directories", "DevicePath", dir.c_str()); }
    void SetIni(const std::string &key, const char *value) {
        iniKeys.push_back(key);
        WriteSharedIniString("Orvel", key.c_str(), value);
    }

    // A device file of boxes named `labels`, side by side, with the info block's long names,
    // at the disk names given.
    std::string MakeDevice(const std::string &lib, const std::string &cat, const std::string &file,
                           const QvdevicePath &longNames, std::vector<std::string> labels = {"part"}) {
        std::filesystem::create_directories(root.root() / lib / cat);
        std::string path = (root.root() / lib / cat / file).string();
        QvView view;
        int32_t x = 0;
        for (const std::string &text : labels) {
            view.AppendObject(std::make_unique<BoxObject>(text, QvRect{x, 0, x + 10, 10}));
            x += 20;
        }
        EXPECT_TRUE(SaveViewFileWithInfo(path, &view, longNames.device, longNames.category, longNames.library));
        return path;
    }
    std::string Path(const std::string &lib, const std::string &cat, const std::string &file = "") const {
        std::filesystem::path p = root.root() / lib / cat;
        if (!file.empty())
            p /= file;
        return p.string();
    }
    // The Device menu as the recorder writes it.
    static std::string DeviceMenuText() {
        ui::MenuRecorder menu;
        BuildDeviceMenu(menu);
        return menu.Text();
    }
    // The catalogue of the device tree as it is on disk now.
    static std::string Catalog() {
        DeleteDeviceLibraryObjects();
        PrepareDeviceMenu();
        std::ostringstream out;
        GetDeviceManager()->Dump(out, "");
        return out.str();
    }
    // The progress pane's texts in order, from the log, and the log emptied.
    std::vector<std::string> Pane1() {
        const std::string prefix = std::to_string(kProgressPane) + ":";
        std::vector<std::string> texts;
        for (const std::string &line : log)
            if (line.rfind(prefix, 0) == 0)
                texts.push_back(line.substr(prefix.size()));
        log.clear();
        return texts;
    }

    ScratchFolder root{"devlib_root"};
    RecordingDevlibUi ui;
    TestPasteMode paste;
    std::vector<std::string> iniKeys;
};
