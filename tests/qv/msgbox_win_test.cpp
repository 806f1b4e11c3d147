/*
 * Shows real message boxes and checks their title, text, returned button and owner. A BoxAnswerer
 * has to exist before the box is shown, since the call blocks until a button is pressed;
 * afterwards Seen() gives what was shown. Owners are hidden windows from MakeOwner, which the
 * tests destroy themselves.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include "qv/appctx_win.h"
#include "qv/edition.h"
#include "qv/edition_testhooks.h"
#include "qv/msgbox_win.h"
#include "tests/support/boxwatch_win.h"

namespace {

HWND MakeOwner(const char *caption) {
    return CreateWindowA("STATIC", caption, WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr,
                         GetModuleHandleA(nullptr), nullptr);
}

}  // namespace

TEST(MessageBoxes, TitleFollowsTheOwner) {
    // Without an owner the title is the product-line name, which depends on the edition, so the
    // edition is fixed first.
    ResetEditionForTest(EditionFull);
    HWND named = MakeOwner("Frame Caption");
    HWND blank = MakeOwner("");
    struct {
        HWND owner;
        const char *title;
    } cases[] = {{nullptr, "Halcyra"}, {named, "Frame Caption"}, {blank, "Weird Scene"}};
    for (auto &c : cases) {
        BoxAnswerer answer(IDOK);
        EXPECT_EQ(ShowTextBox("hello", c.owner, MB_OK), IDOK);
        auto seen = answer.Seen();
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].title, c.title);
        EXPECT_EQ(seen[0].text, "hello");
    }
    DestroyWindow(named);
    DestroyWindow(blank);
    ResetEditionForTest();
}

TEST(MessageBoxes, ErrorBoxShowsTheCodeTextAndReturnsTheButton) {
    BoxAnswerer answer(IDCANCEL);
    EXPECT_EQ(ShowErrorBox(16, nullptr, MB_OKCANCEL), IDCANCEL);
    auto seen = answer.Seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].text, "SoundEngine not responding");
}

TEST(MessageBoxes, OwnerDefaultsToTheMainWindow) {
    HWND main = MakeOwner("Main");
    SetMainWindowHandle(main);
    EXPECT_EQ(GetOwnerWindow(nullptr), main);
    HWND other = MakeOwner("Other");
    EXPECT_EQ(GetOwnerWindow(other), other);
    // Cleared before the window goes, or later tests would inherit a dead handle as their default
    // owner.
    SetMainWindowHandle(nullptr);
    DestroyWindow(main);
    DestroyWindow(other);
}
