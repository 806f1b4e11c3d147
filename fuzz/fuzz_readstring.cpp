// deps: qv
// Text fields read back to back from arbitrary bytes.
#include <cstddef>
#include <cstdint>

#include "qv/bytestream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    ByteReader in(data, size);
    try {
        while (!in.AtEnd()) {
            std::string s = ReadString(in);
            ByteWriter out;
            WriteString(out, s);
            if (out.size() != s.size() + 2)
                __builtin_trap();
        }
    } catch (const StreamError &) {
    }
    return 0;
}
