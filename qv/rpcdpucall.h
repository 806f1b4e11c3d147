// What the client and the server's half both know of each call, and the records of one call,
// so that the two sides build them from the same lengths.
#pragma once
#include <cstdint>

#include "qv/rpc.h"

class ByteWriter;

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
