// Rights as a person meets them at the keyboard and the mouse of a live view, with the
// stand-in's call log as the witness; and a user file that cannot be read, at the start.
#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <string>
#include <vector>

#include "qv/qvfile.h"
#include "resources/command_ids.h"
#include "resources/users_ids.h"
#include "shell/users/userfile.h"
#include "tests/e2e/e2e_win.h"
#include "tests/support/boxwatch_win.h"
#include "tests/support/serverprocess_win.h"
#include "tests/support/topwindows_win.h"
#include "tests/support/wait_win.h"

namespace {

constexpr WPARAM kCmExit = 24310;

// users.sec holding only "Default User" with the default password at `level`: the start-up user.
void WriteDefaultUserFile(const std::string &path, int level) {
    std::vector<uint8_t> b = {2, 0, 0, 0, ':', 0x33, 0x80, '{', 1, 0, 0, 0, ':', 0xFA, 0x00, '{', 12, 0, 0, 0};
    for (char c : std::string("Default User"))
        b.push_back(static_cast<uint8_t>(c));
    b.insert(b.end(), {7, 0, 0x3F, 0x2A, 0x24, 0xAC, 0xAE, 0xEE, 0x3C});
    b.insert(b.end(), {static_cast<uint8_t>(level), 0, 0, 0, '}', '}'});
    QvFile f(path);
    ASSERT_TRUE(f.Create());
    ByteWriter *out = f.BeginSection(QVSEC_USERS);
    ASSERT_NE(out, nullptr);
    out->Bytes(b.data(), b.size());
    ASSERT_TRUE(f.EndSection(0));
}

void ControlKey(char key) {
    Send({Key(VK_CONTROL, false), Key(static_cast<WORD>(key), false), Key(static_cast<WORD>(key), true),
          Key(VK_CONTROL, true)});
}

void Type(const std::string &text) {
    for (char c : text) {
        WORD vk = c == '\r' ? VK_RETURN : static_cast<WORD>(VkKeyScanA(c) & 0xFF);
        Send({Key(vk, false), Key(vk, true)});
    }
}

INPUT Mouse(POINT at, DWORD flags) {
    INPUT in{};
    in.type = INPUT_MOUSE;
    in.mi.dx = at.x * 65535 / (GetSystemMetrics(SM_CXSCREEN) - 1);
    in.mi.dy = at.y * 65535 / (GetSystemMetrics(SM_CYSCREEN) - 1);
    in.mi.dwFlags = flags | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE;
    return in;
}

// A press, a drag of 60 pixels up and a release at `at`.
void Drag(POINT at) {
    POINT to{at.x, at.y - 60};
    Send({Mouse(at, 0), Mouse(at, MOUSEEVENTF_LEFTDOWN)});
    Send({Mouse({at.x, at.y - 20}, 0), Mouse({at.x, at.y - 40}, 0), Mouse(to, 0)});
    Send({Mouse(to, MOUSEEVENTF_LEFTUP)});
}

// The sample mixer compiled and live for the start-up user of `level`; then what a person does
// with it: click into it, Ctrl+A, Ctrl+X, Ctrl+V, type a value and drag over its controls.
// Returns the part of the call log written while they did it.
std::string WorkTheLiveMixerAs(int level) {
    ScratchDir dir("rights");
    std::string exe = dir.CopyProgram("orvel.exe", "orvel.exe");
    EXPECT_TRUE(dir.WriteSamples());
    dir.WriteIni("MaximizeFrame=False\r\nFramePosition=0 0 900 700\r\nShowTerminalWindow=False\r\n"
                 "CompileInitialView=" + dir.path + "mixer.qvw\r\n");
    WriteDefaultUserFile(dir.path + "users.sec", level);
    std::string log = dir.path + "calls.log";
    ServerProcess server("qvdpu.exe", "-log=" + log);
    EXPECT_TRUE(server.WaitRegistered());
    Process p(exe, "", dir.path);
    EXPECT_TRUE(p.ok());
    HWND frame = p.WaitForWindow("QvFrameWindow", 20000);
    EXPECT_NE(frame, nullptr);
    if (!frame)
        return {};
    EXPECT_TRUE(WaitForStatus(frame, kProgressPane, "Ready", 60000)) << StatusPaneText(frame, kProgressPane);
    // Live: the poll reads the values back.
    WaitUntil([&] { return ReadText(log).find("pcg_read") != std::string::npos; });
    HWND view = ActiveView(frame);
    EXPECT_NE(view, nullptr);
    SetForegroundWindow(frame);
    EXPECT_TRUE(WaitForKeys(frame));
    RECT r{};
    GetWindowRect(view, &r);
    size_t before = ReadText(log).size();
    // Into the view, on its background near the top-left corner.
    POINT corner{r.left + 30, r.top + 40};
    Send({Mouse(corner, 0), Mouse(corner, MOUSEEVENTF_LEFTDOWN), Mouse(corner, MOUSEEVENTF_LEFTUP)});
    ControlKey('A');
    ControlKey('X');
    ControlKey('V');
    Type("12\r");
    // Over the sample's faders and knobs, which lie in its top-left corner.
    for (int y = r.top + 150; y < r.top + 420 && y < r.bottom; y += 40)
        for (int x = r.left + 30; x < r.left + 280 && x < r.right; x += 40)
            Drag({x, y});
    Sleep(500);  // the last drag's time to reach the engine: what is checked is that none did
    std::string during = ReadText(log).substr(before);
    SaveScreenshot(("rights-level" + std::to_string(level) + ".png").c_str());
    return during;
}

TEST(Rights, NoAccessKeysAndGesturesWriteNoValueToTheLiveView) {
    // A designer's Ctrl+A and Ctrl+X blank the live values: the log sees each write.
    std::string designer = WorkTheLiveMixerAs(3);
    EXPECT_GT(CountOf(designer, " prm_setstring"), 0u) << designer;
    // No Access: the same keys and drags leave the log without a single value write.
    std::string none = WorkTheLiveMixerAs(0);
    EXPECT_EQ(CountOf(none, " prm_setstring"), 0u) << none;
    EXPECT_EQ(CountOf(none, " prm_setvalue"), 0u) << none;
}

// A user file that cannot be read (another program's data, or held open by another program at
// the start) grants nothing and is kept byte for byte; its box names the backup when there is
// one; and the program still closes, from its own menu and from the frame's close.
TEST(Rights, AUserFileThatCannotBeReadIsKeptGrantsNothingAndLetsTheProgramClose) {
    struct Case {
        const char *what;
        bool locked, backup;
        UINT closeBy;
        WPARAM command;
    } cases[] = {
        {"foreign file, closed by Exit", false, true, WM_COMMAND, kCmExit},
        {"foreign file, closed by the frame's close", false, false, WM_CLOSE, 0},
        {"file held open by another program, closed by Exit", true, true, WM_COMMAND, kCmExit},
    };
    // Started here, so it goes with the test.
    ServerProcess server("qvdpu.exe", "");
    ASSERT_TRUE(server.WaitRegistered());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDir dir("damaged");
        std::string exe = dir.CopyProgram("orvel.exe", "orvel.exe");
        dir.WriteIni("MaximizeFrame=False\r\nFramePosition=20 10 900 700\r\nSecurityFileCreated=True\r\n");
        std::string users = dir.WriteFile("users.sec", std::string("QVDPU-PRESET 1\n\x01\x02\x03 not ours"));
        std::string backup = QvFile::MakeBackupName(users);
        if (c.backup)
            dir.WriteFile("users.BAK", "the accounts of yesterday");
        std::string bytes = ReadText(users);
        HANDLE held = c.locked ? CreateFileA(users.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr)
                               : INVALID_HANDLE_VALUE;
        ASSERT_EQ(held != INVALID_HANDLE_VALUE, c.locked);
        Process p(exe, "", dir.path);
        ASSERT_TRUE(p.ok());
        BoxAnswerer answer(IDOK, p.pid());
        HWND frame = nullptr;
        ASSERT_TRUE(WaitUntilReady(p, &frame));
        if (held != INVALID_HANDLE_VALUE)
            CloseHandle(held);
        std::vector<SeenBox> boxes = answer.Seen();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_NE(boxes[0].text.find("users.sec cannot be read"), std::string::npos) << boxes[0].text;
        EXPECT_EQ(boxes[0].text.find("The previous version is kept as " + backup) != std::string::npos, c.backup)
            << boxes[0].text;
        // Nothing is granted: New is refused aloud; leaving, chosen from the File menu or by the
        // frame's close, is all there is.
        PostMessageA(frame, WM_COMMAND, 105, 0);
        EXPECT_TRUE(WaitForStatus(frame, kProgressPane, "Insufficient Privilege", 10000));
        PostMessageA(frame, c.closeBy, c.command, 0);
        EXPECT_EQ(p.Wait(15000), 0u);
        EXPECT_EQ(ReadText(users), bytes);
        EXPECT_EQ(GetFileAttributesA(backup.c_str()) != INVALID_FILE_ATTRIBUTES, c.backup);
    }
}

