// deps: cinema
// Arbitrary bytes read as a settings archive: the directory, every member inflated, and the
// unpack of a configuration's work files from it into a scratch directory.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "cinema/cfgsv.h"
#include "qv/zipkit.h"

namespace {

// Kept outside any object: removed by an exit handler, after the statics are gone.
char g_scratch[256];

const std::string &ScratchDir() {
    static const std::string dir = [] {
        std::string d = std::string(access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") +
                        "/fuzz_settingsarchive_" + std::to_string(getpid()) + "/";
        mkdir(d.c_str(), 0700);
        std::snprintf(g_scratch, sizeof g_scratch, "%s", d.c_str());
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(g_scratch, ec);
        });
        return d;
    }();
    return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::vector<ZipMember> members;
    if (ParseZipDirectory(data, size, &members) == ZipStatus::Ok) {
        for (const ZipMember &m : members) {
            std::vector<uint8_t> out;
            if (InflateZipMember(data, size, m, &out) == ZipStatus::Ok && out.size() != m.size)
                __builtin_trap();  // a good member has exactly its stated size
        }
    }
    std::string archive = ScratchDir() + "in.scn";
    if (std::FILE *f = std::fopen(archive.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    try {
        UnpackSettingsArchive(ScratchDir() + "RT450.cfg", archive);
    } catch (const CinemaFailureText &) {
    }
    return 0;
}
