// deps: qv
// A data file of arbitrary bytes read as the readers read it: header, table, every section.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "qv/qvfile.h"

namespace {

const std::string &ScratchPath() {
    static const std::string path = [] {
        const char *dir = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        return std::string(dir) + "/fuzz_qvfile_" + std::to_string(getpid()) + ".qvw";
    }();
    return path;
}

void ReadEverything(QvFile &f) {
    for (uint32_t i = 0; i < f.SectionCount(); ++i) {
        QvSectionEntry e = f.Entry(i);
        uint32_t user;
        if (!f.GetSectionUserValue(e.id, &user))
            __builtin_trap();  // an entry of the table must be found by its id
        ByteReader *r = f.OpenSection(e.id);
        if (!r)
            continue;
        try {
            while (!r->AtEnd())
                ReadString(*r);
        } catch (const StreamError &) {
        }
        f.CloseSection();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string &path = ScratchPath();
    FILE *out = std::fopen(path.c_str(), "wb");
    if (!out)
        return 0;
    std::fwrite(data, 1, size, out);
    std::fclose(out);
    {
        QvFile f(path);
        if (f.IsValid())
            ReadEverything(f);
        else if (f.OpenSection(7) || f.BeginSection(7) || f.HasSection(7))
            __builtin_trap();  // an invalid header gives no sections
    }
    std::remove(path.c_str());
    return 0;
}
