// Call marshalling between the server calls and a byte link. A request record and a reply
// record each begin with a u32 total length that never travels; the rest goes over the link
// together with length-prefixed data blocks (WDAT client to server, RDAT server to client).
// `RIF` keeps the client's pending error: once a link failure is recorded it stays, and every
// later call of the client fails with it. The server's half (receive a request, scratch buffers,
// send the reply) lives here too.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "qv/qverror.h"

class RPClink;
class RPClinkBlock;
class QvsPort;
#ifdef _WIN32
class QvRpcShMem;
#endif

// Process-wide trace level; calls write their trace to standard output while it is above 0.
int GetRpcTraceLevel();
void SetRpcTraceLevel(int level);  // negative values become 0
// "+" or "=" raise the level, "-" lowers it; false for any other character.
bool AdjustRpcTraceLevel(char c);
void RpcTrace(const std::string &text);

// Record helpers: a record is a byte array whose first four bytes hold its total length.
uint32_t RecordLength(const uint8_t *record);
void InitRecord(uint8_t *record, uint32_t length);
void PutRecordWord(uint8_t *record, uint32_t offset, uint32_t value);

struct RIFCall {
    const char *name;
    uint8_t *request;
    uint8_t *reply;
};

// Offsets of the record headers.
constexpr uint32_t kReqCommand = 5;
constexpr uint32_t kReqStatus = 6;
constexpr uint32_t kReqParams = 10;
constexpr uint32_t kRepStatus = 4;
constexpr uint32_t kRepResults = 8;

// What a pointer field carries on the wire when a buffer is there: the server only tests it for
// zero, and a 64-bit address cannot travel in 32 bits.
constexpr uint32_t kPointerPresent = 1;

class RIF {
public:
    RIF() = default;
    virtual ~RIF();
    RIF(const RIF &) = delete;
    RIF &operator=(const RIF &) = delete;

    virtual void BeginCall() {}
    virtual void WriteBytes(const void *source, uint32_t length, QV_ERROR *err) {}
    virtual void ReadBytes(void *destination, uint32_t length, QV_ERROR *err) {}
    virtual void Transact() {}
    virtual void WriteData(const void *source, uint32_t length, QV_ERROR *err) {}
    // Returns the bytes stored (at most `capacity`).
    virtual uint32_t ReadData(void *destination, uint32_t capacity, QV_ERROR *err) { return 0; }
    virtual void AllocBuffer(uint32_t *pointerField, uint32_t size, QV_ERROR *err, int index) {}
    virtual uint32_t ReadBufferData(uint32_t pointer, uint32_t capacity, QV_ERROR *err, int index) {
        return 0;
    }
    virtual void WriteBufferData(uint32_t pointer, uint32_t length, QV_ERROR *err, int index) {}
    virtual void FreeBuffers() {}
    virtual void SendRequest() {}
    virtual void ReceiveReply() {}
    virtual void ReceiveRequest() {}
    virtual void SendReply() {}

    RPClink *Link() const { return link; }
    QV_ERROR PendingError() const { return pendingError; }
    // Only ever raised: a pending error is never cleared.
    void SetPendingError(QV_ERROR e) {
        if (e)
            pendingError = e;
    }

protected:
    // Points the marshalling at the records of the call in progress.
    void StartExchange(RIFCall *c, QV_ERROR *err) {
        call = c;
        request = c->request;
        reply = c->reply;
        errorWord = err;
        overrun = false;
    }

    RPClink *link = nullptr;
    QV_ERROR pendingError = 0;
    RIFCall *call = nullptr;
    uint8_t *request = nullptr;
    uint8_t *reply = nullptr;
    QV_ERROR *errorWord = nullptr;
    // A data block of this exchange was longer than its reader's room (client side).
    bool overrun = false;
};

class RIFCom : public virtual RIF {
public:
    explicit RIFCom(QvsPort *port);  // a serial link over the port; pending 16 without one
    explicit RIFCom(RPClink *link);
    RIFCom() = default;
    ~RIFCom() override;

    void WriteBytes(const void *source, uint32_t length, QV_ERROR *err) override;
    void ReadBytes(void *destination, uint32_t length, QV_ERROR *err) override;
    void WriteData(const void *source, uint32_t length, QV_ERROR *err) override;
    uint32_t ReadData(void *destination, uint32_t capacity, QV_ERROR *err) override;
    void AllocBuffer(uint32_t *pointerField, uint32_t size, QV_ERROR *err, int index) override;
    uint32_t ReadBufferData(uint32_t pointer, uint32_t capacity, QV_ERROR *err, int index) override;
    void WriteBufferData(uint32_t pointer, uint32_t length, QV_ERROR *err, int index) override;
    void FreeBuffers() override;
    void SendRequest() override;
    void ReceiveReply() override;
    void ReceiveRequest() override;
    void SendReply() override;

    uint8_t *Scratch(int index) const { return scratch[index].get(); }

protected:
    // Reads and throws away the unread rest of a block, so the exchange stays in step.
    void SkipBytes(uint32_t n, QV_ERROR *err);

    std::unique_ptr<uint8_t[]> scratch[4];
    uint32_t scratchSize[4] = {};
};

// The shared-memory marshalling: each call starts at offset 0 of the port block, and the
// exchange is one message whose non-zero result becomes the pending error.
class RIFShMem : public RIFCom {
public:
    explicit RIFShMem(RPClinkBlock *link);
#ifdef _WIN32
    RIFShMem(uint8_t side, uint32_t portIndex);
    virtual QvRpcShMem &GetRpcShMem();
#endif
    void BeginCall() override;
    void Transact() override;
    virtual void SetPortIndex(uint32_t index);

private:
    RPClinkBlock *BlockLink() const;
};

// Window-message variant; never built by the console. Without a link every call fails with 34.
class RIFMsg : public virtual RIF {
public:
    RIFMsg(uint8_t side, uint32_t portIndex) { pendingError = QVE_NO_SERVER; }
    ~RIFMsg() override;
    void Transact() override;
    void SendRequest() override;
    void ReceiveReply() override;
    void ReceiveRequest() override;
};
