// The print job drawn into memory: the header lines at the top and the view's region below
// them; a job the device refuses reports that it failed, one the user cancels says nothing.
// On the run's PDF printer: a cancelled job leaves nothing behind.
#include <gtest/gtest.h>
#include <windows.h>
#include <commdlg.h>

#include <algorithm>
#include <string>
#include <vector>

#include "document/view.h"
#include "foundation/shellhooks.h"
#include "shell/view/print_win.h"
#include "tests/document/viewfixture.h"
#include "tests/support/pdfprinter_win.h"

namespace {

class PrintIntoMemory : public ::testing::Test {
protected:
    void SetUp() override {
        BITMAPINFO bi{};
        bi.bmiHeader.biSize = sizeof bi.bmiHeader;
        bi.bmiHeader.biWidth = kW;
        bi.bmiHeader.biHeight = -kH;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        dc = CreateCompatibleDC(nullptr);
        bitmap = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, reinterpret_cast<void **>(&bits), nullptr, 0);
        old = SelectObject(dc, bitmap);
        RECT all{0, 0, kW, kH};
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        TEXTMETRICA tm{};
        GetTextMetricsA(dc, &tm);
        line = tm.tmHeight;
    }
    void TearDown() override {
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    uint32_t Pixel(int x, int y) {
        GdiFlush();
        return bits[y * kW + x] & 0xFFFFFF;
    }
    // Pixels of the band of header line n that are neither white nor `background`.
    int InkInLine(int n, uint32_t background) {
        int ink = 0;
        for (int y = n * line; y < (n + 1) * line; ++y)
            for (int x = 0; x < kW / 2; ++x) {
                uint32_t p = Pixel(x, y);
                if (p != 0xFFFFFF && p != background)
                    ++ink;
            }
        return ink;
    }
    static constexpr int kW = 600, kH = 400;
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ old = nullptr;
    uint32_t *bits = nullptr;
    int line = 0;
};

// The view's own grey background, as the DIB stores it (blue in the low byte).
constexpr uint32_t kGrey = 0xBFBFBF;

TEST_F(PrintIntoMemory, OneHeaderLineWhenTheCaptionIsTheFileName) {
    QvView view;
    view.SetBackgroundColor(0x02BFBFBF);
    auto header = PrintHeaderLines("C:\\VIEWS\\MIX.QVW", "C:\\VIEWS\\MIX.QVW");
    EXPECT_EQ(PrintPage(dc, kW, kH, view, header, {0, 0, 300, 200}, false), line);
    EXPECT_GT(InkInLine(0, kGrey), 20);
    EXPECT_EQ(Pixel(kW / 4, line + line / 2), kGrey);  // the picture starts below the one line
    EXPECT_EQ(Pixel(kW / 2, kH / 2), kGrey);
}

TEST_F(PrintIntoMemory, ABlockTitleLineWhenTheCaptionDiffersAndAWhiteBackground) {
    QvView view;
    view.SetBackgroundColor(0x02BFBFBF);
    auto header = PrintHeaderLines("C:\\VIEWS\\MIX.QVW", "Mixer Block");
    EXPECT_EQ(PrintPage(dc, kW, kH, view, header, {0, 0, 300, 200}, true), 2 * line);
    EXPECT_GT(InkInLine(0, kGrey), 20);
    EXPECT_GT(InkInLine(1, kGrey), 20);
    EXPECT_EQ(Pixel(kW / 2, kH / 2), 0xFFFFFFu);
}

// Selecting needs a view shell.
struct RecordingShellInstalled {
    RecordingShellInstalled() : previous(GetViewShell()) { SetViewShell(&shell); }
    ~RecordingShellInstalled() { SetViewShell(previous); }
    RecordingShell shell;
    QvViewShell *previous;
};

TEST_F(PrintIntoMemory, SelectedObjectsPaintBelowTheHeaderOnly) {
    RecordingShellInstalled installed;
    // The tall box reaches into the region of the selected one and is painted whole, from
    // above the region's top.
    QvView view;
    auto tall = std::make_unique<BoxObject>("tall", QvRect{0, 0, 300, 300});
    tall->colour = PaletteRgb(255, 0, 0);
    view.AppendObject(std::move(tall));
    auto small = std::make_unique<BoxObject>("small", QvRect{100, 150, 160, 170});
    QvObject *selected = small.get();
    view.AppendObject(std::move(small));
    view.Select(selected);
    PrintChoices choices;
    choices.selectedOnly = true;
    auto header = PrintHeaderLines("C:\\VIEWS\\MIX.QVW", "Mixer Block");
    int32_t top = PrintPage(dc, kW, kH, view, header, PrintRegionOf(choices, view), true);
    ASSERT_EQ(top, 2 * line);
    const uint32_t red = 0xFF0000;
    int redAbove = 0, redBelow = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            if (Pixel(x, y) == red)
                ++(y < top ? redAbove : redBelow);
    EXPECT_EQ(redAbove, 0);
    EXPECT_GT(redBelow, 1000);
    EXPECT_GT(InkInLine(0, red), 20);
    EXPECT_GT(InkInLine(1, red), 20);
}

// The print's message boxes, by title and text; the user may cancel the job's wait.
class PrintBoxes {
public:
    PrintBoxes() {
        SetPrivilegeTest([](uint32_t) { return true; });
        seen().clear();
        SetMessageBoxHandler([](void *, const char *text, const char *title, unsigned) {
            seen().push_back(std::string(title) + ": " + text);
            return 1;
        });
    }
    ~PrintBoxes() {
        SetMessageBoxHandler(nullptr);
        SetPrivilegeTest(nullptr);
    }
    static std::vector<std::string> &seen() {
        static std::vector<std::string> boxes;
        return boxes;
    }
};

void PressCancel() {
    HWND wait = FindWindowA(nullptr, "Please Wait");
    ASSERT_NE(wait, nullptr);
    PostMessageA(wait, WM_COMMAND, IDCANCEL, 0);
}

// Presses Cancel in the "Please Wait" window as soon as it opens, as a quick user would.
class CancelWhenTheWaitOpens {
public:
    CancelWhenTheWaitOpens() { hook_ = SetWindowsHookExA(WH_CBT, Hook, nullptr, GetCurrentThreadId()); }
    ~CancelWhenTheWaitOpens() { UnhookWindowsHookEx(hook_); }

private:
    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam) {
        if (code == HCBT_ACTIVATE) {
            char title[64] = "";
            GetWindowTextA(reinterpret_cast<HWND>(wParam), title, sizeof title);
            if (lstrcmpA(title, "Please Wait") == 0)
                PostMessageA(reinterpret_cast<HWND>(wParam), WM_COMMAND, IDCANCEL, 0);
        }
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }
    HHOOK hook_;
};

