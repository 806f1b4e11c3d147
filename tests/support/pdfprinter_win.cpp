/*
 * Finds the PDFs a print left in the run's folder and reads them by running pdftotext, a Unix
 * program, from a Windows process under Wine. The folder is therefore held in two forms: the Unix
 * path from the environment goes to the shell, and its Windows mapping goes to the file calls. A
 * test gets the folder from PdfFolder, notes PdfFiles before printing, passes that set to
 * WaitForNewPdf, and hands the name it gets to PdfText or PdfWords.
 */
#include "tests/support/pdfprinter_win.h"

#include <windows.h>

#include <chrono>
#include <cstdlib>
#include <functional>

#include "tests/qv/scratch.h"
#include "tests/support/wait_win.h"

const char kNoPdfPrinter[] =
    "no PDF printer for this run: scripts/wine-session.sh starts one when it runs as root with the packages "
    "cups-daemon, cups-client, printer-driver-cups-pdf and poppler-utils (it says why when it cannot)";

namespace {

// An unset and an empty variable both give the empty string, which PdfFolder takes as no printer.
std::string UnixFolder() {
    const char *dir = std::getenv("QV_PRINT_PDF_DIR");
    return dir && *dir ? std::string(dir) + "/" : std::string();
}

// Wine's own mapping of a Unix path to a Windows one.
std::string DosPath(const std::string &unixPath) {
    using ToDos = WCHAR *(CDECL *)(const char *);
    // Through void (*)(), the one function type a cast from FARPROC does not warn about.
    auto toDos = reinterpret_cast<ToDos>(
        reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_dos_file_name")));
    // Only Wine's kernel32 exports this function; elsewhere the path stays empty, and with it the
    // folder.
    if (!toDos)
        return "";
    WCHAR *w = toDos(unixPath.c_str());
    if (!w)
        return "";
    char buf[MAX_PATH * 2] = "";
    WideCharToMultiByte(CP_ACP, 0, w, -1, buf, sizeof buf, nullptr, nullptr);
    // Wine allocates the returned string on the process heap and leaves freeing it to the caller.
    HeapFree(GetProcessHeap(), 0, w);
    return buf;
}

bool WaitFor(const std::function<bool()> &done, int ms) { return WaitUntil(done, ms); }

}  // namespace

std::string PdfFolder() {
    std::string unix = UnixFolder();
    if (unix.empty())
        return "";
    std::string dos = DosPath(unix);
    // Callers append file names directly, so the path has to end in a backslash.
    if (!dos.empty() && dos.back() != '\\')
        dos += '\\';
    // An empty path fails this check too, so a failed mapping and a folder that does not exist
    // both return empty.
    return GetFileAttributesA(dos.c_str()) == INVALID_FILE_ATTRIBUTES ? "" : dos;
}

std::set<std::string> PdfFiles(const std::string &folder, const std::string &mark) {
    std::set<std::string> names;
    WIN32_FIND_DATAA fd;
    // For the folder "C:\out\" and the mark "job-1" the pattern is "C:\out\*job-1*.pdf". No match
    // and no folder both give the empty set.
    HANDLE h = FindFirstFileA((folder + "*" + mark + "*.pdf").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE)
        return names;
    do
        names.insert(fd.cFileName);
    while (FindNextFileA(h, &fd));
    FindClose(h);
    return names;
}

std::string WaitForNewPdf(const std::string &folder, const std::string &mark, const std::set<std::string> &before,
                          int ms) {
    std::string found;
    WaitFor(
        [&] {
            for (const std::string &name : PdfFiles(folder, mark)) {
                if (before.count(name))
                    continue;
                // The converter writes the file as it goes; it is done at the end-of-file mark.
                std::string bytes = ReadText(folder + name);
                // Only the last 64 bytes count, so an end mark earlier in the file does not pass
                // for the end: in 1000 bytes the search starts at 936, in 50 bytes at 0. A file
                // still being written is looked at again on the next poll.
                size_t tail = bytes.size() > 64 ? bytes.size() - 64 : 0;
                if (bytes.find("%%EOF", tail) != std::string::npos) {
                    found = name;
                    return true;
                }
            }
            return false;
        },
        ms);
    return found;
}

namespace {

// pdftotext with the options on the folder's PDF, into a file of the suffix beside it; its text.
std::string RunPdfToText(const std::string &folder, const std::string &name, const std::string &options,
                         const std::string &suffix) {
    // Wine starts a Unix program as it is given, without a handle to wait on: the text goes to
    // a part file that is renamed when complete.
    std::string unixPdf = UnixFolder() + name, unixText = unixPdf + suffix;
    // CreateProcess needs the shell's Windows path, while the arguments stay Unix paths because
    // the shell and pdftotext open them.
    std::string sh = DosPath("/bin/sh");
    if (sh.empty())
        return "";
    // The word sh after the script fills $0, so the PDF is $1 and the text file $2. For a.pdf with
    // "-bbox" and ".html" the shell writes a.pdf.html.part and renames it to a.pdf.html. Passed as
    // arguments, the names are not parsed again as part of the script.
    std::string command = "\"" + sh + "\" -c \"pdftotext " + options + " \\\"$1\\\" \\\"$2.part\\\" && mv \\\"$2.part\\\" \\\"$2\\\"\" sh \"" +
                          unixPdf + "\" \"" + unixText + "\"";
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return "";
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    std::string text = folder + name + suffix;
    // The rename runs only after pdftotext succeeded, so a failed conversion shows up here as 20
    // seconds without the file.
    if (!WaitFor([&] { return GetFileAttributesA(text.c_str()) != INVALID_FILE_ATTRIBUTES; }, 20000))
        return "";
    return ReadText(text);
}

double Attribute(const std::string &tag, const char *name) {
    // The leading space makes the name match as a whole, not as the end of a longer one. For width
    // in <page width="612.0"> the number is read from just after the opening quote, and atof stops
    // at the closing one; a missing attribute gives -1.
    const std::string key = std::string(" ") + name + "=\"";
    const size_t at = tag.find(key);
    return at == std::string::npos ? -1 : std::atof(tag.c_str() + at + key.size());
}

}  // namespace

std::string PdfText(const std::string &folder, const std::string &name) {
    return RunPdfToText(folder, name, "", ".txt");
}

PdfPage PdfWords(const std::string &folder, const std::string &name) {
    const std::string html = RunPdfToText(folder, name, "-bbox", ".html");
    PdfPage page;
    const size_t p = html.find("<page ");
    if (p == std::string::npos)
        return page;
    const std::string pageTag = html.substr(p, html.find('>', p) - p);
    page.width = Attribute(pageTag, "width");
    page.height = Attribute(pageTag, "height");
    // From <word xMin="72.0" ...>Total</word>, tag becomes the part before the first ">", and the
    // text is what lies between that and "</word>". Searching on from at + 1 finds the next word.
    for (size_t at = html.find("<word ", p); at != std::string::npos; at = html.find("<word ", at + 1)) {
        const size_t close = html.find('>', at), end = html.find("</word>", at);
        // Output cut off inside a word ends the loop; the words read before it are kept.
        if (close == std::string::npos || end == std::string::npos)
            break;
        const std::string tag = html.substr(at, close - at);
        PdfWord w;
        w.text = html.substr(close + 1, end - close - 1);
        w.xMin = Attribute(tag, "xMin");
        w.yMin = Attribute(tag, "yMin");
        w.xMax = Attribute(tag, "xMax");
        w.yMax = Attribute(tag, "yMax");
        page.words.push_back(w);
    }
    return page;
}
