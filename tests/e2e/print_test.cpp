// Printing a view as a user does, on the run's PDF printer: Print through its own dialog and
// OK writes one page whose text holds the header line and the objects' labels; "Selected
// Objects" prints only the selection; Cancel in "Please Wait" leaves no job and no box;
// Printer Setup opens on the printer and prints nothing, nor does a cancelled print dialog.
#include <gtest/gtest.h>
#include <windows.h>
#include <dlgs.h>

#include <atomic>
#include <thread>

#include "resources/view_ids.h"
#include "tests/e2e/e2e_win.h"
#include "tests/support/dialogdriver_win.h"
#include "tests/support/pdfprinter_win.h"
#include "tests/support/topwindows_win.h"

namespace {

enum { kCmPrint = 110, kCmPrinterSetup = 111, kCmEditMode = 602 };

// A visible dialog of the process with the caption (any when null), or null.
HWND DialogOf(DWORD pid, const char *caption) { return TopWindowOf(pid, "#32770", caption); }

HWND WaitForDialogOf(DWORD pid, const char *caption, int ms = 20000) {
    return WaitForTopWindow(pid, "#32770", caption, ms);
}

bool Has(const std::string &text, const char *word) { return text.find(word) != std::string::npos; }

// Whether the page's header line names the file: the whole path, or the path shortened in its
// middle to "...\\" with the file's name whole, on the one line.
testing::AssertionResult HeaderNames(const std::string &text, const std::string &path) {
    const size_t at = text.find("File: ");
    if (at == std::string::npos)
        return testing::AssertionFailure() << "no header line in " << text;
    const size_t end = text.find('\n', at);
    const std::string shown = text.substr(at + 6, end == std::string::npos ? std::string::npos : end - at - 6);
    if (shown == path)
        return testing::AssertionSuccess();
    const size_t dots = shown.find("...\\");
    const std::string name = path.substr(path.find_last_of('\\') + 1);
    if (dots != std::string::npos) {
        const std::string head = shown.substr(0, dots), tail = shown.substr(dots + 4);
        if (path.compare(0, head.size(), head) == 0 && tail.size() >= name.size() && tail.size() < path.size() &&
            path.compare(path.size() - tail.size(), tail.size(), tail) == 0 &&
            tail.compare(tail.size() - name.size(), name.size(), name) == 0)
            return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << "the header shows \"" << shown << "\" for " << path;
}

// The console with a sample open, ready, and its view window.
class PrintFromTheView : public ::testing::Test {
protected:
    void SetUp() override {
        folder = PdfFolder();
        if (folder.empty())
            GTEST_SKIP() << kNoPdfPrinter;
    }
    void Start(const char *sample = "mixer.qvw") {
        exe = dir.CopyProgram("orvel.exe", "orvel.exe");
        dir.WriteIni("MaximizeFrame=False\r\nFramePosition=20 10 900 700\r\n");
        ASSERT_TRUE(dir.WriteSamples());
        process = std::make_unique<Process>(exe, dir.path + sample, dir.path);
        ASSERT_TRUE(WaitUntilReady(*process, &frame, &view));
        // The document is the view's file: its folder's name, and the "_" that stands for the
        // backslash after it, mark this test's pages.
        mark = dir.path.substr(0, dir.path.size() - 1);
        mark = mark.substr(mark.find_last_of('\\') + 1) + "_";
    }
    void TearDown() override {
        if (!process)
            return;
        if (HWND box = DialogOf(process->pid(), nullptr))
            ADD_FAILURE() << "a dialog was left open: " << WindowText(box);
        PostMessageA(frame, WM_CLOSE, 0, 0);
        EXPECT_EQ(process->Wait(20000), 0u);
    }
    // The menu choice, posted to the frame, which hands it to the active view window.
    void Choose(int command) { PostMessageA(frame, WM_COMMAND, command, 0); }
    // Print through the dialog with the region radio; the text of the page it printed.
    std::string PrintPage(int region) {
        auto before = PdfFiles(folder, mark);
        Choose(kCmPrint);
        HWND dialog = WaitForDialogOf(process->pid(), "Print");
        if (!dialog)
            return "(no Print dialog)";
        if (region == IDC_PRINT_SELECTED) {
            ClickControl(dialog, IDC_PRINT_SELECTED);
            WaitUntil([&] { return ButtonChecked(dialog, IDC_PRINT_SELECTED); }, 5000);
        }
        ClickButton(dialog, IDOK);
        std::string pdf = WaitForNewPdf(folder, mark, before);
        return pdf.empty() ? "(no PDF)" : PdfText(folder, pdf);
    }
    // True when no box came for `ms`.
    bool NoBoxFor(int ms) { return !WaitUntil([&] { return DialogOf(process->pid(), nullptr) != nullptr; }, ms); }

    ScratchDir dir{"print"};
    std::string folder, exe, mark;
    std::unique_ptr<Process> process;
    HWND frame = nullptr, view = nullptr;
};

TEST_F(PrintFromTheView, TheEntireWindowPrintsTheHeaderAndEveryLabel) {
    ASSERT_NO_FATAL_FAILURE(Start());
    auto before = PdfFiles(folder, mark);
    Choose(kCmPrint);
    HWND dialog = WaitForDialogOf(process->pid(), "Print");
    ASSERT_NE(dialog, nullptr);
    // The printer it prints on is named: the run's default printer.
    EXPECT_EQ(ControlText(dialog, stc1), "System Default (PDF)");
    // Nothing is selected: white, the entire window, and no choice of the selection.
    EXPECT_TRUE(ButtonChecked(dialog, IDC_PRINT_WHITE));
    EXPECT_TRUE(ButtonChecked(dialog, IDC_PRINT_ENTIRE));
    EXPECT_FALSE(ControlEnabled(dialog, IDC_PRINT_SELECTED));
    // Only the controls the dialog offers show: none of the hidden copies field's helpers.
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        char cls[64] = "";
        GetClassNameA(c, cls, sizeof cls);
        if (IsWindowVisible(c))
            EXPECT_STRCASENE(cls, "msctls_updown32") << "control " << GetDlgCtrlID(c);
    }
    ClickButton(dialog, IDOK);
    std::string pdf = WaitForNewPdf(folder, mark, before);
    ASSERT_FALSE(pdf.empty());
    std::string text = PdfText(folder, pdf);
    EXPECT_TRUE(HeaderNames(text, dir.path + "mixer.qvw")) << text;
    for (const char *label : {"Mixer", "Input", "EQ", "Mix", "Output", "Meter", "Left", "Right"})
        EXPECT_TRUE(Has(text, label)) << label << " in " << text;
    EXPECT_TRUE(NoBoxFor(1000));
    EXPECT_EQ(PdfFiles(folder, mark).size(), before.size() + 1);
}

TEST_F(PrintFromTheView, SelectedObjectsPrintOnlyTheSelection) {
    ASSERT_NO_FATAL_FAILURE(Start());
    // Edit mode, and a click inside the block "Input", clear of its pins and with nothing
    // under or beside it near enough to reach into its region (view units are pixels at 100 %;
    // the block stands at 24,40 and is 72 wide).
    Choose(kCmEditMode);
    PostMessageA(view, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(24 + 30, 40 + 30));
    PostMessageA(view, WM_LBUTTONUP, 0, MAKELPARAM(24 + 30, 40 + 30));
    std::string text = PrintPage(IDC_PRINT_SELECTED);
    EXPECT_TRUE(HeaderNames(text, dir.path + "mixer.qvw")) << text;
    EXPECT_TRUE(Has(text, "Input")) << text;
    for (const char *label : {"Output", "EQ", "Left", "Right", "Meter"})
        EXPECT_FALSE(Has(text, label)) << label << " in " << text;
    EXPECT_TRUE(NoBoxFor(1000));
}

TEST_F(PrintFromTheView, CancelInPleaseWaitLeavesNoJobAndNoBox) {
    ASSERT_NO_FATAL_FAILURE(Start());
    auto before = PdfFiles(folder, mark);
    // Cancel as soon as "Please Wait" shows.
    std::atomic<bool> stop{false}, pressed{false};
    std::thread canceller([&] {
        while (!stop && !pressed) {
            if (HWND wait = DialogOf(process->pid(), "Please Wait")) {
                PostMessageA(wait, WM_COMMAND, IDCANCEL, 0);
                pressed = true;
            }
            Sleep(1);  // looks as fast as it can: the box may show only a moment
        }
    });
    Choose(kCmPrint);
    HWND dialog = WaitForDialogOf(process->pid(), "Print");
    if (dialog)
        ClickButton(dialog, IDOK);
    bool cancelled = WaitUntil([&] { return pressed.load(); }, 20000);
    stop = true;
    canceller.join();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(cancelled);
    ASSERT_TRUE(WaitUntil([&] { return DialogOf(process->pid(), "Please Wait") == nullptr; }, 20000));
    EXPECT_TRUE(NoBoxFor(2000)) << WindowText(DialogOf(process->pid(), nullptr));
    // The printer takes jobs in turn: once the next print is out, a cancelled one would be too.
    std::string text = PrintPage(IDC_PRINT_ENTIRE);
    EXPECT_TRUE(Has(text, "Output")) << text;
    EXPECT_EQ(PdfFiles(folder, mark).size(), before.size() + 1);
}

TEST_F(PrintFromTheView, PrinterSetupAndACancelledPrintDialogPrintNothing) {
    ASSERT_NO_FATAL_FAILURE(Start());
    auto before = PdfFiles(folder, mark);
    Choose(kCmPrinterSetup);
    HWND dialog = WaitForDialogOf(process->pid(), "Print Setup");
    ASSERT_NE(dialog, nullptr);
    // The printer's name box (cmb1) names the run's printer.
    EXPECT_EQ(ControlText(dialog, 0x470), "PDF");
    ClickButton(dialog, IDOK);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(dialog) || !IsWindowVisible(dialog); }, 10000));
    EXPECT_TRUE(NoBoxFor(1000));
    // A print dialog cancelled: no message and no job.
    Choose(kCmPrint);
    HWND print = WaitForDialogOf(process->pid(), "Print");
    ASSERT_NE(print, nullptr);
    EXPECT_TRUE(ButtonChecked(print, IDC_PRINT_ENTIRE));
    ClickButton(print, IDCANCEL);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(print) || !IsWindowVisible(print); }, 10000));
    EXPECT_TRUE(NoBoxFor(1000));
    // Jobs come out in turn: the next print is the only one.
    EXPECT_TRUE(Has(PrintPage(IDC_PRINT_ENTIRE), "Output"));
    EXPECT_EQ(PdfFiles(folder, mark).size(), before.size() + 1);
}

}  // namespace
