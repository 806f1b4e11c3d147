// The cinema commands under Wine, against qvdpu.exe in a process of its own over the real
// transport: connect, new, save, Save To Processor, a processor that stops answering and a
// connection that breaks; the boxes are answered as a person would.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "cinema/cfgcine_win.h"
#include "cinema/cfgsv.h"
#include "cinema/dpucinlink.h"
#include "cinema/procdev.h"
#include "document/config.h"
#include "engine/dpulink.h"
#include "engine/dpustub.h"
#include "qv/profile.h"
#include "qv/qvfs.h"
#include "qv/zipkit.h"
#include "resources/cinema_ids.h"
#include "tests/support/boxwatch_win.h"
#include "tests/support/dialogdriver_win.h"
#include "tests/support/linklessengine.h"
#include "tests/support/serverprocess_win.h"
#include "tests/support/wait_win.h"

namespace {

// Returns the folder with its trailing backslash, so callers append a bare file name. The result
// of CreateDirectoryA is ignored because the folder may be there from an earlier run; its old
// files then stay, which is why the tests delete a file before checking that it was made.
std::string Scratch(const char *name) {
    char dir[MAX_PATH];
    GetTempPathA(MAX_PATH, dir);
    std::string path = std::string(dir) + name + "\\";
    CreateDirectoryA(path.c_str(), nullptr);
    return path;
}

// The message boxes seen; the progress dialogs, which carry no box text, left out.
std::vector<SeenBox> MessageBoxes(BoxAnswerer &boxes) {
    std::vector<SeenBox> out;
    for (const SeenBox &b : boxes.Seen())
        if (!b.text.empty())
            out.push_back(b);
    return out;
}

// Waits for the first message box.
bool WaitForBox(BoxAnswerer &boxes) {
    // Pumps this thread's messages while waiting, so a box that a command left queued can come up.
    // False means none was seen within 5000 ms.
    return PumpUntil([&] { return !MessageBoxes(boxes).empty(); }, 5000);
}

class CinemaOnWine : public ::testing::Test {
protected:
    // Called by each test in place of SetUp, because the server's switches differ from test to
    // test. The order matters: server, then link, then configuration, then the factory settings
    // made through all three.
    void Start(const std::string &switches) {
        server = std::make_unique<ServerProcess>("qvdpu.exe", switches);
        ASSERT_TRUE(server->WaitRegistered());
        WriteSharedIniString("Directories", "exepath", BinDir().c_str());
        WriteSharedIniString("ZELK", "zelk1port", "COM1");
        link = std::make_unique<DpuLink>("loc1");
        ASSERT_FALSE(link->IsDead());
        dir = Scratch("cfgcine_win");
        configPath = dir + "RT450.cfg";
        config = std::make_unique<QvConfig>(configPath);
        // The configuration gets a raw pointer, while the fixture keeps ownership, so the link has
        // to outlive the configuration.
        config->Engine().linkA = link.get();
        InstallCinemaCommands(&GetWinCinemaUi(), &GetWinCinemaPlatform());
        SetConfigCinema(&GetCinemaConfigHooks());
        // The commands' own paths, without the serial port's check and dialogs: the stored port
        // is taken as it stands.
        GetCinemaPlugins() = {[](HWND, CinemaLink *, std::string *port) { return !port->empty(); },
                              [](HWND, CinemaLink *, std::string *) { return false; },
                              [](HWND, CinemaLink *, const std::string &) { return false; }};
        // The factory settings, as the server writes its work files.
        ASSERT_TRUE(Compile(*config));
        DpuCinemaLink l(link.get());
        // Needs the Compile above, since the server writes the preset from the configuration it
        // holds. The archive step after it packs the work files this leaves.
        ProcessorSavePreset(&l, 0, true);
        PackSettingsArchive(configPath, dir + "RT450.def");
        // Compile left the state at EngineCompiled. Going back to idle lets each test begin with a
        // configuration that does not count as compiled.
        config->Engine().stateA = EngineIdle;
    }
    // The hooks are shared by the whole process, so they are put back for the tests that follow.
    // The objects then go in the reverse of Start's order: the configuration points to the link,
    // and the link talks to the server.
    void TearDown() override {
        InstallCinemaCommands(nullptr, nullptr);
        SetConfigCinema(nullptr);
        GetCinemaPlugins() = PlatformCinemaPlugins();
        config.reset();
        link.reset();
        server.reset();
    }
    // The server holds the configuration, for the factory settings it writes.
    bool Compile(QvConfig &c) {
        if (DpuStub_cc_compile(link.get(), 0, c.GetFileName().c_str()) != 0)
            return false;
        // A zero return from the compile call is not enough, so the server is polled until it
        // reports itself configured with bit 0 of `more` clear. A `more` of 2 would pass, while 3
        // keeps waiting.
        if (!WaitUntil([&] {
                QvdpuInfo info(0);
                return DpuStub_info_get(link.get(), 0, &info) == 0 && info.status.IsConfigured() && !(info.more & 1);
            }))
            return false;
        c.Engine().stateA = EngineCompiled;
        return true;
    }

