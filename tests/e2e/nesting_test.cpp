// What arrives at the wrong moment, sent from outside as another program or an impatient user
// sends it: a command posted while a compile pumps its messages, a close under a box, the
// frame's system menu opened with the terminal window in front. The stand-in's call log, the
// files on disk and the console's windows are the witnesses.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <thread>
#include <vector>

#include "resources/command_ids.h"
#include "tests/e2e/e2e_win.h"
#include "tests/support/boxwatch_win.h"
#include "tests/support/dialogdriver_win.h"
#include "tests/support/serverprocess_win.h"
#include "tests/support/topwindows_win.h"
#include "tests/support/wait_win.h"

namespace {

size_t ViewCount(HWND frame) { return ViewWindows(frame).size(); }

// Whether the process still runs (Process::Wait would end it).
bool Alive(DWORD pid) {
    HANDLE h = OpenProcess(SYNCHRONIZE, FALSE, pid);
    if (!h)
        return false;
    bool running = WaitForSingleObject(h, 0) == WAIT_TIMEOUT;
    CloseHandle(h);
    return running;
}

// Waits until no box of the process is up; then the frame must be enabled again.
bool WaitForNoBox(DWORD pid, int ms) {
    DWORD noneSince = 0;
    return WaitUntil(
        [&] {
            if (!VisibleBoxes(pid).empty())
                return (noneSince = 0) != 0;
            if (!noneSince)
                noneSince = GetTickCount();
            // none for a while: a box that follows another comes within this
            return GetTickCount() - noneSince >= 300;
        },
        ms);
}

// The console on the sample mixer, the stand-in's compile slowed so that it lasts.
struct SlowConsole {
    explicit SlowConsole(const char *tag, const std::string &serverSwitches)
        : dir(tag), log(dir.path + "calls.log"), server("qvdpu.exe", "-log=" + log + " " + serverSwitches) {
        exe = dir.CopyProgram("orvel.exe", "orvel.exe");
        ok = dir.WriteSamples() && server.WaitRegistered();
        // A call slower than the link's time-out loses the link: the slowed compile stays within it.
        dir.WriteIni("MaximizeFrame=False\r\nFramePosition=0 0 900 700\r\n[communications]\r\ntimeout=15000\r\n");
        mixer = dir.path + "mixer.qvw";
    }
    ScratchDir dir;
    std::string log, exe, mixer;
    ServerProcess server;
    bool ok = false;
};

// Waits until the log holds `n` of `what`.
bool WaitForCalls(const std::string &log, const std::string &what, size_t n, int ms) {
    return WaitUntil([&] { return CountOf(ReadText(log), what) >= n; }, ms);
}

// Every id of the console's own commands (the device library's items aside), posted to the
// frame and to the view window, then the closes of both and the system Close.
void PostEveryCommandAndTheCloses(HWND frame, HWND view) {
    std::set<int> ids;
    for (int id = 100; id < 1000; ++id)
        ids.insert(id);
    for (int id = CM_EXIT; id <= CM_ARRANGE_ICONS; ++id)
        ids.insert(id);
    for (int id : ids) {
        PostMessageA(frame, WM_COMMAND, static_cast<WPARAM>(id), 0);
        PostMessageA(view, WM_COMMAND, static_cast<WPARAM>(id), 0);
    }
    for (HWND w : {view, frame}) {
        PostMessageA(w, WM_SYSCOMMAND, SC_CLOSE, 0);
        PostMessageA(w, WM_CLOSE, 0, 0);
    }
}

// A second Compile posted 0.4 s after the first, while the first waits for the stand-in, is
// refused: one compile runs, the console lives, and the edit made before both is saved.
TEST(Nesting, ACompilePostedInsideACompileIsRefusedAndTheEditsStay) {
    SlowConsole c("nestcompile", "-slow=cc_compile:3000");
    ASSERT_TRUE(c.ok);
    std::string original = ReadText(c.mixer);
    Process p(c.exe, c.mixer, c.dir.path);
    ASSERT_TRUE(p.ok());
    BoxAnswerer answer(IDOK, p.pid());
    HWND frame = nullptr, view = nullptr;
    ASSERT_TRUE(WaitUntilReady(p, &frame, &view));
    // The edit: everything selected and aligned left in the edit mode, done within the command
    // (a duplicate would wait for a click to place it, and the compile leaves that waiting).
    for (int id : {CM_EDIT_MODE, CM_SELECT_ALL, CM_ALIGN_LEFT})
        PostMessageA(frame, WM_COMMAND, static_cast<WPARAM>(id), 0);
    size_t before = CountOf(ReadText(c.log), " cc_compile ");
    size_t created = CountOf(ReadText(c.log), " cc_createAlg");
    PostMessageA(view, WM_COMMAND, CM_COMPILE, 0);
    // The second once the first waits for the stand-in, which logs a call once answered.
    ASSERT_TRUE(WaitForCalls(c.log, " cc_createAlg", created + 1, 20000));
    PostMessageA(view, WM_COMMAND, CM_COMPILE, 0);
    ASSERT_TRUE(WaitForCalls(c.log, " cc_start", 1, 30000));
    Sleep(4000);  // a second compile would have begun by now: what is checked is that none did
    EXPECT_TRUE(Alive(p.pid()));
    EXPECT_EQ(CountOf(ReadText(c.log), " cc_compile "), before + 1);
    EXPECT_EQ(CountOf(ReadText(c.log), " cc_start"), 1u);
    ASSERT_TRUE(WaitForNoBox(p.pid(), 20000));
    EXPECT_TRUE(IsWindowEnabled(frame));
    // The compile's last steps may still be pumping after its boxes have gone, and a command
    // that comes inside them is ignored (its menu item is grey): Save is chosen again, as a
    // person would, until it is taken. A lost edit changes no file however often it is saved.
    int saves = 0;
    WaitUntil(
        [&] {
            if (ReadText(c.mixer) != original)
                return true;
            PostMessageA(frame, WM_COMMAND, CM_SAVE, 0);
            ++saves;
            return false;
        },
        20000, 500);
    EXPECT_TRUE(ReadText(c.mixer) != original) << "the edit was lost, " << saves << " saves chosen";
    if (saves > 1)  // taken, but not the first time: a trace for the log, not a failure
        std::fprintf(stderr, "Save was chosen %d times before it was taken; panes \"%s\" \"%s\" \"%s\"\n", saves,
                     StatusPaneText(frame, kProgressPane).c_str(), StatusPaneText(frame, kModePane).c_str(), StatusPaneText(frame, kLinksPane).c_str());
    PostMessageA(frame, WM_CLOSE, 0, 0);
    EXPECT_EQ(p.Wait(20000), 0u);
}

// While a compile waits for the stand-in: every command of the bars posted to the frame and to
// the view window, their closes and the frame's system commands. Nothing nests: no second
// compile or any other operation begins, nothing closes while it runs, and once it and the
// boxes of what only shows something (About, Help) are answered, no box is left, the frame is
// enabled, and the closes that waited are carried out: the program ends.
TEST(Nesting, EveryCommandDuringACompileIsRefusedAndItsClosesWaitForItsEnd) {
    SlowConsole c("nestsweep", "-slow=cc_compile:6000");
    ASSERT_TRUE(c.ok);
    Process p(c.exe, c.mixer, c.dir.path);
    ASSERT_TRUE(p.ok());
    BoxAnswerer answer(IDOK, p.pid());
    HWND frame = nullptr, view = nullptr;
    ASSERT_TRUE(WaitUntilReady(p, &frame, &view));
    std::string original = ReadText(c.mixer);
    // The stand-in logs a call once answered: after cc_createAlg the slow cc_compile runs.
    size_t created = CountOf(ReadText(c.log), " cc_createAlg");
    PostMessageA(view, WM_COMMAND, CM_COMPILE, 0);
    ASSERT_TRUE(WaitForCalls(c.log, " cc_createAlg", created + 1, 20000));
    size_t calls = ReadText(c.log).size();
    PostEveryCommandAndTheCloses(frame, view);
    Sleep(1500);  // the sweep taken inside the compile: what is checked is that nothing closed
    ASSERT_TRUE(Alive(p.pid())) << "closed inside the compile";
    EXPECT_EQ(ViewCount(frame), 1u);
    ASSERT_TRUE(WaitForCalls(c.log, " cc_start", 1, 30000));
    // From the first compile's own call to its end.
    std::string all = ReadText(c.log);
    std::string during = all.substr(calls, all.find(" cc_start", calls) - calls);
    EXPECT_LE(CountOf(during, " cc_compile "), 1u) << during;  // its own
    EXPECT_EQ(CountOf(during, " cc_decompile"), 0u) << during;
    EXPECT_EQ(CountOf(during, " pcg_destroy"), 0u) << during;
    EXPECT_EQ(p.Wait(30000), 0u) << "the closes did not follow the compile";
    EXPECT_EQ(CountOf(ReadText(c.log), " cc_start"), 1u);
    EXPECT_TRUE(ReadText(c.mixer) == original) << "the view was written";
}

// The same sweep while a dialog of the console is up: the diagnostics waiting for Start, the
// open dialog, the print dialog. Nothing begins inside it, nothing closes, the view is not
// written; once the dialog is ended the closes that waited are carried out.
TEST(Nesting, EveryCommandUnderADialogIsRefusedAndItsClosesWaitForItsEnd) {
    struct Case {
        const char *title;
        int command;
        int end;  // the button that ends the dialog
    };
    const Case cases[] = {
        {"Hardware Diagnostics", CM_DIAGNOSTICS, 97},
        {"Open View", CM_OPEN, IDCANCEL},
        {"Print", CM_PRINT, IDCANCEL},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.title);
        SlowConsole c("nestdialog", "");
        ASSERT_TRUE(c.ok);
        std::string original = ReadText(c.mixer);
        Process p(c.exe, c.mixer, c.dir.path);
        HWND frame = nullptr, view = nullptr;
        ASSERT_TRUE(WaitUntilReady(p, &frame, &view));
        PostMessageA(frame, WM_COMMAND, static_cast<WPARAM>(k.command), 0);
        HWND dialog = WaitForTopWindow(p.pid(), "#32770", k.title, 10000);
        ASSERT_NE(dialog, nullptr) << "no dialog; the box up: " << WindowText(TopWindowOf(p.pid(), "#32770"));
        ASSERT_TRUE(WaitPainted(dialog, 10000));
        // About and Help only show something: their boxes are answered; the dialog is not.
        BoxAnswerer answer(IDOK, p.pid(), dialog);
        size_t calls = ReadText(c.log).size();
        PostEveryCommandAndTheCloses(frame, view);
        Sleep(3000);  // the sweep taken under the dialog: what is checked is that nothing began
        ASSERT_TRUE(Alive(p.pid())) << "ended under the dialog, with " << p.Wait(100) << "\n"
                                    << ReadText(c.log).substr(calls);
        EXPECT_EQ(ViewCount(frame), 1u);
        EXPECT_TRUE(IsWindow(dialog));
        std::string during = ReadText(c.log).substr(calls);
        for (const char *call : {" cc_compile ", " cc_decompile", " pcg_destroy", " dgs_runTest"})
            EXPECT_EQ(CountOf(during, call), 0u) << call << " in " << during;
        PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(k.end, BN_CLICKED), 0);
        EXPECT_EQ(p.Wait(30000), 0u) << "the closes did not follow the dialog";
        EXPECT_TRUE(ReadText(c.mixer) == original) << "the view was written";
    }
}

