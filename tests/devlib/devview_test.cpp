// The device-menu commands of a view: a device chosen from the menu goes to paste mode, the
// click places it as one undo step, and the Again list repeats it without reading the file.
#include <gtest/gtest.h>

#include "tests/devlib/devfixture.h"

namespace {

// The tests share the view of a new configuration and a library with two devices in one folder. A
// typical test builds the menu to learn an id, hands the id to AddDevice, and then lets a click on
// the paste object place the loaded device in the view.
class DeviceCommands : public DevlibTest {
protected:
    void SetUp() override {
        DevlibTest::SetUp();
        config = NewConfiguration();
        ASSERT_TRUE(config);
        view = config->GetView();
        file = MakeDevice("standard", "dynamics", "gate.dvc", {"Standard", "Dynamics", "Gate"}, {"in", "gate", "out"});
        MakeDevice("standard", "dynamics", "limiter.dvc", {"Standard", "Dynamics", "Limiter"});
    }
    // Builds the whole menu into a recorder and tries each device id for an entry with exactly
    // this text, ampersand included, so "&Gate" is found and "Gate" is not. It returns 0 if none
    // matches. Some tests call it with an empty text just to have the menu built.
    int IdOf(const std::string &text) {
        ui::MenuRecorder menu;
        BuildDeviceMenu(menu);
        for (int id = kDeviceFirstId; id < kDeviceEndId; ++id)
            if (ui::MenuEntry *item = menu.Find(id))
                if (item->text == text)
                    return id;
        return 0;
    }
    static std::string Texts(const ObjectList &list) {
        std::string s;
        for (QvObject *o : list)
            s += (s.empty() ? "" : " ") + static_cast<BoxObject *>(o)->name;
        return s;
    }

