/*
 * Writes and reads nested object records and keeps the table that turns a class id back into an
 * object. SaveObject writes the header, lets the object write its fields and closes with a zero;
 * RestoreObject checks the version, has CreateObject make an empty object and hands it tag after
 * tag until that zero. Nested records re-enter both functions with the same SaveInfo or
 * RestoreInfo, so its depth and count cover the whole tree. A class must be registered before its
 * records are read, because an id without a creator counts as corrupt data.
 */
#include "document/collect.h"

#include "qv/precond.h"

namespace {

// A null creator marks a free slot. A null name hides the class from EnumClasses, but CreateObject
// still builds it.
struct ShortHandEntry {
    QvCreatorFunc creator = nullptr;
    const char *name = nullptr;
};

// Zero-initialised before any code runs, so it is empty before the first class registers.
ShortHandEntry g_shortHands[ShortHandMax];

// Maps a stream failure to the file error of its kind: missing bytes or a bad value.
[[noreturn]] void ThrowForStream(const StreamError &e) {
    // Whatever is not QVE_FILE_READ counts as a bad value.
    QV_FILE_ERROR(e.code == QVE_FILE_READ ? FileError::ReadFailed : FileError::Corrupt);
}

// Counts the nesting of records being written or read, also when one fails. The writer and
// the reader stop at the same depth, so no file is written that cannot be read.
class DepthGuard {
public:
    // The limit is tested before counting: a constructor that throws gets no destructor call, so
    // the depth stays right. At depth 199 one more record passes; at 200 it is refused.
    explicit DepthGuard(int &depth) : depth_(depth) {
        if (depth_ >= kMaxRecordDepth)
            QV_FILE_ERROR(FileError::Corrupt);
        ++depth_;
    }
    ~DepthGuard() { --depth_; }

private:
    int &depth_;
};

}  // namespace

FileError::FileError(int32_t error) : Qvxmsg(GetText(error)), error(error) {}
FileError::~FileError() = default;

const char *FileError::GetText(int32_t error) {
    // Indexed by the FileError codes, so the order must follow the enum: Corrupt is 3 and picks
    // the fourth text.
    static const char *const texts[] = {
        "operation successfull",
        "operation canceled by user",
        "file is not a valid format view file",
        "file contains corrupt or invalid data",
        "file read failed, possibly due to unexpected end of file",
        "file write failed, possibly due to a full disk",
        "file not found",
        "file is write protected",
        "an internal error occured",
    };
    if (error < 0 || error >= static_cast<int32_t>(sizeof texts / sizeof texts[0]))
        return "unknown file error occured";
    return texts[error];
}

// The exception keeps the file pointer, not a copy of the name, so it must outlive the exception;
// the macro's __FILE__ literal does.
void ThrowFileError(int32_t error, const char *file, int line) {
    FileError e(error);
    e.file = file;
    e.line = line;
    RecordThrowSite(file, line, ThrowTypeName<FileError>());
    throw e;
}

void ThrowFileErrorWithText(int32_t error, const std::string &text, const char *file, int line) {
    FileError e(error);
    e.text = text;
    e.file = file;
    e.line = line;
    RecordThrowSite(file, line, ThrowTypeName<FileError>());
    throw e;
}

SaveInfo::~SaveInfo() = default;
RestoreInfo::~RestoreInfo() = default;

// The length is checked before the tag goes out, so a refused text leaves no half field in the
// stream.
void SaveInfo::Text(int16_t tag, const std::string &text) {
    QV_REQUIRE(TagIn(tag, 6), "tag in 6000s");
    // Refused rather than cut: a shorter text would be saved without anyone knowing.
    if (text.size() > kMaxTextField)
        QV_FILE_ERROR(FileError::WriteFailed);
    out.I16(tag);
    WriteString(out, text);
}

void SaveInfo::Object(int16_t tag, const QvCollectable &object) {
    QV_REQUIRE(TagIn(tag, 8), "tag in 8000s");
    out.I16(tag);
    QvCollectable::SaveObject(&object, this);
}

void SaveInfo::Quad(int16_t tag, int16_t a, int16_t b, int16_t c, int16_t d) {
    QV_REQUIRE(TagIn(tag, 9), "tag in 9000s");
    out.I16(tag);
    out.I16(a);
    out.I16(b);
    out.I16(c);
    out.I16(d);
}

void RestoreInfo::EndOfData() { QV_FILE_ERROR(FileError::ReadFailed); }

void RestoreInfo::Pair(int16_t *a, int16_t *b) {
    *a = Short();
    *b = Short();
}

// The length is part of the data, so the bytes needed cannot be checked beforehand as in Short;
// the stream's own error is translated instead.
std::string RestoreInfo::Text() {
    try {
        return ReadString(in);
    } catch (const StreamError &e) {
        ThrowForStream(e);
    }
}