// Long enough for the frame's system menu to open or close between keys.
constexpr int kMenuSettleMs = 150;

// Alt+Space with the terminal window in front opens the frame's system menu; Escape leaves
// it. The frame's Close is still its own: Alt+Space again and C, its mnemonic, closes the
// program.
TEST(Nesting, TheFramesSystemMenuOverTheTerminalKeepsItsClose) {
    SlowConsole c("nestsysmenu", "");
    ASSERT_TRUE(c.ok);
    Process p(c.exe, c.mixer, c.dir.path);
    ASSERT_TRUE(p.ok());
    BoxAnswerer answer(IDOK, p.pid());
    HWND frame = nullptr;
    ASSERT_TRUE(WaitUntilReady(p, &frame));
    HWND client = Process::FindChild(frame, "MDIClient");
    HWND terminal = Process::FindChild(client, "QvTerminalWindow");
    ASSERT_NE(terminal, nullptr);
    SetForegroundWindow(frame);
    SendMessageA(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(terminal), 0);
    ASSERT_TRUE(WaitUntil([&] { return ActiveView(frame) == terminal; }, 5000));
    ASSERT_TRUE(WaitForKeys(frame));
    Send({Key(VK_MENU, false), Key(VK_SPACE, false), Key(VK_SPACE, true), Key(VK_MENU, true)}, 0);
    EXPECT_TRUE(WaitForMenuLoop(frame)) << "no system menu";
    Send({Key(VK_ESCAPE, false), Key(VK_ESCAPE, true)}, kMenuSettleMs);
    Send({Key(VK_ESCAPE, false), Key(VK_ESCAPE, true)}, 0);
    // Out of the menu loop: the first Escape closes the menu, the second the menu mode.
    EXPECT_TRUE(WaitForKeys(frame));
    EXPECT_EQ(ActiveView(frame), terminal);
    Send({Key(VK_MENU, false), Key(VK_SPACE, false), Key(VK_SPACE, true), Key(VK_MENU, true)}, 0);
    EXPECT_TRUE(WaitForMenuLoop(frame)) << "no system menu";
    Send({Key('C', false), Key('C', true)}, 0);
    EXPECT_EQ(p.Wait(20000), 0u) << "the frame's Close did nothing";
    EXPECT_TRUE(answer.Seen().empty());
}

