// Object records as bytes in tests: save one, read one back, build one by hand.
#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "document/collect.h"

using Bytes = std::vector<uint8_t>;

inline Bytes Save(const QvCollectable &object, int32_t *count = nullptr) {
    ByteWriter out;
    SaveInfo info(out);
    QvCollectable::SaveObject(&object, &info);
    if (count)
        *count = info.count;
    return out.take();
}

inline std::unique_ptr<QvCollectable> Restore(const Bytes &bytes, size_t *end = nullptr, int32_t *count = nullptr) {
    ByteReader in(bytes);
    RestoreInfo info(in);
    std::unique_ptr<QvCollectable> object = QvCollectable::RestoreObject(&info);
    if (end)
        *end = in.pos();
    if (count)
        *count = info.count;
    return object;
}

// The file error a read fails with, or -1 when it succeeds.
inline int32_t RestoreError(const Bytes &bytes) {
    try {
        Restore(bytes);
    } catch (const FileError &e) {
        return e.error;
    }
    return -1;
}

// A record of the given class: version 1, id, the field bytes, terminator.
inline Bytes Record(int16_t id, std::function<void(ByteWriter &)> fields = nullptr) {
    ByteWriter w;
    w.I16(1);
    w.I16(id);
    if (fields)
        fields(w);
    w.I16(0);
    return w.take();
}
