// deps: shell
// The user list of a user file read from arbitrary bytes; what is read whole writes back the
// same bytes.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "shell/users/userfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    ByteReader in(data, size);
    QvUserList list;
    UserListRead r = DecodeUserList(in, &list);
    if (r.complete) {
        ByteWriter out;
        EncodeUserList(out, list);
        // The whole list up to its closing brace, when the brace is there.
        if (in.pos() < size && data[in.pos()] == '}' &&
            (out.size() != in.pos() + 1 || std::memcmp(out.data().data(), data, out.size()) != 0))
            __builtin_trap();
    }
    return 0;
}