    ScopedLinklessEngine engine;  // the test gives the configuration its link itself
    std::unique_ptr<ServerProcess> server;
    std::unique_ptr<DpuLink> link;
    std::unique_ptr<QvConfig> config;
    std::string dir, configPath;
};

TEST_F(CinemaOnWine, ConnectNewSaveAndSaveToProcessorRunTheirSteps) {
    Start("");
    BoxAnswerer boxes(IDOK);
    ASSERT_TRUE(ConnectToProcessor(*config));
    EXPECT_TRUE(config->IsConnected());
    // The processor does not hold these settings yet, so they count as changed. Save To Processor
    // clears this further down, and the second connect must leave it clear.
    EXPECT_TRUE(config->ChangedWhileConnected());
    ASSERT_TRUE(NewSettings(*config));

    std::string show = dir + "show.scn";
    // With no earlier show.scn the save has nothing to set aside, which the check for show.old
    // below relies on.
    DeleteFileA(show.c_str());
    config->settingsFileName = show;
    config->MarkSettingsChanged();
    ASSERT_TRUE(SaveSettingsToFile(*config));
    std::vector<ZipMember> members;
    ASSERT_EQ(ReadZipDirectory(show, &members), ZipStatus::Ok);
    // Stops the test here on any other count, since the next lines index both members.
    ASSERT_EQ(members.size(), 2u);
    EXPECT_EQ(members[0].name, "RT450.00s");
    EXPECT_EQ(members[1].name, "RT450.00p");
    EXPECT_FALSE(FileExists(dir + "show.old"));

    ASSERT_TRUE(SaveToProcessor(*config));
    ASSERT_TRUE(WaitForBox(boxes));
    std::vector<SeenBox> seen = MessageBoxes(boxes);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].title, "Save To Processor Succeeded");
    EXPECT_EQ(seen[0].text, "The settings have been successfully saved to the processor.");
    EXPECT_FALSE(config->ChangedWhileConnected());

    // The next connect takes the settings back from the processor.
    ASSERT_TRUE(DisconnectFromProcessor(*config));
    ASSERT_TRUE(ConnectToProcessor(*config));
    EXPECT_FALSE(config->ChangedWhileConnected());
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((dir + "scn*.tmp").c_str(), &found);
    // An invalid handle means that no file matched. The name in `found` is read only when the
    // check fails, which is when the search has filled it in.
    EXPECT_EQ(search, INVALID_HANDLE_VALUE) << "the upload's temporary file stays: " << found.cFileName;
    if (search != INVALID_HANDLE_VALUE)
        FindClose(search);
    // The connect's boxes come up inside it; the pump catches one raised by what it left queued.
    ASSERT_TRUE(PumpPosted());
    // The one box is still the success message from the save, so the second connect raised none.
    EXPECT_EQ(MessageBoxes(boxes).size(), 1u);
}

TEST_F(CinemaOnWine, SaveAsAndOpenGoThroughTheirFileDialogs) {
    Start("");
    // This test never connects, so it compiles by itself to have the server hold the configuration
    // before the save.
    ASSERT_TRUE(Compile(*config));
    std::string asked = dir + "asked.scn";
    DeleteFileA(asked.c_str());
    bool answered = false;
    // The file dialog blocks this thread until it is answered, so a second thread plays the
    // person. `answered` is read only after the join.
    std::thread person([&] { answered = AnswerFileDialog("Save Settings To File", asked); });
    EXPECT_TRUE(SaveSettingsToFile(*config));  // no file yet: the Save As form
    person.join();
    ASSERT_TRUE(answered);
    // Compared without regard to case, as Windows file names are.
    EXPECT_EQ(lstrcmpiA(config->settingsFileName.c_str(), asked.c_str()), 0) << config->settingsFileName;
    ASSERT_TRUE(FileExists(asked));

    // With the work file gone, finding it again after the open shows that it came out of the
    // archive.
    DeleteFileA((dir + "RT450.00p").c_str());
    person = std::thread([&] { answered = AnswerFileDialog("Open Settings", asked); });
    EXPECT_TRUE(OpenSettings(*config));
    person.join();
    ASSERT_TRUE(answered);
    EXPECT_TRUE(FileExists(dir + "RT450.00p"));
}

