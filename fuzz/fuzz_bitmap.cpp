// deps: foundation gfx
// Picture files from arbitrary bytes: the reader either refuses them or hands on a picture
// whose rows are all there, which is then decoded pixel by pixel.
#include <cstddef>
#include <cstdint>

#include "foundation/bmpread.h"
#include "ui/gfx/image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    BmpReadResult r = ParseBmpFile(data, size);
    if (!r.ok)
        return 0;
    if (r.dib.bits.size() != static_cast<size_t>(r.dib.Stride()) * r.dib.AbsHeight())
        __builtin_trap();
    // Decoding stays small: only pictures of modest size are turned into pixels.
    if (static_cast<uint64_t>(r.dib.width) * r.dib.AbsHeight() <= (1u << 16)) {
        QvMemImageMaker maker;
        auto image = maker.FromDib(r.dib);
        if (!image)
            __builtin_trap();
        auto copy = maker.Recolored(*image, 0x0200FF00, 0x020000FF);
        if (!copy || copy->Width() != image->Width())
            __builtin_trap();
    }
    return 0;
}
