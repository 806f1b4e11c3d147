// The compile progress in the real status box.
#include <windows.h>

#include <gtest/gtest.h>

#include "engine/compinfo_win.h"

TEST(CompileInfoBoxWin, WritesTheStatusBoxLines) {
    CompileInfoBox info(nullptr, nullptr, "Compiling Configuration", nullptr);
    HWND box = static_cast<HWND>(info.GetWindowHandle());
    // The calls below need a real window, so the test stops here if none was created.
    ASSERT_NE(box, nullptr);
    // Starting empty, the buffer fails the comparison if no caption can be read.
    char caption[64] = "";
    GetWindowTextA(box, caption, sizeof caption);
    EXPECT_STREQ(caption, "Compiling Configuration");
    info.SetStepText("Compiling...");
    info.SetNoteText("One orphan control detected.");
    std::string text;
    EXPECT_TRUE(info.GetItemText(0, text));
    EXPECT_EQ(text, "Compiling...");
    EXPECT_TRUE(info.GetItemText(14, text));
    EXPECT_EQ(text, "One orphan control detected.");
    EXPECT_FALSE(info.GetItemText(5, text));
    EXPECT_EQ(info.GetItemCount(), 16);
    EXPECT_EQ(info.GetEngineItemCount(), 14);
    EXPECT_FALSE(info.IsCanceled());
}
