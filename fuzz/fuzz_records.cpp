// deps: document
// Arbitrary bytes read as a stream of object records through the class-id table. Whatever
// reads back must save, and what it saves must read back and save to the same bytes.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "document/objtypes.h"
#include "document/view.h"
#include "fuzz/fuzzgraphic.h"

namespace {

template <typename T>
QvCollectable *Make() {
    return new T;
}

std::vector<uint8_t> Save(const QvCollectable &object) {
    ByteWriter out;
    SaveInfo info(out);
    QvCollectable::SaveObject(&object, &info);
    return out.take();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static bool registered = [] {
        QvCollectable::RegisterClass(1, NewShortHandView, nullptr);
        QvCollectable::RegisterClass(10, Make<Graphic>, "Graphic");
        static FuzzParentHost host;
        SetParentHost(&host);
        RegisterObjectTypes();  // no picture cache: reading needs none
        return true;
    }();
    (void)registered;

    ByteReader in(data, size);
    RestoreInfo info(in);
    while (!in.AtEnd()) {
        std::unique_ptr<QvCollectable> object;
        try {
            object = QvCollectable::RestoreObject(&info);
        } catch (const FileError &) {
            return 0;
        }
        // What was read is good data: its round trip must not fail.
        try {
            std::vector<uint8_t> first = Save(*object);
            ByteReader again(first);
            RestoreInfo info2(again);
            std::unique_ptr<QvCollectable> copy = QvCollectable::RestoreObject(&info2);
            if (!again.AtEnd() || Save(*copy) != first)
                __builtin_trap();
        } catch (const FileError &) {
            __builtin_trap();
        }
    }
    return 0;
}
