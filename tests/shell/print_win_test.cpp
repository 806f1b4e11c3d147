// The print job drawn into memory: the header lines at the top and the view's region below
// them; a job the device refuses reports that it failed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/view.h"
#include "foundation/shellhooks.h"
#include "shell/view/print_win.h"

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

TEST_F(PrintIntoMemory, ADeviceThatRefusesTheJobSaysThatPrintingFailed) {
    static std::vector<std::string> boxes;
    boxes.clear();
    SetMessageBoxHandler([](void *, const char *text, const char *title, unsigned) {
        boxes.push_back(std::string(title) + ": " + text);
        return 1;
    });
    QvView view;
    // A memory context is no printer: the document cannot start.
    EXPECT_FALSE(PrintOnPrinter(nullptr, CreateCompatibleDC(nullptr), view, "C:\\VIEWS\\MIX.QVW", "Mix"));
    SetMessageBoxHandler(nullptr);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Print Error: Printing failed because the StartDoc function returned an error.");
}

}  // namespace
