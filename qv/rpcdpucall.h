// What the client and the server's half both know of each call, and the records of one call,
// so that the two sides build them from the same lengths and the same fields.
#pragma once
#include <cstdint>

#include "qv/bytestream.h"
#include "qv/qvdpuinfo.h"
#include "qv/rpc.h"
#include "qv/rpcdpu.h"

struct QvdpuCallShape {
    uint8_t command;
    const char *name;
    uint32_t requestLength;
    uint32_t replyLength;
};

// The shape of a call; a command that is no call is a defect of the caller.
const QvdpuCallShape &CallShape(uint8_t command);
// The shape of a command, or null when it is no call.
const QvdpuCallShape *FindCallShape(uint8_t command);

// Copies `fields` into a record from `offset` on. Fields that pass the record's end are a defect
// of the caller and stop the program: cutting them would send a different call.
void StoreRecordFields(uint8_t *record, uint32_t offset, const ByteWriter &fields);

constexpr uint32_t kMaxRequestLength = 34;
constexpr uint32_t kMaxReplyLength = 16;

// ---- the fields of QVDPU_CALLS ---------------------------------------------------------------

// A field's bytes on the wire, little-endian.
template <class T> struct QvdpuFieldWidth { static constexpr uint32_t value = sizeof(T); };
template <> struct QvdpuFieldWidth<QvdpuStatus> { static constexpr uint32_t value = 3; };

inline void QvdpuPutField(ByteWriter &w, uint8_t v) { w.U8(v); }
inline void QvdpuPutField(ByteWriter &w, uint16_t v) { w.U16(v); }
inline void QvdpuPutField(ByteWriter &w, int16_t v) { w.I16(v); }
inline void QvdpuPutField(ByteWriter &w, uint32_t v) { w.U32(v); }
inline void QvdpuPutField(ByteWriter &w, int32_t v) { w.I32(v); }
inline void QvdpuPutField(ByteWriter &w, const QvdpuStatus &v) { v.Write(w); }
inline void QvdpuGetField(ByteReader &r, uint8_t *v, const char *what) { *v = r.U8(what); }
inline void QvdpuGetField(ByteReader &r, uint16_t *v, const char *what) { *v = r.U16(what); }
inline void QvdpuGetField(ByteReader &r, int16_t *v, const char *what) { *v = r.I16(what); }
inline void QvdpuGetField(ByteReader &r, uint32_t *v, const char *what) { *v = r.U32(what); }
inline void QvdpuGetField(ByteReader &r, int32_t *v, const char *what) { *v = r.I32(what); }
inline void QvdpuGetField(ByteReader &r, QvdpuStatus *v, const char *) {
    *v = QvdpuStatus::Read(r);
}

// Each call's request parameters and reply results as structures, QvdpuWire<QvdpuCall::name>,
// with the command number; both sides pack and unpack them with QvdpuWriteFields and
// QvdpuReadFields, generated from the same field lists. The members keep the list's order, so
// a request built with braces names its words in wire order.
template <QvdpuCall C> struct QvdpuWire;

#define QVDPU_FIELD(type, field) type field{};
#define QVDPU_WIRE_TYPES_(result, name, parameters, request, reply)                                \
    template <> struct QvdpuWire<QvdpuCall::name> {                                                \
        static constexpr uint8_t kCommand = RPC_##name;                                            \
        struct Request {                                                                           \
            request                                                                                \
        };                                                                                         \
        struct Reply {                                                                             \
            reply                                                                                  \
        };                                                                                         \
    };
QVDPU_CALLS(QVDPU_WIRE_TYPES_)
#undef QVDPU_WIRE_TYPES_
#undef QVDPU_FIELD

template <QvdpuCall C> using QvdpuRequest = typename QvdpuWire<C>::Request;
template <QvdpuCall C> using QvdpuReply = typename QvdpuWire<C>::Reply;

#define QVDPU_FIELD(type, field) QvdpuPutField(w, v.field);
#define QVDPU_WIRE_WRITE_(result, name, parameters, request, reply)                                \
    inline void QvdpuWriteFields(ByteWriter &w, const QvdpuRequest<QvdpuCall::name> &v) {         \
        request                                                                                    \
    }                                                                                              \
    inline void QvdpuWriteFields(ByteWriter &w, const QvdpuReply<QvdpuCall::name> &v) { reply }
QVDPU_CALLS(QVDPU_WIRE_WRITE_)
#undef QVDPU_WIRE_WRITE_
#undef QVDPU_FIELD

#define QVDPU_FIELD(type, field) QvdpuGetField(r, &v->field, #field);
#define QVDPU_WIRE_READ_(result, name, parameters, request, reply)                                 \
    inline void QvdpuReadFields(ByteReader &r, QvdpuRequest<QvdpuCall::name> *v) { request }       \
    inline void QvdpuReadFields(ByteReader &r, QvdpuReply<QvdpuCall::name> *v) { reply }
QVDPU_CALLS(QVDPU_WIRE_READ_)
#undef QVDPU_WIRE_READ_
#undef QVDPU_FIELD

// The request and reply records of one call in the call's own storage. The headers hold each
// record's length and the command; the reply's status says "not responding" until a reply
// replaces it.
class QvdpuCallRecords {
protected:
    explicit QvdpuCallRecords(uint8_t command);
    // `desc` points into this object.
    QvdpuCallRecords(const QvdpuCallRecords &) = delete;
    QvdpuCallRecords &operator=(const QvdpuCallRecords &) = delete;

    const QvdpuCallShape &shape;
    uint8_t request[kMaxRequestLength] = {};
    uint8_t reply[kMaxReplyLength] = {};
    RIFCall desc{};
};
