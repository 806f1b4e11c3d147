// Object records: how every persistent thing of a view is written to and read from a view file.
//
// A record is: s16 version 1, s16 class id (1..99), tagged fields, s16 terminator 0. There is
// no length anywhere; a field's payload follows from its tag's thousands range, which is what
// lets a reader skip fields of classes written by later versions:
//
//   1000s s16          2000s 32-bit id      3000s 8 bytes (double)
//   4000s 2 x s16 (4004: 4 x s16)           5000s u32 (colours)
//   6000s u16 length + bytes                7000s u32 length + bytes
//   8000s a nested record                   9000s 4 x s16        10000s nothing
//
// Each class writes its base's fields first and then its own, and reads its own tags, handing
// every other tag to its base; QvCollectable::RestoreField, the end of every chain, skips by range.
// Bad data never reaches a precondition: it is a FileError (code 3 corrupt, 4 read failed).
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "qv/blockpool.h"
#include "qv/bytestream.h"
#include "qv/precond.h"
#include "qv/qverror.h"

// The exception of record and view-file operations: one code with a fixed text.
class FileError : public Qvxmsg {
public:
    enum : int32_t {
        Ok = 0,
        Canceled = 1,
        NotViewFile = 2,
        Corrupt = 3,
        ReadFailed = 4,
        WriteFailed = 5,
        NotFound = 6,
        WriteProtected = 7,
        Internal = 8,
    };
    explicit FileError(int32_t error);
    ~FileError() override;
    static const char *GetText(int32_t error);

    int32_t error;
    const char *file = nullptr;
    int line = 0;
};

[[noreturn]] void ThrowFileError(int32_t error, const char *file, int line);
#define QV_FILE_ERROR(error) ThrowFileError((error), __FILE__, __LINE__)
// The same with a text that says more than the code's own (the platform's reason).
[[noreturn]] void ThrowFileErrorWithText(int32_t error, const std::string &text, const char *file, int line);
#define QV_FILE_ERROR_TEXT(error, text) ThrowFileErrorWithText((error), (text), __FILE__, __LINE__)

class QvCollectable;
class QvExternalNodeObject;
class QvObject;
class QvView;
class SaveInfo;
class RestoreInfo;

constexpr int16_t ShortHandNull = 0;
constexpr int16_t ShortHandMax = 100;
constexpr int16_t kRecordVersion = 1;
// Records nest through parents and their child views; deeper than this is not a real view and
// would otherwise run the reader out of stack. The writer refuses such a view (FileError 3).
constexpr int kMaxRecordDepth = 200;

using QvCreatorFunc = QvCollectable *(*)();
using EnumClassFunc = void (*)(int16_t id, const char *name, void *arg);

// The writing context: the stream of the section being written and the records done so far.
class SaveInfo {
public:
    explicit SaveInfo(ByteWriter &out) : out(out) {}
    virtual ~SaveInfo();
    // Asked before every record; true means the user cancelled.
    virtual bool Cancelled() { return false; }

    // Tagged fields. A tag outside the range of its payload is a defect of the class.
    // The fixed-width ones are inline: nearly every field of a save is one of them.
    void Short(int16_t tag, int16_t v) {
        QV_REQUIRE(TagIn(tag, 1), "tag in 1000s");
        out.I16(tag);
        out.I16(v);
    }
    void Id(int16_t tag, uint32_t v) {
        QV_REQUIRE(TagIn(tag, 2), "tag in 2000s");
        out.I16(tag);
        out.U32(v);
    }
    void Pair(int16_t tag, int16_t a, int16_t b) {
        QV_REQUIRE(TagIn(tag, 4) && tag != 4004, "tag in 4000s");
        out.I16(tag);
        out.I16(a);
        out.I16(b);
    }
    void Colour(int16_t tag, uint32_t v) {
        QV_REQUIRE(TagIn(tag, 5), "tag in 5000s");
        out.I16(tag);
        out.U32(v);
    }
    void Text(int16_t tag, const std::string &text);  // longer than 32767 bytes: FileError 5
    void Object(int16_t tag, const QvCollectable &object);
    void Quad(int16_t tag, int16_t a, int16_t b, int16_t c, int16_t d);