// Long enough for the frame's system menu to open or close between keys.
constexpr int kMenuSettleMs = 150;

// Alt+Space to the frame once its thread takes the keys; whether its system menu's loop runs.
testing::AssertionResult AltSpace(HWND frame) {
    testing::AssertionResult keys = WaitForKeys(frame);
    if (!keys)
        return keys;
    Send({Key(VK_MENU, false), Key(VK_SPACE, false), Key(VK_SPACE, true), Key(VK_MENU, true)}, 0);
    return WaitForMenuLoop(frame);
}

// The caption's close button of `frame`, in screen coordinates, as its hit test finds it.
bool FindCloseButton(HWND frame, POINT *at) {
    RECT r{};
    GetWindowRect(frame, &r);
    for (int y = r.top; y < r.top + 40; y += 2)
        for (int x = r.right - 1; x > r.right - 80; x -= 2)
            if (SendMessageA(frame, WM_NCHITTEST, 0, MAKELPARAM(x, y)) == HTCLOSE) {
                *at = {x - 3, y + 3};
                return true;
            }
    return false;
}

// A user file that cannot be read leaves its stand-in user the frame's system Close by Exit's
// rule: once the system menu has been opened, Close is still chosen from it by its mnemonic,
// and the caption's close button still closes the program.
TEST(Rights, AUserFileThatCannotBeReadLeavesTheFramesSystemCloseAfterItsMenuOpened) {
    enum class By { MenuClose, CaptionButton };
    struct Case {
        const char *what;
        By by;
    } cases[] = {
        {"Close chosen from the system menu", By::MenuClose},
        {"the caption's close button after the system menu was opened", By::CaptionButton},
    };
    ServerProcess server("qvdpu.exe", "");
    ASSERT_TRUE(server.WaitRegistered());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDir dir("damagedsys");
        std::string exe = dir.CopyProgram("orvel.exe", "orvel.exe");
        dir.WriteIni("MaximizeFrame=False\r\nFramePosition=20 10 900 700\r\nSecurityFileCreated=True\r\n"
                     "ShowTerminalWindow=False\r\n");
        std::string users = dir.WriteFile("users.sec", std::string("QVDPU-PRESET 1\n\x01\x02\x03 not ours"));
        std::string bytes = ReadText(users);
        Process p(exe, "", dir.path);
        ASSERT_TRUE(p.ok());
        BoxAnswerer answer(IDOK, p.pid());
        HWND frame = nullptr;
        ASSERT_TRUE(WaitUntilReady(p, &frame));
        ASSERT_EQ(answer.Seen().size(), 1u);
        SetForegroundWindow(frame);
        EXPECT_TRUE(AltSpace(frame)) << "no system menu";
        if (c.by == By::MenuClose) {
            Send({Key('C', false), Key('C', true)}, 0);
        } else {
            Send({Key(VK_ESCAPE, false), Key(VK_ESCAPE, true)}, kMenuSettleMs);
            Send({Key(VK_ESCAPE, false), Key(VK_ESCAPE, true)}, 0);
            // Out of the menu loop: the first Escape closes the menu, the second the menu mode.
            EXPECT_TRUE(WaitForKeys(frame));
            POINT at{};
            ASSERT_TRUE(FindCloseButton(frame, &at));
            Send({Mouse(at, 0), Mouse(at, MOUSEEVENTF_LEFTDOWN)}, kMenuSettleMs);
            Send({Mouse(at, MOUSEEVENTF_LEFTUP)}, 0);
        }
        EXPECT_EQ(p.Wait(15000), 0u) << "the frame's Close did nothing";
        EXPECT_EQ(answer.Seen().size(), 1u) << "a box beyond the start's";
        EXPECT_EQ(ReadText(users), bytes);
    }
}

