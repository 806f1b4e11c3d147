/*
 * Works out what a printed page holds and where, without touching a device: text widths come in
 * through a callback and page sizes as numbers. The choices are one shared object, reset before
 * the dialog, shown and read back by the hook functions, then used to pick the region. That region
 * is widened, mapped below the header and scaled to fit.
 */
#include "shell/view/print.h"

#include <algorithm>

#include "document/view.h"
#include "shell/view/viewwin.h"

PrintChoices &GetPrintChoices() {
    static PrintChoices choices;
    return choices;
}

void ResetPrintChoices(const QvRect &selectionBounds) {
    PrintChoices &c = GetPrintChoices();
    c.whiteBackground = true;
    c.selectedOnly = false;
    c.selectionExists = selectionBounds.right > 0;
}

PrintHookSetup PrintHookInit(const PrintChoices &c) {
    PrintHookSetup s;
    s.backgroundRadio = c.whiteBackground ? 101 : 102;
    s.disableSelected = !c.selectionExists;
    // Selected objects are ticked only if a selection exists, so the disabled radio is never the
    // ticked one.
    s.regionRadio = c.selectionExists && c.selectedOnly ? 107 : 106;
    return s;
}

void PrintHookOk(PrintChoices &c, bool whiteTicked, bool entireTicked) {
    c.whiteBackground = whiteTicked;
    c.selectedOnly = !entireTicked;
}

std::vector<std::string> PrintHeaderLines(const std::string &fileName, const std::string &caption) {
    std::vector<std::string> lines{"File: " + fileName};
    std::string title = caption.substr(0, 255);
    if (title != fileName)
        lines.push_back("Block Title: " + title);
    return lines;
}

std::string FitPath(const std::string &path, int32_t width, const std::function<int32_t(const std::string &)> &measure) {
    if (measure(path) <= width)
        return path;
    // The path in pieces, each ending with its separator; the last is the file's name.
    std::vector<std::string> pieces;
    // "C:\one\f.txt" becomes "C:\", "one\" and "f.txt".
    for (size_t from = 0; from < path.size();) {
        size_t end = path.find_first_of("\\/", from);
        end = end == std::string::npos ? path.size() : end + 1;
        pieces.push_back(path.substr(from, end - from));
        from = end;
    }
    if (pieces.size() < 2)
        return path;  // a name alone stays whole
    const size_t sep = path.find_first_of("\\/");
    // The dots take the path's own first separator; two or more pieces guarantee that there is
    // one.
    const std::string ellipsis = "..." + path.substr(sep, 1);
    auto fits = [&](const std::string &head, const std::string &tail) { return measure(head + ellipsis + tail) <= width; };
    // Pieces [i, j) are left out; the tail grows first, then the head, by turns.
    std::string head = pieces.front(), tail = pieces.back();
    size_t i = 1, j = pieces.size() - 1;
    // Even the shortest form with a head is too wide, so the first folder goes too; this result
    // may still exceed the width.
    if (!fits(head, tail))
        return ellipsis + tail;
    // At one unit per character and width 20, "C:\one\two\three\f.txt" (22) starts as
    // "C:\...\f.txt" (12). The tail takes "three\" (18); neither "one\" nor "two\" fits after
    // that, so a round passes without growth and the loop ends.
    for (bool grew = true; grew && i < j;) {
        grew = false;
        if (i < j && fits(head, pieces[j - 1] + tail)) {
            tail = pieces[--j] + tail;
            grew = true;
        }
        if (i < j && fits(head + pieces[i], tail)) {
            head += pieces[i++];
            grew = true;
        }
    }
    return head + ellipsis + tail;
}

std::string FitFileLine(const std::string &line, int32_t width, const std::function<int32_t(const std::string &)> &measure) {
    static const std::string kPrefix = "File: ";
    if (line.compare(0, kPrefix.size(), kPrefix) != 0)
        return line;
    // The prefix is measured together with the path, so the width holds for the whole line.
    return kPrefix + FitPath(line.substr(kPrefix.size()), width,
                             [&](const std::string &path) { return measure(kPrefix + path); });
}

// At 600 dpi, an offset of 100 leaves 200 pixels; an offset of 400 gives 0.
int32_t PrintHeaderMargin(int32_t dpi, int32_t offset) { return std::max<int32_t>(dpi / 2 - offset, 0); }

QvRect PrintRegion(const PrintChoices &choices, QvPoint extent, const QvRect &selectionBounds) {
    QvRect r = choices.selectedOnly ? selectionBounds : QvRect{0, 0, extent.x, extent.y};
    // An extent of 500 by 400 gives (0, 0) to (518, 418): the margin left of and above zero is cut
    // off, while right and bottom keep theirs.
    r = r.Inflate(kPrintMargin, kPrintMargin);
    r.left = std::max<int32_t>(r.left, 0);
    r.top = std::max<int32_t>(r.top, 0);
    return r;
}

QvRect PrintRegionOf(const PrintChoices &choices, QvView &view) {
    return PrintRegion(choices, GetScrollExtent(view), view.GetSelectionBounds());
}

PrintMapping MapPrintRegion(const QvRect &region, int32_t pageWidth, int32_t pageHeight, int32_t headerHeight) {
    PrintMapping m;
    m.windowOrigin = {region.left, region.top};
    m.windowExtent = {region.Width(), region.Height()};
    m.viewportOrigin = {0, headerHeight};
    // A header taller than the page makes this height negative; PrintedPicture counts it as 0.
    m.viewportExtent = {pageWidth, pageHeight - headerHeight};
    return m;
}

QvRect PrintedPicture(const PrintMapping &m) {
    // Window sizes are at least 1 because they are divisors below, and 64 bits keep the products
    // from overflowing.
    const int64_t ww = std::max<int32_t>(m.windowExtent.x, 1), wh = std::max<int32_t>(m.windowExtent.y, 1);
    const int64_t vw = std::max<int32_t>(m.viewportExtent.x, 0), vh = std::max<int32_t>(m.viewportExtent.y, 0);
    // The smaller of the two scales, vw/ww or vh/wh, compared without division.
    int64_t w, h;
    // A 200 by 100 region on 1000 by 2000 compares 100000 with 400000: the width limits, giving
    // 1000 by 500.
    if (vw * wh <= vh * ww) {
        w = vw;
        h = wh * vw / ww;
    } else {
        h = vh;
        w = ww * vh / wh;
    }
    return {m.viewportOrigin.x, m.viewportOrigin.y, m.viewportOrigin.x + static_cast<int32_t>(w),
            m.viewportOrigin.y + static_cast<int32_t>(h)};
}

std::string PrintFailureText(const std::string &reason) { return "Printing failed because " + reason; }
