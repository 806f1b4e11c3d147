// What arrives at the wrong moment, sent from outside as another program or an impatient user
// sends it: a command posted while a compile pumps its messages, a close under a box, the
// frame's system menu opened with the terminal window in front. The stand-in's call log, the
// files on disk and the console's windows are the witnesses.
#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <iterator>
#include <set>

#include "resources/command_ids.h"
#include "tests/e2e/e2e_win.h"
#include "tests/support/boxwatch_win.h"
#include "tests/support/serverprocess_win.h"

namespace {

std::string ReadAll(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

size_t Count(const std::string &text, const std::string &what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

HWND ActiveView(HWND frame) {
    HWND client = Process::FindChild(frame, "MDIClient");
    return client ? reinterpret_cast<HWND>(SendMessageA(client, WM_MDIGETACTIVE, 0, 0)) : nullptr;
}

size_t ViewCount(HWND frame) {
    size_t n = 0;
    HWND client = Process::FindChild(frame, "MDIClient");
    for (HWND w = client ? GetWindow(client, GW_CHILD) : nullptr; w; w = GetWindow(w, GW_HWNDNEXT)) {
        char cls[64] = "";
        GetClassNameA(w, cls, sizeof cls);
        n += lstrcmpiA(cls, "QvWindow") == 0;
    }
    return n;
}

void CollectIds(HMENU menu, std::set<int> &ids) {
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        if (HMENU sub = GetSubMenu(menu, i)) {
            CollectIds(sub, ids);
            continue;
        }
        UINT id = GetMenuItemID(menu, i);
        if (id != 0 && id != static_cast<UINT>(-1))
            ids.insert(static_cast<int>(id));
    }
}

// A visible box or dialog of the process, or null.
struct BoxSearch {
    DWORD pid;
    HWND found;
};
BOOL CALLBACK FindBox(HWND w, LPARAM lp) {
    auto *s = reinterpret_cast<BoxSearch *>(lp);
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    char cls[32] = "";
    GetClassNameA(w, cls, sizeof cls);
    if (pid == s->pid && IsWindowVisible(w) && lstrcmpA(cls, "#32770") == 0) {
        s->found = w;
        return FALSE;
    }
    return TRUE;
}
HWND VisibleBox(DWORD pid) {
    BoxSearch s{pid, nullptr};
    EnumWindows(FindBox, reinterpret_cast<LPARAM>(&s));
    return s.found;
}

// Waits until no box of the process is up; then the frame must be enabled again.
bool WaitForNoBox(DWORD pid, int ms) {
    for (int waited = 0; waited < ms; waited += 100) {
        if (!VisibleBox(pid)) {
            Sleep(300);
            if (!VisibleBox(pid))
                return true;
        }
        Sleep(100);
    }
    return false;
}

// The console on the sample mixer, the stand-in's compile slowed so that it lasts.
struct SlowConsole {
    explicit SlowConsole(const char *tag, const std::string &serverSwitches)
        : dir(tag), log(dir.path + "calls.log"), server("qvdpu.exe", "-log=" + log + " " + serverSwitches) {
        exe = dir.CopyProgram("orvel.exe", "orvel.exe");
        ok = dir.WriteSamples() && server.WaitRegistered();
        dir.WriteIni("MaximizeFrame=False\r\nFramePosition=0 0 900 700\r\n");
        mixer = dir.path + "mixer.qvw";
    }
    ScratchDir dir;
    std::string log, exe, mixer;
    ServerProcess server;
    bool ok = false;
};

// Waits until the log holds `n` of `what`.
bool WaitForCalls(const std::string &log, const std::string &what, size_t n, int ms) {
    for (int waited = 0; waited < ms; waited += 100) {
        if (Count(ReadAll(log), what) >= n)
            return true;
        Sleep(100);
    }
    return false;
}

// A second Compile posted 0.4 s after the first, while the first waits for the stand-in, is
// refused: one compile runs, the console lives, and the edit made before both is saved.
TEST(Nesting, ACompilePostedInsideACompileIsRefusedAndTheEditsStay) {
    SlowConsole c("nestcompile", "-slow=cc_compile:3000");
    ASSERT_TRUE(c.ok);
    std::string original = ReadAll(c.mixer);
    Process p(c.exe, c.mixer, c.dir.path);
    ASSERT_TRUE(p.ok());
    BoxAnswerer answer(IDOK, p.pid());
    HWND frame = p.WaitForWindow("QvFrameWindow", 20000);
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(WaitForStatus(frame, 1, "Ready", 30000)) << StatusPaneText(frame, 1);
    HWND view = ActiveView(frame);
    ASSERT_NE(view, nullptr);
    // The edit: everything selected and duplicated in the edit mode.
    for (int id : {CM_EDIT_MODE, CM_SELECT_ALL, CM_DUPLICATE})
        PostMessageA(frame, WM_COMMAND, static_cast<WPARAM>(id), 0);
    Sleep(500);
    size_t before = Count(ReadAll(c.log), " cc_compile ");
    PostMessageA(view, WM_COMMAND, CM_COMPILE, 0);
    Sleep(400);
    PostMessageA(view, WM_COMMAND, CM_COMPILE, 0);
    ASSERT_TRUE(WaitForCalls(c.log, " cc_start", 1, 30000));
    Sleep(4000);  // long enough for a second compile to have begun
    EXPECT_EQ(p.Wait(0), static_cast<DWORD>(STILL_ACTIVE));
    EXPECT_EQ(Count(ReadAll(c.log), " cc_compile "), before + 1);
    EXPECT_EQ(Count(ReadAll(c.log), " cc_start"), 1u);
    ASSERT_TRUE(WaitForNoBox(p.pid(), 20000));
    EXPECT_TRUE(IsWindowEnabled(frame));
    PostMessageA(frame, WM_COMMAND, CM_SAVE, 0);
    for (int i = 0; i < 100 && ReadAll(c.mixer) == original; ++i)
        Sleep(100);
    EXPECT_NE(ReadAll(c.mixer), original) << "the edit was lost";
    PostMessageA(frame, WM_CLOSE, 0, 0);
    EXPECT_EQ(p.Wait(20000), 0u);
}

// While a compile waits for the stand-in: every command of the bars posted to the frame and to
// the view window, their closes and the frame's system commands. Nothing nests: no second
// compile or any other operation begins, nothing closes, and once the boxes of what only shows
// something (About, Help) are answered, the frame is enabled with no box left.
TEST(Nesting, EveryCommandAndCloseDuringACompileIsRefused) {
    SlowConsole c("nestsweep", "-slow=cc_compile:6000");
    ASSERT_TRUE(c.ok);
    Process p(c.exe, c.mixer, c.dir.path);
    ASSERT_TRUE(p.ok());
    BoxAnswerer answer(IDOK, p.pid());
    HWND frame = p.WaitForWindow("QvFrameWindow", 20000);
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(WaitForStatus(frame, 1, "Ready", 30000)) << StatusPaneText(frame, 1);
    HWND view = ActiveView(frame);
    ASSERT_NE(view, nullptr);
    std::set<int> ids;
    CollectIds(GetMenu(frame), ids);
    ASSERT_GT(ids.size(), 20u);
    std::string original = ReadAll(c.mixer);
    size_t compiles = Count(ReadAll(c.log), " cc_compile ");
    PostMessageA(view, WM_COMMAND, CM_COMPILE, 0);
    ASSERT_TRUE(WaitForCalls(c.log, " cc_compile ", compiles + 1, 20000));
    size_t calls = ReadAll(c.log).size();
    for (int id : ids) {
        PostMessageA(frame, WM_COMMAND, static_cast<WPARAM>(id), 0);
        PostMessageA(view, WM_COMMAND, static_cast<WPARAM>(id), 0);
    }
    for (HWND w : {view, frame}) {
        PostMessageA(w, WM_SYSCOMMAND, SC_CLOSE, 0);
        PostMessageA(w, WM_CLOSE, 0, 0);
    }
    ASSERT_TRUE(WaitForCalls(c.log, " cc_start", 1, 30000));
    Sleep(3000);
    ASSERT_EQ(p.Wait(0), static_cast<DWORD>(STILL_ACTIVE));
    std::string during = ReadAll(c.log).substr(calls);
    EXPECT_EQ(Count(during, " cc_compile "), 0u) << during;
    EXPECT_EQ(Count(during, " cc_decompile"), 0u) << during;
    EXPECT_EQ(Count(during, " pcg_destroy"), 0u) << during;
    EXPECT_EQ(ViewCount(frame), 1u);
    EXPECT_EQ(ReadAll(c.mixer), original);
    ASSERT_TRUE(WaitForNoBox(p.pid(), 20000));
    EXPECT_TRUE(IsWindowEnabled(frame));
    PostMessageA(frame, WM_CLOSE, 0, 0);
    EXPECT_EQ(p.Wait(20000), 0u);
}

void Send(std::vector<INPUT> inputs) {
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
    Sleep(150);
}

INPUT Key(WORD vk, bool up) {
    INPUT in{};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = vk;
    in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    return in;
}

// Alt+Space with the terminal window in front opens the frame's system menu; Escape leaves
// it. The frame's Close is still its own: Alt+Space again and C, its mnemonic, closes the
// program.
TEST(Nesting, TheFramesSystemMenuOverTheTerminalKeepsItsClose) {
    SlowConsole c("nestsysmenu", "");
    ASSERT_TRUE(c.ok);
    Process p(c.exe, c.mixer, c.dir.path);
    ASSERT_TRUE(p.ok());
    BoxAnswerer answer(IDOK, p.pid());
    HWND frame = p.WaitForWindow("QvFrameWindow", 20000);
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(WaitForStatus(frame, 1, "Ready", 30000)) << StatusPaneText(frame, 1);
    HWND client = Process::FindChild(frame, "MDIClient");
    HWND terminal = Process::FindChild(client, "QvTerminalWindow");
    ASSERT_NE(terminal, nullptr);
    SetForegroundWindow(frame);
    SendMessageA(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(terminal), 0);
    Sleep(300);
    Send({Key(VK_MENU, false), Key(VK_SPACE, false), Key(VK_SPACE, true), Key(VK_MENU, true)});
    Sleep(500);
    Send({Key(VK_ESCAPE, false), Key(VK_ESCAPE, true)});
    Send({Key(VK_ESCAPE, false), Key(VK_ESCAPE, true)});
    Sleep(300);
    EXPECT_EQ(ActiveView(frame), terminal);
    Send({Key(VK_MENU, false), Key(VK_SPACE, false), Key(VK_SPACE, true), Key(VK_MENU, true)});
    Sleep(500);
    Send({Key('C', false), Key('C', true)});
    EXPECT_EQ(p.Wait(20000), 0u) << "the frame's Close did nothing";
    EXPECT_TRUE(answer.Seen().empty());
}

}  // namespace