// The context menu of a view is open when a user change comes (posted by another program, or
// queued behind the click): the bars are rebuilt for the new user, but the menu in use stays to
// the person who opened it, and the console goes on.
TEST(Rights, AUserChangeWhileAViewsContextMenuIsOpenLeavesThatMenuToItsLoop) {
    ScratchDir dir("ctxmenu");
    std::string exe = dir.CopyProgram("orvel.exe", "orvel.exe");
    ASSERT_TRUE(dir.WriteSamples());
    dir.WriteIni("MaximizeFrame=False\r\nFramePosition=0 0 900 700\r\nShowTerminalWindow=False\r\n");
    {
        QvUserList users;
        users.push_back(std::make_unique<QvUser>("op", QvPassword("pw1"), 1));
        QvFile f(dir.path + "users.sec");
        ASSERT_TRUE(f.Create());
        ByteWriter *out = f.BeginSection(QVSEC_USERS);
        ASSERT_NE(out, nullptr);
        EncodeUserList(*out, users);
        ASSERT_TRUE(f.EndSection(0) && f.Commit());
    }
    ServerProcess server("qvdpu.exe", "");
    ASSERT_TRUE(server.WaitRegistered());
    Process p(exe, dir.path + "mixer.qvw", dir.path);
    ASSERT_TRUE(p.ok());
    HWND frame = nullptr, view = nullptr;
    ASSERT_TRUE(WaitUntilReady(p, &frame, &view));
    PostMessageA(frame, WM_COMMAND, CM_LOG_ON, 0);
    HWND logOn = WaitForTopWindow(p.pid(), "#32770", "Log On", 10000);
    ASSERT_NE(logOn, nullptr);
    SetDlgItemTextA(logOn, IDC_LOGON_NAME, "op");
    SetDlgItemTextA(logOn, IDC_LOGON_PASSWORD, "pw1");
    PostMessageA(logOn, WM_COMMAND, IDOK, 0);
    WaitUntil([&] { return !IsWindow(logOn); }, 5000);
    ASSERT_FALSE(IsWindow(logOn));
    ASSERT_TRUE(WaitForStatus(frame, kUserPane, "op", 5000)) << StatusPaneText(frame, kUserPane);
    for (int round = 0; round < 2; ++round) {
        SetForegroundWindow(frame);
        ASSERT_TRUE(WaitForKeys(frame)) << "round " << round;  // the menu's Escape is a key
        PostMessageA(view, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(120, 120));
        PostMessageA(view, WM_RBUTTONUP, 0, MAKELPARAM(120, 120));
        ASSERT_TRUE(WaitForMenuLoop(frame)) << "round " << round;
        if (round == 0) {
            // The operator logs off under the menu: the start-up designer's bars are built.
            PostMessageA(frame, WM_COMMAND, CM_LOG_OFF, 0);
            // Logged off once the pane names the operator no more; the bars are rebuilt before
            // the console's thread answers again.
            ASSERT_TRUE(WaitForStatus(frame, kUserPane, "", 10000)) << StatusPaneText(frame, kUserPane);
            ASSERT_TRUE(WaitAnswered(frame));
            EXPECT_NE(TopWindowOf(p.pid(), "#32768"), nullptr) << "the user change took the open menu away";
        }
        Send({Key(VK_ESCAPE, false), Key(VK_ESCAPE, true)}, 0);
        WaitUntil([&] { return !TopWindowOf(p.pid(), "#32768"); }, 5000);
        EXPECT_EQ(TopWindowOf(p.pid(), "#32768"), nullptr) << "round " << round;
        ASSERT_TRUE(IsWindow(frame)) << "the console's frame went after round " << round;
    }
    EXPECT_EQ(CloseAnsweringNo(p, frame), 0u);
}

}  // namespace
