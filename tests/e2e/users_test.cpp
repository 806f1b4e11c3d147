// The user file as a person meets it: made at the first start, rebuilt with a warning later,
// never made by the cinema edition.
#include <gtest/gtest.h>
#include <windows.h>

#include <vector>

#include "qv/qvfile.h"
#include "tests/e2e/e2e_win.h"
#include "tests/support/boxwatch_win.h"

namespace {

std::string IniValue(const std::string &ini, const char *key) {
    char buf[64] = "";
    GetPrivateProfileStringA("Orvel", key, "", buf, sizeof buf, ini.c_str());
    return buf;
}

std::vector<uint8_t> UserSection(const std::string &path) {
    QvFile f(path);
    ByteReader *in = f.OpenSection(QVSEC_USERS);
    if (!in)
        return {};
    const uint8_t *p = in->Take(in->size(), "users");
    return std::vector<uint8_t>(p, p + in->size());
}

// Starts the program, answers its boxes with OK, and closes its frame once it shows.
std::vector<SeenBox> StartAndClose(const std::string &exe, const std::string &dir) {
    Process p(exe, "", dir);
    EXPECT_TRUE(p.ok());
    BoxAnswerer answer(IDOK, p.pid());
    HWND frame = p.WaitForWindow("QvFrameWindow", 20000);
    EXPECT_NE(frame, nullptr);
    // The cinema edition asks before it leaves settings it never stored; the answer is No.
    std::vector<SeenBox> asked;
    EXPECT_EQ(CloseAnsweringNo(p, frame, &answer, &asked, 15000), 0u);
    // The message boxes; a progress dialog carries no box text.
    std::vector<SeenBox> boxes;
    for (const SeenBox &b : answer.Seen())
        if (!b.text.empty())
            boxes.push_back(b);
    for (const SeenBox &b : asked)
        if (!b.text.empty() && b.title != "Save Settings Before Closing?")
            boxes.push_back(b);
    return boxes;
}

TEST(UserFile, FirstStartCreatesTheDefaultAccountAndALaterLossIsReported) {
    ScratchDir dir("users");
    std::string exe = dir.CopyProgram("orvel.exe", "orvel.exe");
    std::string ini = dir.WriteIni();
    EXPECT_TRUE(StartAndClose(exe, dir.path).empty());
    EXPECT_EQ(IniValue(ini, "SecurityFileCreated"), "True");
    // One "Default User", level 3, with the default password scrambled by the default seed.
    std::vector<uint8_t> want = {2, 0, 0, 0, ':', 0x33, 0x80, '{', 1, 0, 0, 0, ':', 0xFA, 0x00, '{', 12, 0, 0, 0};
    for (char c : std::string("Default User"))
        want.push_back(static_cast<uint8_t>(c));
    want.insert(want.end(), {7, 0, 0x3F, 0x2A, 0x24, 0xAC, 0xAE, 0xEE, 0x3C, 3, 0, 0, 0, '}', '}'});
    EXPECT_EQ(UserSection(dir.path + "users.sec"), want);

    DeleteFileA((dir.path + "users.sec").c_str());
    auto boxes = StartAndClose(exe, dir.path);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Halcyra");
    EXPECT_EQ(boxes[0].text, "Password file missing or invalid, creating a new one...");
    EXPECT_EQ(UserSection(dir.path + "users.sec"), want);
}

TEST(UserFile, CinemaEditionMakesNoUserFile) {
    ScratchDir dir("users");
    std::string exe = dir.CopyProgram("orvel.exe", "rt450.exe");
    dir.WriteIni();
    ASSERT_TRUE(dir.WriteSystemConfiguration());
    EXPECT_TRUE(StartAndClose(exe, dir.path).empty());
    EXPECT_EQ(GetFileAttributesA((dir.path + "users.sec").c_str()), INVALID_FILE_ATTRIBUTES);
}

}  // namespace

namespace {

TEST(Frame, MaximizedUnlessMaximizeFrameIsFalse) {
    struct {
        const char *ini;
        bool zoomed;
    } cases[] = {{"[Orvel]\r\n", true}, {"[Orvel]\r\nMaximizeFrame=False\r\n", false}};
    for (auto &c : cases) {
        ScratchDir dir("frame");
        std::string exe = dir.CopyProgram("orvel.exe", "orvel.exe");
        dir.WriteFile("rt450.ini", c.ini);
        Process p(exe, "", dir.path);
        ASSERT_TRUE(p.ok());
        HWND frame = p.WaitForWindow("QvFrameWindow", 20000);
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(IsZoomed(frame) != FALSE, c.zoomed) << c.ini;
        PostMessageA(frame, WM_CLOSE, 0, 0);
        EXPECT_EQ(p.Wait(15000), 0u);
    }
}

}  // namespace
