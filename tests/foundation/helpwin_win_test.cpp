// The help window under Wine: opened at a keyword's topic, the search at an unknown one, typing
// in the search box, links to related topics, one window reused, closed by quit or with its
// owner, and files it cannot read.
#include <gtest/gtest.h>

#include "foundation/helpfile.h"
#include "foundation/helpwin_win.h"
#include "tests/qv/scratch.h"

namespace {

// The buffer starts empty, so a missing control reads as "" and fails the comparison. Text past
// 4095 characters is cut.
std::string ItemText(HWND w, int id) {
    char buf[4096] = "";
    SendMessageA(GetDlgItem(w, id), WM_GETTEXT, sizeof buf, reinterpret_cast<LPARAM>(buf));
    return buf;
}

// Gives -1 (LB_ERR) when no row is selected.
LRESULT Selected(HWND w, int id) { return SendMessageA(GetDlgItem(w, id), LB_GETCURSEL, 0, 0); }

// LB_GETTEXT is not told the buffer's size, so a row must stay under 256 characters. For row -1
// the call fails and the result is "", which lets callers pass Selected() straight in.
std::string ListRow(HWND w, int id, LRESULT row) {
    char buf[256] = "";
    SendMessageA(GetDlgItem(w, id), LB_GETTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(buf));
    return buf;
}

// Handles what is already queued and returns once the queue is empty, where GetMessage would wait
// for more.
void Pump() {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
}

// A click on a list row, as the mouse makes it.
void ClickRow(HWND w, int id, int row) {
    HWND list = GetDlgItem(w, id);
    RECT r;
    SendMessageA(list, LB_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&r));
    // A point a little inside the left edge and halfway down falls within the row, provided the
    // row is scrolled into view.
    LPARAM at = MAKELPARAM(r.left + 4, (r.top + r.bottom) / 2);
    SendMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageA(list, WM_LBUTTONUP, 0, at);
    Pump();
}

void Type(HWND w, int id, const std::string &text) {
    HWND edit = GetDlgItem(w, id);
    // Selecting everything and sending a backspace clears the old text, so each call replaces what
    // was typed before.
    SendMessageA(edit, EM_SETSEL, 0, -1);
    SendMessageA(edit, WM_CHAR, VK_BACK, 0);
    // Going through unsigned char keeps characters from 128 up from being sign-extended in the
    // message parameter.
    for (char c : text)
        SendMessageA(edit, WM_CHAR, static_cast<WPARAM>(static_cast<unsigned char>(c)), 0);
}

HelpTopic Topic(const char *id, const char *title, std::vector<std::string> keywords,
                std::vector<std::string> related) {
    HelpTopic t;
    t.id = id;
    t.title = title;
    t.keywords = std::move(keywords);
    t.related = std::move(related);
    // The text opens with the title, so a test can tell from it which topic is shown.
    t.text = std::string("About ") + title + ".\nSecond line.";
    return t;
}

// Each test gets its own help file and owner window. The topics link to each other by id, while
// the window lists them by title.
class HelpWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        HelpFile f;
        f.title = "Test Help";
        f.topics = {Topic("welcome", "Welcome", {}, {"log-on"}),
                    Topic("log-on", "Log On Dialog", {"password"}, {"users"}),
                    Topic("log-off", "Log Off", {}, {}), Topic("users", "Users", {"accounts"}, {"log-on"}),
                    Topic(kUsingHelpTopic, "Using Help", {}, {})};
        // These are indexes into topics, so the contents rows are Welcome, Users and Using Help.
        f.contents = {0, 3, 4};
        std::string error;
        ASSERT_TRUE(WriteHelpFile(path, f, &error)) << error;
        owner = CreateWindowA("STATIC", "owner", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr, nullptr,
                              nullptr);
        ASSERT_NE(owner, nullptr);
    }
    // Help is closed first, while its owner may still exist. The owner is checked because a test
    // may have destroyed it already.
    void TearDown() override {
        QuitHelp();
        if (IsWindow(owner))
            DestroyWindow(owner);
    }
    // Uses EXPECT because a fatal assertion cannot stand in a function that returns a value;
    // callers check the handle themselves where it matters.
    HWND Open(HelpRequest request, const std::string &keyword = "") {
        std::string error;
        EXPECT_TRUE(OpenHelp(owner, path, request, keyword, &error)) << error;
        Pump();
        return GetHelpWindowHandle();
    }
    ScratchFolder dir{"helpwin"};
    // Built from dir, so it has to be declared after it: members are initialised in order of
    // declaration.
    std::string path = dir.Path("test.hlp");
    HWND owner = nullptr;
};