TEST_F(PrintIntoMemory, ADeviceThatRefusesTheJobSaysThatPrintingFailed) {
    PrintBoxes boxes;
    QvView view;
    // A memory context is no printer: the document cannot start.
    EXPECT_FALSE(PrintOnPrinter(nullptr, CreateCompatibleDC(nullptr), view, "C:\\VIEWS\\MIX.QVW", "Mix"));
    ASSERT_EQ(boxes.seen().size(), 1u);
    EXPECT_EQ(boxes.seen()[0], "Print Error: Printing failed because the StartDoc function returned an error.");
}

TEST_F(PrintIntoMemory, CancelInPleaseWaitEndsTheJobWithoutABox) {
    PrintBoxes boxes;
    CancelWhenTheWaitOpens cancel;
    QvView view;
    // The abort procedure answers first, so the document never starts.
    EXPECT_FALSE(PrintOnPrinter(nullptr, CreateCompatibleDC(nullptr), view, "C:\\VIEWS\\MIX.QVW", "Mix"));
    EXPECT_TRUE(boxes.seen().empty()) << boxes.seen()[0];
    EXPECT_EQ(FindWindowA(nullptr, "Please Wait"), nullptr);
}

// A box that presses Cancel in "Please Wait" while the page is drawn.
class CancellingBox : public BoxObject {
public:
    using BoxObject::BoxObject;
    void Paint(const PaintInfo &info) override {
        PressCancel();
        BoxObject::Paint(info);
    }
};

HDC DefaultPrinterContext() {
    PRINTDLGA pd{};
    pd.lStructSize = sizeof pd;
    pd.Flags = PD_RETURNDEFAULT | PD_RETURNDC;
    PrintDlgA(&pd);
    if (pd.hDevMode)
        GlobalFree(pd.hDevMode);
    if (pd.hDevNames)
        GlobalFree(pd.hDevNames);
    return pd.hDC;
}

