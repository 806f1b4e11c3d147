// deps: document
// Arbitrary bytes read as a stream of object records through the class-id table. Whatever
// reads back must save, and what it saves must read back and save to the same bytes.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "document/qvobject.h"
#include "document/objtypes.h"
#include "fuzz/fuzzgraphic.h"

namespace {

class View : public QvObject {
public:
    int16_t GetShortHand() const override { return 1; }
    std::unique_ptr<QvObject> NewInstance() const override { return std::make_unique<View>(); }
    void SaveFields(SaveInfo &info) const override {
        for (const auto &o : objects)
            info.Object(8001, *o);
    }
    void RestoreField(int16_t tag, RestoreInfo &info) override {
        if (tag == 8001)
            objects.push_back(RestoreObjectAs<QvObject>(info));
        else
            QvObject::RestoreField(tag, info);
    }
    std::vector<std::unique_ptr<QvObject>> objects;
};

// Its child must be a view; its count must be sane.
class Parent : public QvObject {
public:
    int16_t GetShortHand() const override { return 50; }
    std::unique_ptr<QvObject> NewInstance() const override { return std::make_unique<Parent>(); }
    void SaveFields(SaveInfo &info) const override {
        QvObject::SaveFields(info);
        info.Short(1002, count);
        if (child)
            info.Object(8002, *child);
    }
    void RestoreField(int16_t tag, RestoreInfo &info) override {
        if (tag == 1002)
            count = info.Count(64);
        else if (tag == 8002)
            child = RestoreObjectAs<View>(info);
        else
            QvObject::RestoreField(tag, info);
    }
    int16_t count = 0;
    std::unique_ptr<View> child;
};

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
        QvCollectable::RegisterClass(1, Make<View>, nullptr);
        QvCollectable::RegisterClass(10, Make<Graphic>, "Graphic");
        QvCollectable::RegisterClass(50, Make<Parent>, nullptr);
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
