// Printing a view on one page: the print choices, the header lines, the region and how it is
// mapped onto the page below the header. The print job itself is in print_win.cpp.
#pragma once
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "shell/users/security.h"
#include "ui/gfx/geometry.h"

class QvView;

// Set by every print command before the dialog opens and read back when it closes.
struct PrintChoices {
    bool whiteBackground = true;
    bool selectedOnly = false;
    bool selectionExists = false;
};
PrintChoices &GetPrintChoices();
// White, entire window; a selection exists when its right edge is above 0.
void ResetPrintChoices(const QvRect &selectionBounds);

// The print dialog hook's two moments. The radios: 101 white, 102 current colour, 106 entire
// window, 107 selected objects.
struct PrintHookSetup {
    int backgroundRadio;
    int regionRadio;
    bool disableSelected;
};
PrintHookSetup PrintHookInit(const PrintChoices &choices);
void PrintHookOk(PrintChoices &choices, bool whiteTicked, bool entireTicked);

// "File: " and the file name; "Block Title: " and the caption (up to 255 characters) when the
// caption is not the file name.
std::vector<std::string> PrintHeaderLines(const std::string &fileName, const std::string &caption);
// The "File: " line on one line no wider than `width`, as `measure` gives a text's width: a path
// too long is shortened in the middle, folders between its first and the file's name giving way
// to "..." as needed (the nearest to the name kept longest), and the file's name stays whole
// even where nothing else fits. Other lines come back as they are.
std::string FitFileLine(const std::string &line, int32_t width, const std::function<int32_t(const std::string &)> &measure);
// A file's path shortened so, as one line no wider than `width`.
std::string FitPath(const std::string &path, int32_t width, const std::function<int32_t(const std::string &)> &measure);
// Where the header starts on a page whose printable area begins `offset` device pixels in from
// the paper's edge, at `dpi`: half an inch in from the paper's edge, and never outside the area.
int32_t PrintHeaderMargin(int32_t dpi, int32_t offset);

constexpr int32_t kPrintMargin = 18;
// The selection's bounds or (0, 0) to the view's extent, widened by the margin on every side
// with left and top not below 0.
QvRect PrintRegion(const PrintChoices &choices, QvPoint extent, const QvRect &selectionBounds);
// The same for a view: the entire window reaches to the view's scroll extent, which for a
// prepared view is its window's size, not the objects' extent.
QvRect PrintRegionOf(const PrintChoices &choices, QvView &view);

// Isotropic mapping: the window is the region, the viewport the page below the header.
struct PrintMapping {
    QvPoint windowOrigin;
    QvPoint windowExtent;  // width and height
    QvPoint viewportOrigin;
    QvPoint viewportExtent;
};
PrintMapping MapPrintRegion(const QvRect &region, int32_t pageWidth, int32_t pageHeight, int32_t headerHeight);
// Where the region lands on the page: one scale for both axes, from the viewport's corner.
QvRect PrintedPicture(const PrintMapping &m);

class PrintError : public std::runtime_error {
public:
    explicit PrintError(const std::string &reason) : std::runtime_error(reason) {}
    std::string reason() const { return what(); }
};
std::string PrintFailureText(const std::string &reason);  // "Printing failed because " + reason

// Command 110 of a view window: the print dialog, then the job on the chosen printer.
// Command 111: the print-setup dialog; nothing chosen there is kept.
void PrintViewWindow(ParentWindow window, QvView *view, const std::string &fileName, const std::string &caption);
void PrinterSetup(ParentWindow window);
