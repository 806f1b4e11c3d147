#include "shell/view/print_win.h"

#include <commctrl.h>
#include <commdlg.h>
#include <dlgs.h>

#include <string>

#include "document/view.h"
#include "foundation/palette_win.h"
#include "foundation/pmdialog_win.h"
#include "foundation/shellhooks.h"
#include "qv/appctx_win.h"
#include "qv/busy.h"
#include "qv/facts.h"
#include "resources/view_ids.h"
#include "ui/gfx/gdidc_win.h"
#include "ui/gfx/gdiselect_win.h"

namespace {

// The "Please Wait" window of the job that runs, for the abort procedure, and whether its
// Cancel ended the job (the window's own flag is cleared by every look).
QvcancelWindow *g_printWait = nullptr;
bool g_printCancelled = false;

// The job's "Please Wait" window for the abort procedure while it lives.
class PrintWaitScope {
public:
    explicit PrintWaitScope(QvcancelWindow &wait) { g_printWait = &wait; }
    ~PrintWaitScope() { g_printWait = nullptr; }
};

}  // namespace

namespace {

// The printer of the dialog's device names, or empty.
std::string DeviceName(HGLOBAL devNames) {
    std::string name;
    if (const auto *names = devNames ? static_cast<const DEVNAMES *>(GlobalLock(devNames)) : nullptr) {
        name = reinterpret_cast<const char *>(names) + names->wDeviceOffset;
        GlobalUnlock(devNames);
    }
    return name;
}

}  // namespace

extern "C" UINT_PTR CALLBACK PrintHookProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    PrintChoices &c = GetPrintChoices();
    if (message == WM_INITDIALOG) {
        // The template's "System Default" says which printer only together with its name.
        const std::string printer = DeviceName(reinterpret_cast<const PRINTDLGA *>(lParam)->hDevNames);
        if (!printer.empty())
            SetDlgItemTextA(dialog, stc1, ("System Default (" + printer + ")").c_str());
        PrintHookSetup s = PrintHookInit(c);
        CheckRadioButton(dialog, IDC_PRINT_WHITE, IDC_PRINT_CURRENT_COLOR, s.backgroundRadio);
        if (s.disableSelected)
            EnableWindow(GetDlgItem(dialog, IDC_PRINT_SELECTED), FALSE);
        CheckRadioButton(dialog, IDC_PRINT_ENTIRE, IDC_PRINT_SELECTED, s.regionRadio);
        // The platform's dialog adds an up-down control to the copies field; that field is
        // hidden here, and so is its up-down.
        for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
            char cls[32] = "";
            GetClassNameA(c, cls, sizeof cls);
            HWND buddy = lstrcmpiA(cls, UPDOWN_CLASSA) == 0 ? reinterpret_cast<HWND>(SendMessageA(c, UDM_GETBUDDY, 0, 0)) : nullptr;
            // The dialog itself is not shown yet: the field's own style says whether it is hidden.
            if (buddy && !(GetWindowLongA(buddy, GWL_STYLE) & WS_VISIBLE))
                ShowWindow(c, SW_HIDE);
        }
    } else if (message == WM_COMMAND && LOWORD(wParam) == IDOK) {
        PrintHookOk(c, IsDlgButtonChecked(dialog, IDC_PRINT_WHITE) == BST_CHECKED,
                    IsDlgButtonChecked(dialog, IDC_PRINT_ENTIRE) == BST_CHECKED);
    }
    return 0;
}

extern "C" BOOL CALLBACK PrintAbortProc(HDC, int code) {
    if (code != 0)
        return FALSE;
    if (g_printWait && g_printWait->WasCancelled())
        g_printCancelled = true;
    return g_printCancelled ? FALSE : TRUE;
}

int32_t PrintPage(HDC dc, int32_t pageWidth, int32_t pageHeight, QvView &view, const std::vector<std::string> &header,
                  const QvRect &region, bool whiteBackground, QvPoint margin) {
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    int32_t y = margin.y;
    auto measure = [dc](const std::string &text) {
        SIZE size{};
        GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
        return static_cast<int32_t>(size.cx);
    };
    for (const std::string &written : header) {
        const std::string line = FitFileLine(written, pageWidth - 2 * margin.x, measure);
        TextOutA(dc, margin.x, y, line.c_str(), static_cast<int>(line.size()));
        y += tm.tmHeight;
    }
    PrintMapping m = MapPrintRegion(region, pageWidth, pageHeight, y);
    // Objects that reach into the region are painted whole: keep them off the header lines.
    int saved = SaveDC(dc);
    IntersectClipRect(dc, 0, y, pageWidth, pageHeight);
    SetMapMode(dc, MM_ISOTROPIC);
    SetWindowOrgEx(dc, m.windowOrigin.x, m.windowOrigin.y, nullptr);
    SetWindowExtEx(dc, m.windowExtent.x, m.windowExtent.y, nullptr);
    SetViewportOrgEx(dc, m.viewportOrigin.x, m.viewportOrigin.y, nullptr);
    SetViewportExtEx(dc, m.viewportExtent.x, m.viewportExtent.y, nullptr);
    HDC memory = CreateCompatibleDC(nullptr);
    {
        AppPaletteSelection palette(memory);
        QvGdiDC out(dc), bitmaps(memory);
        view.PaintForPrint(out, &bitmaps, region.left, region.top, region.right, region.bottom, whiteBackground);
    }
    DeleteDC(memory);
    RestoreDC(dc, saved);
    return y;
}

namespace {

// The document of one page; what was started is ended (or abandoned) by Finish.
struct PrintJob {
    HDC printer;
    bool docStarted = false, pageStarted = false;

