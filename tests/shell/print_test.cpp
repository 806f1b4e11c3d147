// Print geometry: the region with its margin, the header lines, the fit below the header and
// the choices the print dialog starts from and stores.
#include <gtest/gtest.h>

#include <algorithm>

#include "document/view.h"
#include "shell/view/print.h"
#include "tests/document/viewfixture.h"

namespace {

TEST(PrintGeometry, TheRegionIsWidenedByTheMarginAndClampedAtZero) {
    PrintChoices entire;
    EXPECT_EQ(PrintRegion(entire, {400, 300}, {}), (QvRect{0, 0, 418, 318}));
    PrintChoices selected;
    selected.selectedOnly = true;
    EXPECT_EQ(PrintRegion(selected, {400, 300}, {100, 50, 200, 80}), (QvRect{82, 32, 218, 98}));
    // An object at the view's corner: the margin on that side is smaller.
    EXPECT_EQ(PrintRegion(selected, {400, 300}, {5, 0, 60, 40}), (QvRect{0, 0, 78, 58}));
}

// Selecting needs a view shell.
struct RecordingShellInstalled {
    RecordingShellInstalled() : previous(GetViewShell()) { SetViewShell(&shell); }
    ~RecordingShellInstalled() { SetViewShell(previous); }
    RecordingShell shell;
    QvViewShell *previous;
};

TEST(PrintGeometry, TheEntireWindowIsTheViewsScrollExtentAndASelectionItsBounds) {
    RecordingShellInstalled installed;
    // Objects reach to (300, 200); a prepared view's window may be larger or smaller.
    const struct {
        int32_t sizeMode;
        QvPoint windowSize;
        QvRect entire;
    } cases[] = {
        {QvView::SizeSizeable, {640, 480}, {0, 0, 318, 218}},  // the objects' extent
        {QvView::SizeFixed, {640, 480}, {0, 0, 658, 498}},     // prepared: the window's size
        {QvView::SizeFixed, {120, 90}, {0, 0, 138, 108}},      // prepared smaller than the objects
    };
    for (const auto &c : cases) {
        QvView view;
        view.AppendObject(std::make_unique<BoxObject>("a", QvRect{40, 30, 300, 200}));
        auto b = std::make_unique<BoxObject>("b", QvRect{100, 50, 200, 80});
        QvObject *selected = b.get();
        view.AppendObject(std::move(b));
        view.SetWindowSize(c.windowSize.x, c.windowSize.y);
        view.SetSizeMode(c.sizeMode);
        PrintChoices entire;
        EXPECT_EQ(PrintRegionOf(entire, view), c.entire) << c.sizeMode << " " << c.windowSize.x;
        view.Select(selected);
        PrintChoices selection;
        selection.selectedOnly = true;
        EXPECT_EQ(PrintRegionOf(selection, view), (QvRect{82, 32, 218, 98}));
    }
}

TEST(PrintGeometry, TheRegionFitsThePageBelowTheHeaderKeepingItsProportions) {
    // A page of 2400 x 3200 device pixels with two header lines of 50.
    const struct {
        QvRect region;
        QvRect picture;
    } cases[] = {
        {{0, 0, 4800, 600}, {0, 100, 2400, 400}},    // very wide: scaled down to the page width
        {{10, 10, 70, 40}, {0, 100, 2400, 1300}},    // small: enlarged to the page width
        {{0, 0, 100, 400}, {0, 100, 775, 3200}},     // tall: enlarged to the page height
    };
    for (const auto &c : cases) {
        PrintMapping m = MapPrintRegion(c.region, 2400, 3200, 100);
        EXPECT_EQ(m.windowOrigin, (QvPoint{c.region.left, c.region.top}));
        EXPECT_EQ(m.viewportOrigin, (QvPoint{0, 100}));
        EXPECT_EQ(m.viewportExtent, (QvPoint{2400, 3100}));
        EXPECT_EQ(PrintedPicture(m), c.picture);
    }
}

// One unit per character: a file line too wide keeps one line, its middle folders giving way to
// "...", the ones nearest the name kept longest; the name stays whole even where nothing fits.
TEST(PrintHeader, ALongPathIsShortenedInTheMiddleAndTheNameStaysWhole) {
    auto chars = [](const std::string &t) { return static_cast<int32_t>(t.size()); };
    const std::string line = "File: C:\\Shows\\Autumn tour\\Hall B\\mixer.qvw";
    const struct {
        int32_t width;
        std::string shown;
    } cases[] = {
        {200, line},
        {static_cast<int32_t>(line.size()), line},
        {40, "File: C:\\Shows\\...\\Hall B\\mixer.qvw"},
        {30, "File: C:\\...\\Hall B\\mixer.qvw"},
        {22, "File: C:\\...\\mixer.qvw"},
        {21, "File: ...\\mixer.qvw"},
        {5, "File: ...\\mixer.qvw"},
    };
    for (const auto &k : cases) {
        const std::string shown = FitFileLine(line, k.width, chars);
        EXPECT_EQ(shown, k.shown) << k.width;
        EXPECT_LE(chars(shown), std::max<int32_t>(k.width, chars("File: ...\\mixer.qvw"))) << k.width;
    }
    EXPECT_EQ(FitFileLine("File: /home/u/views/deep/mixer.qvw", 25, chars), "File: /.../deep/mixer.qvw");
    // A name alone, and lines that are not the file line, come back whole.
    for (const std::string kept : {"File: mixer.qvw", "Block Title: C:\\a\\b\\c"})
        EXPECT_EQ(FitFileLine(kept, 3, chars), kept);
    EXPECT_EQ(PrintHeaderMargin(300, 50), 100);
    EXPECT_EQ(PrintHeaderMargin(300, 200), 0);  // the printable area is already farther in
}

TEST(PrintHeader, FileLineAlwaysAndTheTitleOnlyWhenItDiffers) {
    EXPECT_EQ(PrintHeaderLines("C:\\V\\A.QVW", "C:\\V\\A.QVW"), std::vector<std::string>{"File: C:\\V\\A.QVW"});
    EXPECT_EQ(PrintHeaderLines("C:\\V\\A.QVW", "Mixer"),
              (std::vector<std::string>{"File: C:\\V\\A.QVW", "Block Title: Mixer"}));
    std::string longCaption(300, 'c');
    EXPECT_EQ(PrintHeaderLines("f", longCaption)[1], "Block Title: " + std::string(255, 'c'));
    EXPECT_EQ(PrintFailureText("the StartDoc function returned an error."),
              "Printing failed because the StartDoc function returned an error.");
}

TEST(PrintChoicesTest, EveryPrintStartsWhiteAndEntireAndTheHookStoresTheRadios) {
    PrintChoices &c = GetPrintChoices();
    c.whiteBackground = false;
    c.selectedOnly = true;
    ResetPrintChoices({});  // nothing selected
    EXPECT_TRUE(c.whiteBackground);
    EXPECT_FALSE(c.selectedOnly);
    EXPECT_FALSE(c.selectionExists);
    PrintHookSetup s = PrintHookInit(c);
    EXPECT_EQ(s.backgroundRadio, 101);
    EXPECT_EQ(s.regionRadio, 106);
    EXPECT_TRUE(s.disableSelected);

    ResetPrintChoices({-20, 0, 0, 10});  // wholly left of 0 counts as no selection
    EXPECT_FALSE(c.selectionExists);
    ResetPrintChoices({10, 10, 20, 20});
    EXPECT_TRUE(c.selectionExists);
    PrintHookOk(c, false, false);
    EXPECT_FALSE(c.whiteBackground);
    EXPECT_TRUE(c.selectedOnly);
    s = PrintHookInit(c);
    EXPECT_EQ(s.backgroundRadio, 102);
    EXPECT_EQ(s.regionRadio, 107);
    EXPECT_FALSE(s.disableSelected);
}

}  // namespace