TEST_F(HelpWindowTest, AKeywordOpensItsTopicWithItsLinks) {
    // The topic has only "password" as a listed keyword, so this shows that a title works as a key
    // too, whatever its case.
    HWND w = Open(HelpRequest::PartialKey, "log on dialog");
    ASSERT_NE(w, nullptr);
    char cls[64] = "";
    GetClassNameA(w, cls, sizeof cls);
    EXPECT_STREQ(cls, "QvHelpWindow");
    EXPECT_TRUE(IsWindowVisible(w));
    EXPECT_EQ(GetWindow(w, GW_OWNER), owner);
    EXPECT_EQ(ItemText(w, kHelpTopicTitle), "Log On Dialog");
    EXPECT_EQ(ItemText(w, kHelpTopicText).rfind("About Log On Dialog.", 0), 0u) << ItemText(w, kHelpTopicText);
    ASSERT_EQ(SendMessageA(GetDlgItem(w, kHelpRelatedList), LB_GETCOUNT, 0, 0), 1);
    EXPECT_EQ(ListRow(w, kHelpRelatedList, 0), "Users");
    ClickRow(w, kHelpRelatedList, 0);
    EXPECT_EQ(ItemText(w, kHelpTopicTitle), "Users");
    // Users is topic 3 but contents row 1, so the selection must be mapped through the contents
    // and not taken from the topic index.
    EXPECT_EQ(Selected(w, kHelpContentsList), 1);  // the contents show where the link led
    ClickRow(w, kHelpContentsList, 0);
    EXPECT_EQ(ItemText(w, kHelpTopicTitle), "Welcome");
}

