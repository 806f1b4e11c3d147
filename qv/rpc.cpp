#include "qv/rpc.h"

#include <algorithm>
#include <iostream>

#include "qv/bytestream.h"
#include "qv/rif.h"

namespace {

int g_traceLevel = 0;

// Client records are at most 34 bytes; scratch buffers never exceed a port block, which is
// also the most any one data block can carry over shared memory.
constexpr uint32_t kMaxScratch = kPortBlockSize;

}  // namespace

int GetRpcTraceLevel() { return g_traceLevel; }
void SetRpcTraceLevel(int level) { g_traceLevel = level < 0 ? 0 : level; }

bool AdjustRpcTraceLevel(char c) {
    if (c == '+' || c == '=') {
        ++g_traceLevel;
        return true;
    }
    if (c == '-') {
        if (g_traceLevel > 0)
            --g_traceLevel;
        return true;
    }
    return false;
}

void RpcTrace(const std::string &text) {
    if (g_traceLevel > 0)
        std::cout << text << std::flush;
}

uint32_t RecordLength(const uint8_t *record) {
    return ByteReader(record, 4).U32("record length");
}

void InitRecord(uint8_t *record, uint32_t length) { PutRecordWord(record, 0, length); }

void PutRecordWord(uint8_t *record, uint32_t offset, uint32_t value) {
    // Little-endian, in place: a call builds its records without allocating.
    for (int i = 0; i < 4; ++i)
        record[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}

RIF::~RIF() = default;

RIFCom::RIFCom(QvsPort *port) {
    link = new RPClinkCom(port);
    pendingError = port ? 0 : QVE_NOT_RESPONDING;
}

RIFCom::RIFCom(RPClink *l) { link = l; }

RIFCom::~RIFCom() {
    FreeBuffers();
    delete link;
    link = nullptr;
}

void RIFCom::WriteBytes(const void *source, uint32_t length, QV_ERROR *err) {
    if (link)
        link->Write(source, length, err);
}

void RIFCom::ReadBytes(void *destination, uint32_t length, QV_ERROR *err) {
    if (link)
        link->Read(destination, length, err);
}

void RIFCom::WriteData(const void *source, uint32_t length, QV_ERROR *err) {
    QV_ERROR own = 0;
    if (!err)
        err = &own;
    RpcTrace(" WDAT(" + std::to_string(length) + ")");
    ByteWriter w;
    w.U32(length);
    WriteBytes(w.data().data(), 4, err);
    WriteBytes(source, length, err);
}

uint32_t RIFCom::ReadData(void *destination, uint32_t capacity, QV_ERROR *err) {
    QV_ERROR own = 0;
    if (!err)
        err = &own;
    if (*err)
        return 0;
    uint8_t head[4] = {};
    ReadBytes(head, 4, err);
    if (*err)
        return 0;
    uint32_t n = ByteReader(head, 4).U32("data block length");
    RpcTrace(" RDAT(" + std::to_string(n) + ")");
    if (n > capacity)
        RpcTrace(" *Data too big* ");
    uint32_t stored = std::min(n, capacity);
    ReadBytes(destination, stored, err);
    if (n > capacity) {
        SkipBytes(n - capacity, err);
        overrun = true;
    }
    return *err ? 0 : stored;
}

void RIFCom::SkipBytes(uint32_t n, QV_ERROR *err) {
    uint8_t sink[512];
    while (n > 0 && !*err) {
        uint32_t k = std::min<uint32_t>(n, sizeof sink);
        ReadBytes(sink, k, err);
        n -= k;
    }
}

void RIFCom::AllocBuffer(uint32_t *pointerField, uint32_t size, QV_ERROR *err, int index) {
    if (*pointerField == 0 || (err && *err))
        return;
    if (size > kMaxScratch) {
        if (err)
            *err = QVE_INTERNAL;
        return;
    }
    // One byte more, zeroed, so that a text that fills its buffer is still terminated.
    scratch[index].reset(new uint8_t[size + 1]());
    scratchSize[index] = size;
}

uint32_t RIFCom::ReadBufferData(uint32_t pointer, uint32_t capacity, QV_ERROR *err, int index) {
    if (!pointer || !scratch[index])
        return 0;
    return ReadData(scratch[index].get(), std::min(capacity, scratchSize[index]), err);
}

void RIFCom::WriteBufferData(uint32_t pointer, uint32_t length, QV_ERROR *err, int index) {
    if (!pointer)
        return;
    // Never more than the buffer holds, whatever the implementation reported.
    uint32_t n = scratch[index] ? std::min(length, scratchSize[index]) : 0;
    WriteData(scratch[index].get(), n, err);
}

void RIFCom::FreeBuffers() {
    for (int i = 0; i < 4; ++i) {
        scratch[i].reset();
        scratchSize[i] = 0;
    }
}

void RIFCom::SendRequest() {
    if (*errorWord)
        return;
    std::fill(request + kReqStatus, request + kReqStatus + 4, 0);
    QV_ERROR own = 0;
    WriteBytes(request + 4, RecordLength(request) - 4, &own);
    if (own)
        *errorWord = own;
}

void RIFCom::ReceiveReply() {
    if (*errorWord)
        return;
    QV_ERROR own = 0;
    ReadBytes(reply + 4, RecordLength(reply) - 4, &own);
    if (own)
        *errorWord = own;
    else
        *errorWord = ByteReader(reply + kRepStatus, 4).U32("reply status");
    // A block that did not fit its buffer: the results cannot be trusted.
    if (!*errorWord && overrun)
        *errorWord = QVE_UNEXPECTED_RESPONSE;
}

void RIFCom::ReceiveRequest() {
    if (*errorWord)
        return;
    QV_ERROR own = 0;
    ReadBytes(request + kReqStatus, RecordLength(request) - kReqStatus, &own);
    if (own) {
        *errorWord = own;
        return;
    }
    std::copy(request + kReqStatus, request + kReqStatus + 4, reply + kRepStatus);
}

void RIFCom::SendReply() {
    if (*errorWord)
        return;
    QV_ERROR own = 0;
    WriteBytes(reply + 4, RecordLength(reply) - 4, &own);
    if (own)
        *errorWord = own;
}

RIFShMem::RIFShMem(RPClinkBlock *l) : RIFCom(static_cast<RPClink *>(l)) {}

RPClinkBlock *RIFShMem::BlockLink() const {
    auto *b = dynamic_cast<RPClinkBlock *>(link);
    if (!b)
        QV_THROW(Qverror(QVE_INTERNAL));
    return b;
}

void RIFShMem::BeginCall() { BlockLink()->Reset(); }

void RIFShMem::Transact() {
    // Sent whatever the call's error word holds; the reply read next decides the call.
    QV_ERROR own = 0;
    RPClinkBlock *block = BlockLink();
    block->Transact(call, &own);
    if (!block->Answered()) {
        // Nothing came back: the block still holds this call's own request, which must not be
        // read as a reply. The call fails as a lost link; the next call looks for the server
        // in the register again, so a server started anew is found without a new client.
        if (!*errorWord)
            *errorWord = own ? own : static_cast<QV_ERROR>(QVE_NOT_RESPONDING);
        return;
    }
    SetPendingError(own);
}

void RIFShMem::SetPortIndex(uint32_t index) { BlockLink()->SetPortIndex(index); }

RIFMsg::~RIFMsg() = default;

void RIFMsg::Transact() {
    if (link)
        link->Transact(call, nullptr);
}

void RIFMsg::SendRequest() {
    if (*errorWord)
        return;
    std::fill(request + kReqStatus, request + kReqStatus + 4, 0);
    if (link)
        link->Write(call, 0, nullptr);
}

void RIFMsg::ReceiveReply() {
    if (!*errorWord)
        *errorWord = ByteReader(reply + kRepStatus, 4).U32("reply status");
}

void RIFMsg::ReceiveRequest() {
    std::copy(request + kReqStatus, request + kReqStatus + 4, reply + kRepStatus);
}
