// Reading a whole picture file, shared by both builds.
#include "foundation/bitmap_platform.h"
#include "foundation/bmpread.h"
#include "qv/qvfs.h"

// One byte beyond the reader's limit is enough for it to refuse the file.
bool ReadWholeBitmapFile(const std::string &path, std::vector<uint8_t> *bytes) {
    return ReadFileWhole(path, bytes, kMaxBmpFileSize).ok();
}