    ByteWriter &out;
    int32_t count = 0;
    int depth = 0;  // records being written, the current one included

private:
    static bool TagIn(int16_t tag, int range) { return tag / 1000 == range && tag >= 1000; }
};

// The reading context. The payload readers turn missing bytes into FileError 4 and a bad
// value into FileError 3.
class RestoreInfo {
public:
    explicit RestoreInfo(ByteReader &in) : in(in) {}
    virtual ~RestoreInfo();
    virtual bool Cancelled() { return false; }

    // Inline: nearly every field read of a load is one of these two.
    int16_t Short() {
        if (in.remaining() < 2)
            EndOfData();
        return in.I16("16-bit field");
    }
    uint32_t Id() {
        if (in.remaining() < 4)
            EndOfData();
        return in.U32("32-bit field");
    }
    void Pair(int16_t *a, int16_t *b);
    uint32_t Colour() { return Id(); }
    std::string Text();
    void Quad(int16_t v[4]);
    // A 16-bit count that must lie in 0..max.
    int16_t Count(int16_t max);

    ByteReader &in;
    int32_t count = 0;
    int depth = 0;  // records being read, the current one included

private:
    [[noreturn]] static void EndOfData();  // FileError 4
};

class QvCollectable {
public:
    virtual ~QvCollectable();
    QV_POOLED_CLASS

    // Adds this object and whatever it contains to the counter.
    virtual void CountObjects(int32_t &counter) const { ++counter; }
    virtual int16_t GetShortHand() const = 0;
    virtual void SaveFields(SaveInfo &info) const {}
    // Skips the field by its tag range.
    virtual void RestoreField(int16_t tag, RestoreInfo &info);
    // Checks the object once all its fields are read; a combination no object may have is bad
    // data (FileError 3), never a later precondition failure.
    virtual void RestoreDone(RestoreInfo &info) {}
    // The reader checks the class of every nested record; these are cheaper than a dynamic_cast.
    virtual QvObject *AsObject() { return nullptr; }
    virtual QvView *AsView() { return nullptr; }

    static void SaveObject(const QvCollectable *object, SaveInfo *info);
    static std::unique_ptr<QvCollectable> RestoreObject(RestoreInfo *info);

    // The class-id table. Registering an id again replaces its entry.
    static void RegisterClass(int16_t id, QvCreatorFunc creator, const char *name);
    static std::unique_ptr<QvCollectable> CreateObject(int16_t id);
    // Calls fn (when given) for each class with a display name, in id order; returns their number.
    static int32_t EnumClasses(EnumClassFunc fn, void *arg);
};

// Empties the class-id table; runs once before any class registers.
void InitShortHandTable();

// The object as T, or null when it is of another class.
template <typename T>
T *CollectableAs(QvCollectable *object) {
    return dynamic_cast<T *>(object);
}
template <>
inline QvObject *CollectableAs<QvObject>(QvCollectable *object) {
    return object->AsObject();
}
template <>
inline QvView *CollectableAs<QvView>(QvCollectable *object) {
    return object->AsView();
}
template <>
QvExternalNodeObject *CollectableAs<QvExternalNodeObject>(QvCollectable *object);

// A nested record where one class is required: another class is bad data (FileError 3).
template <typename T>
std::unique_ptr<T> RestoreObjectAs(RestoreInfo &info) {
    std::unique_ptr<QvCollectable> object = QvCollectable::RestoreObject(&info);
    T *wanted = CollectableAs<T>(object.get());
    if (!wanted)
        QV_FILE_ERROR(FileError::Corrupt);
    object.release();
    return std::unique_ptr<T>(wanted);
}
