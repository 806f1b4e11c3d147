// deps: engine
// Algorithm strings as a view file may hold them, expanded for a channel: no crash, no
// undefined arithmetic, and a refused text stays as it was.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/cfgalg.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1)
        return 0;
    const int32_t channel = data[0];
    const std::string original(reinterpret_cast<const char *>(data + 1), size - 1);
    std::string text = original;
    if (!ExpandDeviceArgument(text, channel) && text != original)
        __builtin_trap();
    return 0;
}