    QvConfig *config = nullptr;
    QvView *view = nullptr;
    std::string file;
};

TEST_F(DeviceCommands, AChosenDeviceIsPlacedByTheClickAndUndoTakesItAway) {
    int gate = IdOf("&Gate");
    ASSERT_NE(gate, 0);
    size_t before = view->Objects().size();
    // Taking the pane texts also empties them, so a call with the result dropped leaves the next
    // one with just the texts of the command under test.
    Pane1();
    AddDevice(*view, gate);
    EXPECT_EQ(Pane1(), std::vector<std::string>{"Loading Device..."});
    ASSERT_TRUE(paste.pending);
    EXPECT_EQ(paste.target, view);
    EXPECT_EQ(paste.operation, "add device");
    EXPECT_EQ(paste.pending->Objects().size(), 3u);
    EXPECT_EQ(ui.cursors, 0);

    ObjectList placed = paste.Click(30, 60);
    EXPECT_EQ(Texts(placed), "in gate out");
    EXPECT_EQ(view->Objects().size(), before + 3);
    ASSERT_TRUE(config->CanUndo());
    std::string undoText;
    config->GetUndoMenuText(undoText);
    EXPECT_EQ(undoText, "&Undo add device \tCtrl+Z");
    // A single Undo has to take away the three objects together and leave no further step, which
    // shows that the click recorded one step and not one per object.
    config->Undo();
    EXPECT_EQ(view->Objects().size(), before);
    EXPECT_FALSE(config->CanUndo());

    // The cached copy is untouched by the placing and serves both ways of choosing it again,
    // without the file.
    ASSERT_TRUE(std::filesystem::remove(file));
    AddDevice(*view, gate);
    ASSERT_TRUE(paste.pending);
    EXPECT_EQ(paste.pending->Objects().size(), 3u);
    paste.Click(0, 0);
    AddRecentDevice(*view, kAgainFirstId);
    ASSERT_TRUE(paste.pending);
    EXPECT_EQ(Texts(paste.Click(90, 90)), "in gate out");
    // Undo went back to the starting count, and the two clicks since then placed three objects
    // each, hence 6. The three starts are two AddDevice calls and one from the Again list.
    EXPECT_EQ(view->Objects().size(), before + 6);
    EXPECT_EQ(paste.started, 3);
    EXPECT_EQ(GetDeviceCache()->MenuText(0), "&1 Dynamics Gate Standard\tIns");
}

TEST_F(DeviceCommands, AnIdOfNoDeviceOrAnUnloadableFileEndsWithNoDevice) {
    IdOf("");
    Pane1();
    // The last id of the range belongs to no device in a library of two, so the command ends
    // before it tries a file, and "File Open Failed" is not among the texts.
    AddDevice(*view, kDeviceEndId - 1);
    EXPECT_EQ(Pane1(), (std::vector<std::string>{"Loading Device...", "No Device"}));
    int limiter = IdOf("&Limiter");
    // The file is spoiled after the menu was built, so the id still names the device and the
    // failure comes from the load.
    WriteBytes(Path("standard", "dynamics", "limiter.dvc"), {1, 2, 3});
    Pane1();
    AddDevice(*view, limiter);
    EXPECT_EQ(Pane1(), (std::vector<std::string>{"Loading Device...", "File Open Failed", "No Device"}));
    EXPECT_EQ(paste.started, 0);
    AddRecentDevice(*view, kAgainFirstId);  // an empty slot does nothing
    EXPECT_EQ(paste.started, 0);
    EXPECT_TRUE(Pane1().empty());
}

TEST_F(DeviceCommands, RefreshEmptiesTheAgainListAndRescans) {
    AddDevice(*view, IdOf("&Gate"));
    ASSERT_TRUE(GetDeviceCache()->Slot(0));
    MakeDevice("standard", "dynamics", "expander.dvc", {"Standard", "Dynamics", "Expander"});
    // A lambda without a capture can reach a static but no local variable. The static outlives the
    // test, so it is set to 0 before use in case the test runs repeatedly.
    static int refreshes;
    refreshes = 0;
    SetDeviceMenuRefreshHook([] { ++refreshes; });
    RefreshDeviceMenu(*view);
    SetDeviceMenuRefreshHook([] {});
    EXPECT_EQ(refreshes, 1);
    EXPECT_FALSE(GetDeviceCache()->Slot(0));
    EXPECT_EQ(Pane1().back(), "");
    EXPECT_NE(IdOf("&Expander"), 0);
    EXPECT_EQ(ui.cursors, 0);
}

TEST_F(DeviceCommands, AskMenuRefreshAsksOnlyWhenTheSettingSaysSo) {
    EXPECT_TRUE(AskMenuRefresh(view));
    EXPECT_TRUE(ui.lines.empty());
    SetIni("QueryMenuRefresh", "True");
    EXPECT_FALSE(AskMenuRefresh(view));
    ui.answerYes = true;
    EXPECT_TRUE(AskMenuRefresh(view));
    EXPECT_EQ(ui.lines.back(), "Ask Refresh menu? | The contents of the device menu have changed. Do you want to "
                               "refresh the menu now?");

    // Building the menu brings it up to date; a refresh is on offer from the moment it is marked
    // out of date until it is reset.
    IdOf("");
    EXPECT_FALSE(CanRefreshDeviceMenu(*view));
    MarkDeviceMenuOutOfDate();
    EXPECT_TRUE(CanRefreshDeviceMenu(*view));
    ResetDeviceMenu();
    EXPECT_FALSE(CanRefreshDeviceMenu(*view));
}

// Writes the device it is handed into the library, as the define dialog would, or says no.
class FakeDeviceDialogs : public DeviceDialogs {
public:
    explicit FakeDeviceDialogs(DevlibTest &test) : test(test) {}
    // Notes its arguments before it answers, so a test can look at them after a refusal too. When
    // it accepts, it saves the device into the library folder, and a failed save counts as a
    // refusal.
    bool DefineDevice(QvView &owner, const QvdevicePath &defaultPath, QvView &device) override {
        seenPath = defaultPath;
        seenObjects = device.Objects().size();
        if (!accept)
            return false;
        std::string file = test.DeviceRootPath("standard/dynamics/expander.dvc");
        return SaveViewFileWithInfo(file, &device, "Expander", "Dynamics", "Standard");
    }
    bool RemoveDevice(QvView &, const QvdevicePath &defaultPath) override {
        seenPath = defaultPath;
        return accept;
    }
    DevlibTest &test;
    bool accept = true;
    QvdevicePath seenPath;
    size_t seenObjects = 0;
};

TEST_F(DeviceCommands, ADefinedDeviceRebuildsTheMenuAtOnceUnlessTheUserWaits) {
    FakeDeviceDialogs dialogs(*this);
    SetDeviceDialogs(&dialogs);
    // Choosing Gate makes it the default path that the define dialog is offered below, and the
    // click gives the view an object to select.
    AddDevice(*view, IdOf("&Gate"));
    paste.Click(0, 0);
    QvView::SetGlobalMode(MODE_EDIT);

    Pane1();
    DefineDevice(*view);  // nothing selected: no dialog
    EXPECT_EQ(Pane1(), (std::vector<std::string>{"Define Device...", "Device not defined"}));
    EXPECT_EQ(dialogs.seenObjects, 0u);

    view->SetSelected(view->Objects().back().get(), true);
    DefineDevice(*view);
    EXPECT_EQ(dialogs.seenObjects, 1u);
    EXPECT_EQ(dialogs.seenPath.device, "Gate");
    EXPECT_NE(IdOf("&Expander"), 0);  // rebuilt at once
    EXPECT_FALSE(CanRefreshDeviceMenu(*view));
    EXPECT_FALSE(GetDeviceCache()->Slot(0));

    SetIni("QueryMenuRefresh", "True");
    RemoveDevice(*view);
    EXPECT_EQ(ui.lines.size(), 1u);  // asked, answered No
    EXPECT_TRUE(CanRefreshDeviceMenu(*view));
    EXPECT_EQ(Pane1().back(), "Device removed");
    EXPECT_EQ(dialogs.seenPath.device, "");
    RefreshDeviceMenu(*view);
    EXPECT_FALSE(CanRefreshDeviceMenu(*view));

    dialogs.accept = false;
    RemoveDevice(*view);
    EXPECT_EQ(Pane1().back(), "Device not removed");
    EXPECT_FALSE(CanRefreshDeviceMenu(*view));
    QvView::SetGlobalMode(MODE_GESTURE);
    RemoveDevice(*view);  // only in Edit mode
    EXPECT_TRUE(Pane1().empty());
    // The pointer given to SetDeviceDialogs is to a local, so it is taken back before the object
    // goes.
    SetDeviceDialogs(nullptr);
}

TEST_F(DeviceCommands, DefineAndRemoveAreForEditModeWithAWindow) {
    QvView windowless;
    EXPECT_FALSE(CanRemoveDevice(*view));
    QvView::SetGlobalMode(MODE_EDIT);
    EXPECT_TRUE(CanRemoveDevice(*view));
    EXPECT_FALSE(CanRemoveDevice(windowless));
    EXPECT_FALSE(CanDefineDevice(*view));
    auto label = std::make_unique<BoxObject>("box", QvRect{0, 0, 5, 5});
    QvObject *raw = label.get();
    ObjectList list{raw};
    // The view owns the box from InsertObjects on, so the smart pointer has to let go or the box
    // would be deleted twice.
    label.release();
    view->InsertObjects(list);
    view->SetSelected(raw, true);
    EXPECT_TRUE(CanDefineDevice(*view));
    QvView::SetGlobalMode(MODE_GESTURE);
    EXPECT_FALSE(CanDefineDevice(*view));
}

}  // namespace