// Watches the process as a person sees it: lets each message box stand a while (long enough
// for a timer's box to come over it) and then answers it, and notes every moment, held for
// two looks, in which two boxes are up together or the frame takes input under a box.
struct SlowAnswerer {
    SlowAnswerer(DWORD pid, HWND frame) : pid(pid), frame(frame) {}
    void Run(int ms) {
        std::vector<HWND> last;
        bool lastBad = false;
        for (int waited = 0; waited < ms; waited += 100) {
            std::vector<HWND> up = VisibleBoxes(pid);
            bool bad = up.size() >= 2 || (!up.empty() && IsWindowEnabled(frame));
            if (bad && lastBad && up == last) {
                std::string what = up.size() >= 2 ? "two boxes up:" : "the frame enabled under:";
                for (HWND b : up)
                    what += " [" + WindowText(b) + "]";
                faults.insert(what);
            }
            last = up;
            lastBad = bad;
            for (HWND b : up) {
                if (!GetDlgItem(b, 0xFFFF))
                    continue;  // a progress or file dialog: another hand answers it
                int &age = ages[b];
                if ((age += 100) < 1500)
                    continue;
                if (age == 1500)
                    titles.push_back(WindowText(b));
                int button = GetDlgItem(b, IDNO) ? IDNO : IDOK;
                PostMessageA(b, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
                             reinterpret_cast<LPARAM>(GetDlgItem(b, button)));
            }
            Sleep(100);  // a look each tenth of a second: the boxes' ages are counted in looks
        }
    }
    DWORD pid;
    HWND frame;
    std::map<HWND, int> ages;
    std::vector<std::string> titles;
    std::set<std::string> faults;
};