TEST(PrintOnThePdfPrinter, ACancelWhileThePageIsDrawnLeavesNoJob) {
    std::string folder = PdfFolder();
    if (folder.empty())
        GTEST_SKIP() << kNoPdfPrinter;
    PrintBoxes boxes;
    // The documents' names mark this program's pages.
    std::string mark = "print-win-" + std::to_string(GetCurrentProcessId());
    std::string cancelled = "C:\\" + mark + "-cancelled.qvw", printed = "C:\\" + mark + "-printed.qvw";
    auto before = PdfFiles(folder, mark);
    {
        QvView view;
        view.AppendObject(std::make_unique<CancellingBox>("c", QvRect{10, 10, 50, 50}));
        HDC printer = DefaultPrinterContext();
        ASSERT_NE(printer, nullptr);
        EXPECT_FALSE(PrintOnPrinter(nullptr, printer, view, cancelled, cancelled));
    }
    EXPECT_TRUE(boxes.seen().empty()) << boxes.seen()[0];
    // The printer takes jobs in turn: when the next one is out, a cancelled one would be too.
    QvView view;
    view.AppendObject(std::make_unique<BoxObject>("b", QvRect{10, 10, 50, 50}));
    HDC printer = DefaultPrinterContext();
    ASSERT_NE(printer, nullptr);
    EXPECT_TRUE(PrintOnPrinter(nullptr, printer, view, printed, printed));
    std::string pdf = WaitForNewPdf(folder, mark, before);
    ASSERT_FALSE(pdf.empty());
    EXPECT_EQ(PdfFiles(folder, mark).size(), before.size() + 1);
    std::string text = PdfText(folder, pdf);
    EXPECT_NE(text.find("File: " + printed), std::string::npos) << text;
}

// A view of a deep folder printed on the PDF printer: its header starts inside the page's margin
// and keeps to one line, the path shortened in the middle and the file's name whole.
TEST(PrintOnThePdfPrinter, TheHeaderIsOneLineInsideTheMarginWithTheLongPathShortened) {
    std::string folder = PdfFolder();
    if (folder.empty())
        GTEST_SKIP() << kNoPdfPrinter;
    PrintBoxes boxes;
    std::string mark = "print-head-" + std::to_string(GetCurrentProcessId());
    std::string path = "C:\\" + mark;
    for (const char *dir : {"Shows and tours of the autumn season", "Northern provinces, second leg",
                            "Concert hall B with the balcony", "Front of house desk", "Saturday evening"})
        path += std::string("\\") + dir;
    path += "\\mixer-front-of-house.qvw";
    auto before = PdfFiles(folder, mark);
    QvView view;
    view.AppendObject(std::make_unique<BoxObject>("b", QvRect{10, 10, 50, 50}));
    HDC printer = DefaultPrinterContext();
    ASSERT_NE(printer, nullptr);
    ASSERT_TRUE(PrintOnPrinter(nullptr, printer, view, path, path));
    std::string pdf = WaitForNewPdf(folder, mark, before);
    ASSERT_FALSE(pdf.empty());
    const PdfPage page = PdfWords(folder, pdf);
    ASSERT_FALSE(page.words.empty());
    ASSERT_EQ(page.words.front().text, "File:");
    const PdfWord &first = page.words.front();
    // Half an inch is 36 points; a little less where the font's side bearing sits in the box.
    EXPECT_GE(first.xMin, 34.0);
    EXPECT_GE(first.yMin, 30.0);
    // The header's words: those on the first word's line, up to the file's name.
    std::string header;
    double right = 0;
    bool sawName = false;
    for (const PdfWord &w : page.words) {
        if (w.yMin > first.yMax)
            break;
        header += (header.empty() ? "" : " ") + w.text;
        right = std::max(right, w.xMax);
        sawName = sawName || w.text.find("mixer-front-of-house.qvw") != std::string::npos;
    }
    EXPECT_TRUE(sawName) << "the name is not on the header's line: " << header;
    EXPECT_EQ(header.find("File: C:\\"), 0u) << header;
    EXPECT_NE(header.find("...\\"), std::string::npos) << header;
    EXPECT_EQ(header.find("Northern"), std::string::npos) << header;
    EXPECT_LE(right, page.width - 34.0) << header;
    // Nothing of the path on the lines below.
    for (const PdfWord &w : page.words)
        if (w.yMin > first.yMax)
            EXPECT_EQ(w.text.find("qvw"), std::string::npos) << w.text;
}

}  // namespace
