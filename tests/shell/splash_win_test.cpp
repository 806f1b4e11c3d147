// The splash window and the About box: their texts by edition, the logo, and who owns the
// program's boxes while the splash is up.
#include <gtest/gtest.h>
#include <windows.h>

#include "foundation/bitmap.h"
#include "qv/appctx_win.h"
#include "qv/edition.h"
#include "qv/edition_testhooks.h"
#include "qv/profile.h"
#include "resources/splash_ids.h"
#include "shell/app/splash.h"
#include "shell/app/splash_win.h"

namespace {

// Creates the real splash and About windows and reads their texts back through Win32 dialog calls.
// Before a test the fixture keeps the shared logo setting and builds the bitmap cache; afterwards
// it closes the splash, drops the cache and puts setting and edition back. A test sets the edition
// before it creates its window, because the product line it expects follows from it.
std::string ItemText(HWND dialog, int id) {
    char buf[128] = "";
    GetDlgItemTextA(dialog, id, buf, sizeof buf);
    return buf;
}

class SplashTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The default "\x01" marks a key that is absent, so TearDown can delete it again instead
        // of writing an empty value.
        saved_ = ReadSharedIniText("Orvel", "LogoFileName", "\x01");
        CreateBitmapCache();
    }
    void TearDown() override {
        // Also closes a splash left open when an ASSERT ended the test early.
        CloseSplash();
        DeleteBitmapCache();
        if (saved_ == "\x01")
            DeleteSharedIniKey("Orvel", "LogoFileName");
        else
            WriteSharedIniString("Orvel", "LogoFileName", saved_.c_str());
        ResetEditionForTest();
    }
    std::string saved_;
};

TEST_F(SplashTest, ShowsTheTextsAndOwnsTheBoxesUntilItCloses) {
    ResetEditionForTest(EditionFull);
    ShowSplash();
    QvSplashWindow *splash = GetSplashWindow();
    ASSERT_NE(splash, nullptr);
    HWND h = splash->Handle();
    ASSERT_TRUE(IsWindowVisible(h));
    EXPECT_EQ(ItemText(h, IDC_SPLASH_PRODUCT_LINE), "Halcyra");
    EXPECT_EQ(ItemText(h, IDC_SPLASH_RELEASE), "Release 1.0d");
    EXPECT_EQ(ItemText(h, IDC_SPLASH_RIGHTS), GetRightsText());
    EXPECT_EQ(ItemText(h, IDC_SPLASH_BUILD_DATE), "Jan 27 1998  15:29:20");
    EXPECT_TRUE(splash->Logo().Exists());
    EXPECT_EQ(GetMainWindowHandle(), h);
    ShowSplash();  // one at a time
    EXPECT_EQ(GetSplashWindow(), splash);
    CloseSplash();
    EXPECT_EQ(GetSplashWindow(), nullptr);
    // h was copied while the splash was open, so the window can be checked without touching the
    // splash pointer again.
    EXPECT_FALSE(IsWindow(h));
    EXPECT_EQ(GetMainWindowHandle(), nullptr);
}

TEST_F(SplashTest, AboutNamesTheEditionAndAMissingLogoLeavesTheTexts) {
    WriteSharedIniString("Orvel", "LogoFileName", "nosuchlogo.bmp");
    ResetEditionForTest(EditionCinema);
    QvAboutWindow about(nullptr);
    ASSERT_TRUE(about.Create());
    EXPECT_EQ(ItemText(about.Handle(), IDC_SPLASH_PRODUCT_LINE), "Solvantic");
    EXPECT_EQ(ItemText(about.Handle(), IDC_SPLASH_RELEASE), "Release 1.0d");
    EXPECT_NE(GetDlgItem(about.Handle(), IDOK), nullptr);
    EXPECT_FALSE(about.Logo().Exists());
    // Painting the empty logo button draws nothing and does not fail.
    UpdateWindow(about.Handle());
}

}  // namespace