TEST_F(CinemaOnWine, AProcessorThatStopsAnsweringEndsConnectWithItsBox) {
    Start("-rt450=silent:0");
    BoxAnswerer boxes(IDOK);
    EXPECT_FALSE(ConnectToProcessor(*config));
    ASSERT_TRUE(WaitForBox(boxes));
    std::vector<SeenBox> seen = MessageBoxes(boxes);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].title, "Connect To Processor Failed");
    EXPECT_EQ(seen[0].text, "Connect To Processor failed: Port timeout.");
    EXPECT_FALSE(config->IsConnected());
}

TEST_F(CinemaOnWine, ABrokenConnectionIsReportedOnce) {
    Start("-rt450=drop:1");
    BoxAnswerer boxes(IDOK);
    ASSERT_TRUE(ConnectToProcessor(*config));
    // Several checks on the same broken connection must still give a single box.
    for (int i = 0; i < 3; ++i)
        config->CheckProcessorConnection();
    ASSERT_TRUE(WaitForBox(boxes));
    ASSERT_TRUE(PumpPosted());  // a second box the checks left queued would be up by now
    std::vector<SeenBox> seen = MessageBoxes(boxes);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].title, "Connection Broken");
    EXPECT_FALSE(config->IsConnected());
}

}  // namespace

namespace {

// What a person sees in a dialog titled `title` and the button they press.
struct DialogSeen {
    std::string text;
    // Stays false when the dialog never appears, has no such button, or shows it disabled.
    bool processorEnabled = false;
};

DialogSeen PressWhenShown(const char *title, int button) {
    DialogSeen seen;
    HWND d = nullptr;
    // #32770 is the window class of standard dialogs. Waiting until it is visible, and not merely
    // created, gives the dialog time to fill in its text and set its buttons.
    if (!WaitUntil([&] { return (d = FindWindowA("#32770", title)) && IsWindowVisible(d); }))
        return seen;
    char text[600] = {};
    GetDlgItemTextA(d, IDC_CINEMA_MESSAGE, text, sizeof text);
    seen.text = text;
    HWND b = GetDlgItem(d, IDC_CINEMA_SAVE_TO_PROCESSOR);
    seen.processorEnabled = b && IsWindowEnabled(b);
    // Posted, so this thread does not wait while the dialog closes. The high word of wParam is
    // zero, which is the code for a button click: 110 arrives as a click on control 110.
    PostMessageA(d, WM_COMMAND, button, 0);
    return seen;
}

TEST(CinemaDialogs, ContinueCancelExitAnswersByItsButtons) {
    struct Case {
        int button;
        int result;
    };
    // Cancel, which is also what Esc sends, must give the same answer as button 111.
    for (Case c : {Case{110, kContinue}, Case{111, kStop}, Case{IDCANCEL, kStop}}) {
        DialogSeen seen;
        std::thread person([&] { seen = PressWhenShown("Configuration Mismatch", c.button); });
        ContinueCancelExitDialog d(nullptr, "Warning:  the message", "Configuration Mismatch");
        EXPECT_EQ(d.Execute(), c.result);
        person.join();
        EXPECT_EQ(seen.text, "Warning:  the message");
    }
}

TEST(CinemaDialogs, TheClosePromptOffersTheProcessorOnlyWhenAsked) {
    DialogSeen seen;
    std::thread person([&] { seen = PressWhenShown("Save Settings Before Closing?", IDNO); });
    CanCloseDialog without(nullptr, false);
    EXPECT_EQ(without.Execute(), kIdNo);
    person.join();
    EXPECT_EQ(seen.text, "You are leaving without saving the current settings to a file.  Would you like to Save To "
                         "File now?");
    EXPECT_FALSE(seen.processorEnabled);

    // The thread object can be reused because it was joined above; assigning over a running one
    // would end the program. Button 111 means Save To Processor here, whereas in the dialog tested
    // before it means stop.
    person = std::thread([&] { seen = PressWhenShown("Save Settings Before Closing?", 111); });
    CanCloseDialog with(nullptr, true);
    EXPECT_EQ(with.Execute(), kCloseSaveToProcessor);
    person.join();
    EXPECT_EQ(seen.text, "You are leaving without storing the current settings in the cinema processor.  Would you "
                         "like to Save To Processor now?");
    EXPECT_TRUE(seen.processorEnabled);
}

}  // namespace