    void Run(QvView &view, const std::string &fileName, const std::string &caption) {
        DOCINFOA doc{};
        doc.cbSize = sizeof doc;
        doc.lpszDocName = fileName.c_str();
        if (StartDocA(printer, &doc) < 1)
            throw PrintError("the StartDoc function returned an error.");
        docStarted = true;
        if (StartPage(printer) < 1)
            throw PrintError("the StartPage function returned an error.");
        pageStarted = true;
        const QvPoint margin{PrintHeaderMargin(GetDeviceCaps(printer, LOGPIXELSX), GetDeviceCaps(printer, PHYSICALOFFSETX)),
                             PrintHeaderMargin(GetDeviceCaps(printer, LOGPIXELSY), GetDeviceCaps(printer, PHYSICALOFFSETY))};
        PrintPage(printer, GetDeviceCaps(printer, HORZRES), GetDeviceCaps(printer, VERTRES), view,
                  PrintHeaderLines(fileName, caption), PrintRegionOf(GetPrintChoices(), view),
                  GetPrintChoices().whiteBackground, margin);
        // The platform may ask the abort procedure only when the document starts; a Cancel
        // pressed while the page was drawn is heard here, before the page goes out.
        if (!PrintAbortProc(printer, 0))
            throw PrintError("");
        // The page and the document are only printed when these succeed.
        pageStarted = false;
        if (EndPage(printer) < 1)
            throw PrintError("the EndPage function returned an error.");
        docStarted = false;
        if (EndDoc(printer) < 1)
            throw PrintError("the EndDoc function returned an error.");
    }
    // A cancelled job is abandoned whole; a failed one ends its page and is abandoned.
    void Finish(bool cancelled) {
        if (pageStarted && !cancelled)
            EndPage(printer);
        if (docStarted)
            AbortDoc(printer);
    }
};

}  // namespace

bool PrintOnPrinter(HWND window, HDC printer, QvView &view, const std::string &fileName, const std::string &caption) {
    PrintJob job{printer};
    bool failed = false, cancelled = false;
    std::string failure;
    g_printCancelled = false;
    HPALETTE printPalette = GetPrintPalette();
    {
        // Selected until the job has ended or been abandoned.
        ui::ScopedSelect selected(printer, printPalette);
        RealizePalette(printer);
        try {
            QvcancelWindow wait(window, 0, "Please Wait", "Printing in progress...");
            PrintWaitScope scope(wait);
            SetAbortProc(printer, PrintAbortProc);
            job.Run(view, fileName, caption);
        } catch (const PrintError &e) {
            failed = true;
            // A step refused because the abort procedure said so: the user's Cancel.
            cancelled = g_printCancelled;
            failure = cancelled ? std::string() : e.reason();
        }
        job.Finish(cancelled);
    }
    if (printPalette)
        DeletePrintPalette();
    DeleteDC(printer);
    if (!failed)
        return true;
    // Cancel in "Please Wait" ends the job without a message.
    if (!failure.empty())
        ShowMessageBox(window, PrintFailureText(failure).c_str(), "Print Error", kMbOk | kMbIconExclamation);
    return false;
}

void PrintViewWindow(ParentWindow parentWindow, QvView *view, const std::string &fileName, const std::string &caption) {
    if (!view)
        return;
    HWND window = static_cast<HWND>(parentWindow);
    ResetPrintChoices(view->GetSelectionBounds());
    PRINTDLGA pd{};
    pd.lStructSize = sizeof pd;
    pd.hwndOwner = window;
    pd.hInstance = GetAppInstance();
    pd.Flags = PD_RETURNDC | PD_ENABLEPRINTHOOK | PD_ENABLEPRINTTEMPLATE | PD_NOPAGENUMS | PD_NONETWORKBUTTON |
               PD_HIDEPRINTTOFILE;
    pd.lpPrintTemplateName = "PRINTDLG";
    pd.lpfnPrintHook = PrintHookProc;
    // Cancel, or a dialog that failed, ends the command without a message.
    BOOL chosen = FALSE;
    {
        BusyScope busy;
        // The dialog opens on the system's default printer, asked first so that its name is
        // known to the hook; with none, the dialog itself says so.
        PRINTDLGA defaults{};
        defaults.lStructSize = sizeof defaults;
        defaults.hwndOwner = window;
        defaults.Flags = PD_RETURNDEFAULT;
        if (PrintDlgA(&defaults)) {
            pd.hDevMode = defaults.hDevMode;
            pd.hDevNames = defaults.hDevNames;
        }
        chosen = PrintDlgA(&pd);
    }
    if (chosen) {
        if (!pd.hDC)
            ShowMessageBox(window, PrintFailureText("the PrintDlg function failed to return a device context.").c_str(),
                           "Print Error", kMbOk | kMbIconExclamation);
        else
            PrintOnPrinter(window, pd.hDC, *view, fileName, caption);
    }
    if (pd.hDevMode)
        GlobalFree(pd.hDevMode);
    if (pd.hDevNames)
        GlobalFree(pd.hDevNames);
}

void PrinterSetup(ParentWindow window) {
    PRINTDLGA pd{};
    pd.lStructSize = sizeof pd;
    pd.hwndOwner = static_cast<HWND>(window);
    pd.Flags = PD_PRINTSETUP;
    {
        BusyScope busy;
        PrintDlgA(&pd);
    }
    if (pd.hDevMode)
        GlobalFree(pd.hDevMode);
    if (pd.hDevNames)
        GlobalFree(pd.hDevNames);
}
