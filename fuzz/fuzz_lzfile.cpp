// deps: qv
// LZ-compressed files expanded from arbitrary bytes, and bounded text fields read from them.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "qv/bytestream.h"
#include "qv/plainfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::vector<uint8_t> out;
    uint32_t expanded = 0;
    int32_t result = 0;
    if (ExpandLZ(data, size, &out, &expanded, &result) && result == 0 && out.size() > expanded)
        __builtin_trap();  // never more than the header promised
    ByteReader in(data, size);
    char buf[16];
    while (!in.AtEnd()) {
        size_t before = in.pos();
        ReadStringBounded(in, buf, sizeof buf);
        if (in.pos() == before)  // a negative length stops the walk
            break;
    }
    return 0;
}