// The cinema edition, its processor falling silent during a Save To Processor after a
// disconnect: the failure's box is the only box up; the link check's "Connection Broken"
// never comes over it, and once it is answered the frame is enabled with no box left.
TEST(Nesting, ATimersBoxNeverComesOverTheFailedSaveToProcessor) {
    ScratchDir dir("nestcinema");
    std::string exe = dir.CopyProgram("orvel.exe", "rt450.exe");
    dir.WriteIni("MaximizeFrame=False\r\nFramePosition=20 10 900 700\r\n");
    ASSERT_TRUE(dir.WriteSystemConfiguration("RT450"));
    Process server(BinDir() + "qvdpu.exe", "-rt450=silent:20", dir.path);
    WaitUntil([] { return FindWindowA("DPUmainWindow", nullptr) != nullptr; }, 15000);
    Process p(exe, "", dir.path);
    HWND frame = nullptr;
    ASSERT_TRUE(WaitUntilReady(p, &frame, nullptr, 60000, "Connected"));
    SlowAnswerer watch(p.pid(), frame);
    PostMessageA(frame, WM_COMMAND, CM_DISCONNECT_FROM_PROCESSOR, 0);
    std::thread run([&watch] { watch.Run(40000); });
    ASSERT_TRUE(WaitForStatus(frame, kProgressPane, "Not connected", 20000)) << StatusPaneText(frame, kProgressPane);
    PostMessageA(frame, WM_COMMAND, CM_SAVE_TO_PROCESSOR, 0);
    bool answered = AnswerFileDialog("Save Settings To File", dir.path + "fresh.scn");
    run.join();
    ASSERT_TRUE(answered);
    EXPECT_TRUE(watch.faults.empty()) << *watch.faults.begin();
    std::string titles;
    for (const std::string &t : watch.titles)
        titles += "[" + t + "] ";
    EXPECT_NE(titles.find("[Save To Processor Failed]"), std::string::npos) << titles;
    EXPECT_TRUE(VisibleBoxes(p.pid()).empty()) << titles;
    EXPECT_TRUE(IsWindowEnabled(frame));
    EXPECT_EQ(CloseAnsweringNo(p, frame), 0u);
    if (HWND w = FindWindowA("DPUmainWindow", nullptr))
        PostMessageA(w, WM_CLOSE, 0, 0);
    server.Wait(10000);
}

}  // namespace
