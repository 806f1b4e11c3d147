// The run's PDF printer (a private print server started by scripts/wine-session.sh): the
// folder its files land in, the files a print added and their text.
#pragma once
#include <set>
#include <string>
#include <vector>

// The folder (Windows path, trailing backslash), or empty when the run has no PDF printer.
std::string PdfFolder();
// Why the printing tests skip when there is no folder.
extern const char kNoPdfPrinter[];
// The names of the PDF files in the folder whose names hold `mark`. The printer names a file
// after its document, with the characters a file name cannot hold made "_", so a mark of
// letters, digits and "-" from the document name keeps test programs that print side by side
// apart.
std::set<std::string> PdfFiles(const std::string &folder, const std::string &mark);
// A PDF with the mark that is not in `before`, once it is written to its end; empty after `ms`.
std::string WaitForNewPdf(const std::string &folder, const std::string &mark, const std::set<std::string> &before,
                          int ms = 30000);
// The text of a PDF of the folder, by pdftotext; empty when it could not be read.
std::string PdfText(const std::string &folder, const std::string &name);

// The words of a PDF's first page with their boxes in points from the page's top left, by
// pdftotext -bbox (its entities, such as &amp;, left as they are); no words when it could not be read.
struct PdfWord {
    std::string text;
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
};
struct PdfPage {
    double width = 0, height = 0;
    std::vector<PdfWord> words;
};
PdfPage PdfWords(const std::string &folder, const std::string &name);