TEST_F(HelpWindowTest, AnUnknownKeywordOpensTheSearchAtItsTextAndTypingFindsByPartialKey) {
    HWND w = Open(HelpRequest::PartialKey, "Printer Setup");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(ItemText(w, kHelpTopicTitle), "Search");
    EXPECT_EQ(ItemText(w, kHelpSearchEdit), "Printer Setup");
    // No key begins with this text, so no row is selected.
    EXPECT_EQ(Selected(w, kHelpIndexList), -1);
    EXPECT_EQ(GetFocus(), GetDlgItem(w, kHelpSearchEdit));

    // "Log O" begins two keywords: the search stays, at the first of them.
    w = Open(HelpRequest::PartialKey, "Log O");
    EXPECT_EQ(ItemText(w, kHelpTopicTitle), "Search");
    // The index is sorted, which puts "Log Off" before "Log On Dialog".
    EXPECT_EQ(ListRow(w, kHelpIndexList, Selected(w, kHelpIndexList)), "Log Off");

    Type(w, kHelpSearchEdit, "log on");
    EXPECT_EQ(ListRow(w, kHelpIndexList, Selected(w, kHelpIndexList)), "Log On Dialog");
    Type(w, kHelpSearchEdit, "PASS");
    EXPECT_EQ(ListRow(w, kHelpIndexList, Selected(w, kHelpIndexList)), "password");
    // Enter in the search box opens the selected row's topic. "password" is a keyword of Log On
    // Dialog, so the title shown differs from the row.
    SendMessageA(GetDlgItem(w, kHelpSearchEdit), WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_EQ(ItemText(w, kHelpTopicTitle), "Log On Dialog");
    // The arrow keys go to the search box but move the index selection: from "password" to "Log On
    // Dialog", then to "Log Off".
    SendMessageA(GetDlgItem(w, kHelpSearchEdit), WM_KEYDOWN, VK_UP, 0);
    SendMessageA(GetDlgItem(w, kHelpSearchEdit), WM_KEYDOWN, VK_UP, 0);
    SendMessageA(GetDlgItem(w, kHelpDisplayButton), BM_CLICK, 0, 0);
    Pump();
    EXPECT_EQ(ItemText(w, kHelpTopicTitle), "Log Off");  // two rows above "password"
}

TEST_F(HelpWindowTest, OneWindowIsReusedUntilQuitOrItsOwnerCloses) {
    HWND w = Open(HelpRequest::Contents);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(ItemText(w, kHelpTopicTitle), "Welcome");
    // The same handle comes back: a second request changes the topic inside the open window.
    EXPECT_EQ(Open(HelpRequest::UsingHelp), w);
    EXPECT_EQ(ItemText(w, kHelpTopicTitle), "Using Help");
    SendMessageA(GetDlgItem(w, kHelpSearchEdit), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(""));
    SendMessageA(GetDlgItem(w, kHelpUsingHelpButton), BM_CLICK, 0, 0);
    EXPECT_EQ(ItemText(w, kHelpTopicTitle), "Using Help");
    // An empty key selects no topic and opens the search.
    EXPECT_EQ(Open(HelpRequest::PartialKey, ""), w);
    EXPECT_EQ(ItemText(w, kHelpTopicTitle), "Search");

    QuitHelp();
    EXPECT_FALSE(IsWindow(w));
    EXPECT_EQ(GetHelpWindowHandle(), nullptr);

    w = Open(HelpRequest::Contents);
    ASSERT_NE(w, nullptr);
    // Windows destroys owned windows along with their owner, and the stored handle has to be
    // cleared then as well, or the next request would reuse a dead window.
    DestroyWindow(owner);
    EXPECT_FALSE(IsWindow(w));
    EXPECT_EQ(GetHelpWindowHandle(), nullptr);
    // The later requests need a living owner, and TearDown destroys this one.
    owner = CreateWindowA("STATIC", "owner", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
    w = Open(HelpRequest::PartialKey, "accounts");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(ItemText(w, kHelpTopicTitle), "Users");

    // Closed by the user: the next request opens a new one.
    SendMessageA(w, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(w));
    EXPECT_NE(Open(HelpRequest::Contents), nullptr);
}

TEST_F(HelpWindowTest, AFileItCannotReadLeavesTheWindowAsItWas) {
    std::string error;
    EXPECT_FALSE(OpenHelp(owner, dir.Path("none.hlp"), HelpRequest::Contents, "", &error));
    EXPECT_EQ(error, "The help file " + dir.Path("none.hlp") + " is missing.");
    // A first request that fails leaves no empty window behind.
    EXPECT_EQ(GetHelpWindowHandle(), nullptr);

    HWND w = Open(HelpRequest::PartialKey, "Users");
    std::vector<uint8_t> bytes = ReadBytes(path);
    // Cutting the file in half leaves it present but unreadable, which gives a different message
    // from a missing file.
    bytes.resize(bytes.size() / 2);
    WriteBytes(dir.Path("half.hlp"), bytes);
    EXPECT_FALSE(OpenHelp(owner, dir.Path("half.hlp"), HelpRequest::Contents, "", &error));
    EXPECT_NE(error.find("cannot be read"), std::string::npos) << error;
    // The failed request neither closes the window nor changes its topic, so the reader keeps the
    // page from the earlier file.
    EXPECT_EQ(GetHelpWindowHandle(), w);
    EXPECT_EQ(ItemText(w, kHelpTopicTitle), "Users");
}

}  // namespace
