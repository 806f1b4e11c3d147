// deps: document
// Arbitrary bytes read as a whole view file: header, section table, sections and the records
// in them. Whatever loads, loads whole: its top record fills section 7 and holds the number of
// records stored there (when one is). It must save, and the saved file must read back and save
// to the same bytes. The info reader of device files gets the same bytes.
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "document/nullshell.h"
#include "document/qvwfile.h"
#include "document/view.h"
#include "document/objtypes.h"
#include "fuzz/fuzzgraphic.h"
#include "qv/qvfile.h"

namespace {

QvCollectable *NewGraphic() { return new Graphic; }

std::string ScratchPath(const char *name) {
    return "/tmp/fuzz_view_" + std::to_string(getpid()) + "_" + name;
}

void WriteFile(const std::string &path, const uint8_t *data, size_t size) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char *>(data), static_cast<std::streamsize>(size));
}

// The scratch files go when the run ends.
struct Scratch {
    ~Scratch() {
        for (const std::string *path : {&input, &first, &second})
            std::remove(path->c_str());
    }
    const std::string input = ScratchPath("in.dvc"), first = ScratchPath("a.qvw"), second = ScratchPath("b.qvw");
};

std::vector<uint8_t> ReadFile(const std::string &path) {
    std::ifstream f(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// Reads section 7 record by record, apart from the loader: true when the top record ends where
// the section does and the records read are the stored count, or no count is stored.
bool LoadsWhole(const std::string &path) {
    QvFile file(path);
    uint32_t stored = 0;
    if (!file.GetSectionUserValue(QVSEC_OBJECTS, &stored))
        return false;
    ByteReader *in = file.OpenSection(QVSEC_OBJECTS);
    if (!in)
        return false;
    RestoreInfo info(*in);
    try {
        QvCollectable::RestoreObject(&info);
    } catch (const FileError &) {
        return false;
    }
    return in->AtEnd() && (stored == 0 || stored == static_cast<uint32_t>(info.count));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static NullViewShell shell;
    static Scratch files;
    const std::string &input = files.input, &first = files.first, &second = files.second;
    static bool ready = [] {
        SetViewShell(&shell);
        QvView::InitClass();
        QvCollectable::RegisterClass(10, NewGraphic, nullptr);
        static FuzzParentHost host;
        SetParentHost(&host);
        RegisterObjectTypes();  // no picture cache: reading needs none
        return true;
    }();
    (void)ready;
    WriteFile(input, data, size);
    std::string a, b, c;
    ReadViewFileInfo(input, a, b, c);
    std::unique_ptr<QvView> view = LoadViewFile(input, true);
    if (!view)
        return 0;
    if (!LoadsWhole(input))
        __builtin_trap();
    if (!SaveViewFile(first, view.get()))
        __builtin_trap();
    std::unique_ptr<QvView> again = LoadViewFile(first, false);
    if (!again || !SaveViewFile(second, again.get()) || ReadFile(first) != ReadFile(second))
        __builtin_trap();
    return 0;
}
