// deps: devlib document foundation qv
// Header-cache records from arbitrary bytes: each record is read whole or refused with an
// error, and one that is read writes back to the same record.
#include <cstddef>
#include <cstdint>

#include "devlib/devlibhc.h"
#include "qv/qverror.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    ByteReader in(data, size);
    try {
        while (!in.AtEnd()) {
            size_t start = in.pos();
            QvdeviceHeader h;
            ReadDeviceHeader(in, h);
            ByteWriter out;
            WriteDeviceHeader(out, h);
            if (out.size() != in.pos() - start)
                __builtin_trap();
            for (size_t i = 0; i < out.size(); ++i)
                if (out.data()[i] != data[start + i])
                    __builtin_trap();
        }
    } catch (const Qvxmsg &) {
    }
    return 0;
}