void RestoreInfo::Quad(int16_t v[4]) {
    for (int i = 0; i < 4; ++i)
        v[i] = Short();
}

int16_t RestoreInfo::Count(int16_t max) {
    int16_t n = Short();
    // The value is signed: stored bytes FF FF read as -1 and are refused instead of passing as a
    // large count.
    if (n < 0 || n > max)
        QV_FILE_ERROR(FileError::Corrupt);
    return n;
}

QvCollectable::~QvCollectable() = default;

void QvCollectable::RestoreField(int16_t tag, RestoreInfo &info) {
    // Negative tags end here too. Zero does not arrive from RestoreObject, whose loop stops at it.
    if (tag < 1000)
        QV_FILE_ERROR(FileError::Corrupt);
    try {
        switch (tag / 1000) {
        case 1: info.in.Skip(2, "16-bit field"); return;
        case 2:
        case 5: info.in.Skip(4, "32-bit field"); return;
        case 3: info.in.Skip(8, "floating field"); return;
        case 4: info.in.Skip(tag == 4004 ? 8 : 4, "pair field"); return;
        case 6: {
            int16_t n = info.in.I16("text length");
            if (n < 0)
                QV_FILE_ERROR(FileError::Corrupt);
            info.in.Skip(static_cast<size_t>(n), "text");
            return;
        }
        case 7: info.in.Skip(info.in.U32("long text length"), "long text"); return;
        // The nested record is built in full and dropped at once. Its class must therefore be
        // registered, and it still adds to the count.
        case 8: RestoreObject(&info); return;
        case 9: info.in.Skip(8, "quad field"); return;
        case 10: return;
        default: QV_FILE_ERROR(FileError::Corrupt);
        }
    } catch (const StreamError &e) {
        ThrowForStream(e);
    }
}

// A cancel or an error leaves this record and those around it without their closing zeros, so what
// the stream holds by then must be discarded.
void QvCollectable::SaveObject(const QvCollectable *object, SaveInfo *info) {
    if (!object || !info)
        QV_FILE_ERROR(FileError::Internal);
    if (info->Cancelled())
        QV_FILE_ERROR(FileError::Canceled);
    DepthGuard depth(info->depth);
    ++info->count;
    info->out.I16(kRecordVersion);
    info->out.I16(object->GetShortHand());
    try {
        object->SaveFields(*info);
    } catch (const Qverror &) {  // a text field too long for its length
        QV_FILE_ERROR(FileError::WriteFailed);
    }
    info->out.I16(0);
}

std::unique_ptr<QvCollectable> QvCollectable::RestoreObject(RestoreInfo *info) {
    if (!info)
        QV_FILE_ERROR(FileError::Internal);
    if (info->Cancelled())
        QV_FILE_ERROR(FileError::Canceled);
    DepthGuard depth(info->depth);
    if (info->Short() != kRecordVersion)
        QV_FILE_ERROR(FileError::Corrupt);
    std::unique_ptr<QvCollectable> object = CreateObject(info->Short());
    if (!object)
        QV_FILE_ERROR(FileError::Corrupt);
    ++info->count;
    // A class reading its fields straight from the stream may meet its end: still a file error.
    try {
        // RestoreField must consume exactly the payload of its tag. If it took two bytes of a
        // 4-byte field, the other two would be read as the next tag.
        for (int16_t tag = info->Short(); tag != 0; tag = info->Short())
            object->RestoreField(tag, *info);
        object->RestoreDone(*info);
    } catch (const StreamError &e) {
        ThrowForStream(e);
    }
    return object;
}

void InitShortHandTable() {
    for (ShortHandEntry &e : g_shortHands)
        e = ShortHandEntry{};
}

void QvCollectable::RegisterClass(int16_t s, QvCreatorFunc creatorfunc, const char *name) {
    QV_REQUIRE(creatorfunc != nullptr, "creatorfunc != NULL");
    QV_REQUIRE(s > ShortHandNull, "s > ShortHandNull");
    QV_REQUIRE(s < ShortHandMax, "s < ShortHandMax");
    g_shortHands[s] = ShortHandEntry{creatorfunc, name};
}

std::unique_ptr<QvCollectable> QvCollectable::CreateObject(int16_t id) {
    // The id comes from the data, so a bad one gives null here instead of failing a precondition
    // as in RegisterClass. The upper bound keeps 100 from reading past the table.
    if (id <= ShortHandNull || id >= ShortHandMax || !g_shortHands[id].creator)
        return nullptr;
    return std::unique_ptr<QvCollectable>(g_shortHands[id].creator());
}

int32_t QvCollectable::EnumClasses(EnumClassFunc fn, void *arg) {
    int32_t count = 0;
    for (int16_t id = 0; id < ShortHandMax; ++id) {
        const ShortHandEntry &e = g_shortHands[id];
        if (!e.creator || !e.name)
            continue;
        if (fn)
            fn(id, e.name, arg);
        ++count;
    }
    return count;
}
