// The compile's progress interface: the silent base, the line mapping of the status box, the
// elapsed-time line and the cancel answer.
#include <gtest/gtest.h>

#include <map>

#include "engine/compinfo.h"

namespace {

// A status box kept in a map. A line that was never written and a line holding an empty text both
// read back as false.
class FakeLines : public CompileStatusLines {
public:
    void SetItemText(int line, const std::string &text) override { lines[line] = text; }
    bool GetItemText(int line, std::string &text) override {
        text = lines.count(line) ? lines[line] : "";
        return !text.empty();
    }
    int GetItemCount() override { return 16; }
    // The press is cleared as it is read, so one press gives one true. Each call is counted,
    // pressed or not.
    bool CancelPressed() override {
        ++pumps;
        bool was = cancel;
        cancel = false;
        return was;
    }
    void WaitForOk() override { ++waits; }
    void *GetWindowHandle() override { return this; }
    std::map<int, std::string> lines;
    bool cancel = false;
    int pumps = 0, waits = 0;
};

}  // namespace

TEST(CompileProgress, TheBaseIsASilentSinkThatNeverCancels) {
    CompileInfo info(nullptr, nullptr);
    info.SetStepText("Compiling...");
    info.SetItemText(3, "x");
    std::string text = "unchanged";
    EXPECT_FALSE(info.GetItemText(3, text));
    EXPECT_FALSE(info.IsCanceled());
    EXPECT_EQ(info.GetItemCount(), 0);
    EXPECT_EQ(info.GetEngineItemCount(), 0);
    EXPECT_EQ(info.GetWindowHandle(), nullptr);
    EXPECT_EQ(info.locked, 0);
    EXPECT_EQ(info.allMute, 0);
}

TEST(CompileProgress, LinesMapOntoTheBoxAndTheElapsedTimeShowsOncePerSecond) {
    FakeLines box;
    // Only 4096 ms remain before the counter passes zero, so the 125 seconds below come out right
    // only if the difference is taken in unsigned arithmetic.
    uint32_t now = 0xFFFFF000u;  // the tick count wraps during the compile
    CompileInfoLines info(nullptr, nullptr, box, [&] { return now; });
    info.SetStepText("step");
    info.SetDetailText("detail");
    info.SetNoteText("note");
    info.SetLastItemText("last");
    EXPECT_EQ(box.lines[0], "step");
    EXPECT_EQ(box.lines[1], "detail");
    EXPECT_EQ(box.lines[14], "note");
    EXPECT_EQ(box.lines[15], "last");
    EXPECT_EQ(info.GetEngineItemCount(), 14);
    EXPECT_EQ(info.GetItemCount(), 16);
    std::string text;
    EXPECT_TRUE(info.GetItemText(1, text));
    EXPECT_EQ(text, "detail");
    EXPECT_FALSE(info.GetItemText(7, text));

    // The line still holds "last"; removing it makes any new write visible.
    box.lines.erase(15);
    now += 999;
    EXPECT_FALSE(info.IsCanceled());
    EXPECT_EQ(box.lines.count(15), 0u) << "under a second: no elapsed line";
    // This brings the total to exactly 125000 ms, which is 2 min 5 sec.
    now += 125 * 1000 - 999;
    EXPECT_FALSE(info.IsCanceled());
    EXPECT_EQ(box.lines[15], "Elapsed time: 2 min 5 sec");
    now += 500;
    box.lines[15] = "";
    info.IsCanceled();
    EXPECT_EQ(box.lines[15], "") << "half a second after the last report";
    // The two halves add up to a full second since the last report, at 126000 ms.
    now += 500;
    info.IsCanceled();
    EXPECT_EQ(box.lines[15], "Elapsed time: 2 min 6 sec");
}

TEST(CompileProgress, EachCancelPressIsAnsweredOnce) {
    FakeLines box;
    // The clock stands still, so no elapsed line comes into play.
    CompileInfoLines info(nullptr, nullptr, box, [] { return 0u; });
    box.cancel = true;
    EXPECT_TRUE(info.IsCanceled());
    EXPECT_FALSE(info.IsCanceled());
    EXPECT_EQ(box.pumps, 2);
    info.WaitForOk();
    EXPECT_EQ(box.waits, 1);
    EXPECT_EQ(info.GetWindowHandle(), &box);
}
