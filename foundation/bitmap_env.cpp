// Reading a whole picture file, shared by both builds.
#include <cstdio>

#include "foundation/bitmap_platform.h"
#include "foundation/bmpread.h"

bool ReadWholeBitmapFile(const std::string &path, std::vector<uint8_t> *bytes) {
    std::FILE *f = std::fopen(path.c_str(), "rb");
    if (!f)
        return false;
    bytes->clear();
    uint8_t buf[65536];
    size_t n;
    // One byte beyond the reader's limit is enough for it to refuse the file.
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0 && bytes->size() <= kMaxBmpFileSize)
        bytes->insert(bytes->end(), buf, buf + n);
    std::fclose(f);
    return true;
}
