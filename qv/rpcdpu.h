// The calls of the DSP server. `QvdpuVirtual` is the interface; `QvdpuClient` turns each call
// into a request, exchanges it through its marshalling (`RIF`) and turns the reply into results;
// `QvdpuServer` is the server's half, which hands each request to an implementation of the same
// interface and sends the reply.
//
// Every call but `devctl` takes a QV_ERROR word after its own arguments (a null pointer means one
// of the call's own): a call made while it is non-zero does nothing, a pending link error is
// copied into it, a link that is not open sets 16. `devctl` returns its error instead.
// The wire layouts are 32-bit: pointer fields travel as a non-zero token when a buffer is there.
#pragma once
#include <cstdint>

#include "qv/qvdpuinfo.h"
#include "qv/rif.h"
#include "qv/rpc.h"

class QvsPort;

constexpr uint32_t kValueTextSize = 13;
constexpr uint32_t kConnectionRecordSize = 12;
constexpr uint32_t kParmsAddAllCount = 567;
// devctl sends at most this many bytes each way.
constexpr uint32_t kMaxDevctlData = 32732;

// Command numbers.
enum : uint8_t {
    RPC_tio_logon = 23, RPC_tio_logoff = 24, RPC_tio_write = 25, RPC_tio_read = 26,
    RPC_tio_putoutstr = 27, RPC_tio_putchar = 28,
    RPC_prm_getvalue = 52,
    RPC_pcg_create = 60, RPC_pcg_destroy = 61, RPC_pcg_read = 62, RPC_pcg_invalidate = 63,
    RPC_pcg_addparms = 64, RPC_pcg_removeparms = 65, RPC_pcg_parmsaddall = 66,
    RPC_prm_setvalue = 67, RPC_prm_setstring = 68,
    RPC_cc_createAlg = 80, RPC_cc_destroyAlg = 81, RPC_cc_compile = 82, RPC_cc_decompile = 83,
    RPC_cc_start = 84,
    RPC_info_get = 90, RPC_info_getStatus = 91,
    RPC_dgs_runTest = 100,
    RPC_pst_save = 110, RPC_pst_load = 111,
    RPC_devctl = 112,
};

// The calls, one entry each: X(result type, name, (parameters), request fields, reply fields).
// The interface's pure virtuals and every implementation's overrides (QVDPU_DECLARE_OVERRIDES
// in its class body) are declared from this list, and both sides' records are packed and
// unpacked from its fields (qv/rpcdpucall.h), so a call is added or changed here alone. The
// fields are the words of the request's parameters and of the reply's results, in wire order,
// each QVDPU_FIELD(type, name); a pointer travels as a token word named after it.
#define QVDPU_CALLS(X)                                                                             \
    X(int32_t, devctl, (uint32_t device, uint32_t operation, uint32_t inLength, const void *in,    \
                        uint32_t outCapacity, void *out, uint32_t *returnedLength),                \
      QVDPU_FIELD(uint32_t, device) QVDPU_FIELD(uint32_t, operation)                               \
      QVDPU_FIELD(uint32_t, inLength) QVDPU_FIELD(uint32_t, in)                                    \
      QVDPU_FIELD(uint32_t, outCapacity) QVDPU_FIELD(uint32_t, out),                               \
      QVDPU_FIELD(uint32_t, returnedLength) QVDPU_FIELD(int32_t, result))                          \
    /* valueText: 13 bytes or null. */                                                             \
    X(int16_t, prm_setvalue, (uint32_t id, uint16_t value, char *valueText, QV_ERROR *err,         \
                              uint32_t ignoreAB, uint32_t *extra),                                 \
      QVDPU_FIELD(uint32_t, id) QVDPU_FIELD(uint16_t, value) QVDPU_FIELD(uint32_t, valueText)      \
      QVDPU_FIELD(uint32_t, ignoreAB),                                                             \
      QVDPU_FIELD(int16_t, value) QVDPU_FIELD(uint32_t, extra))                                    \
    /* text: at least 13 bytes, receives the value text back. */                                   \
    X(int16_t, prm_setstring, (uint32_t id, char *text, QV_ERROR *err, uint32_t ignoreAB,          \
                               uint32_t *extra),                                                   \
      QVDPU_FIELD(uint32_t, id) QVDPU_FIELD(uint32_t, text) QVDPU_FIELD(uint32_t, length)          \
      QVDPU_FIELD(uint32_t, ignoreAB),                                                             \
      QVDPU_FIELD(int16_t, value) QVDPU_FIELD(uint32_t, extra))                                    \
    X(int16_t, prm_getvalue, (uint32_t id, char *valueText, QV_ERROR *err),                        \
      QVDPU_FIELD(uint32_t, id) QVDPU_FIELD(uint32_t, valueText), QVDPU_FIELD(int16_t, value))     \
    X(uint32_t, pcg_create, (uint32_t first, uint32_t *second, QV_ERROR *err),                     \
      QVDPU_FIELD(uint32_t, first) QVDPU_FIELD(uint32_t, second),                                  \
      QVDPU_FIELD(uint32_t, second) QVDPU_FIELD(uint32_t, handle))                                 \
    X(QV_ERROR, pcg_destroy, (uint32_t handle, QV_ERROR *err), QVDPU_FIELD(uint32_t, handle), )    \
    X(uint32_t, pcg_read, (uint32_t handle, uint32_t mode, void *buffer, uint32_t *size,           \
                           QV_ERROR *err),                                                         \
      QVDPU_FIELD(uint32_t, handle) QVDPU_FIELD(uint32_t, mode) QVDPU_FIELD(uint32_t, buffer)      \
      QVDPU_FIELD(uint32_t, capacity),                                                             \
      QVDPU_FIELD(uint32_t, size) QVDPU_FIELD(uint32_t, count))                                    \
    /* The server does not send its result: the word stays 0. */                                   \
    X(uint32_t, pcg_invalidate, (uint32_t handle, QV_ERROR *err), QVDPU_FIELD(uint32_t, handle),   \
      QVDPU_FIELD(uint32_t, result))                                                               \
    /* The id calls' reply holds a word after the count that neither side uses. */                 \
    X(QV_ERROR, pcg_addparms, (uint32_t handle, const uint32_t *ids, uint32_t *count,              \
                               QV_ERROR *err),                                                     \
      QVDPU_FIELD(uint32_t, handle) QVDPU_FIELD(uint32_t, ids) QVDPU_FIELD(uint32_t, count),       \
      QVDPU_FIELD(uint32_t, count) QVDPU_FIELD(uint32_t, unused))                                  \
    X(QV_ERROR, pcg_parmsaddall, (uint32_t handle, uint32_t second, uint32_t *count,               \
                                  QV_ERROR *err),                                                  \
      QVDPU_FIELD(uint32_t, handle) QVDPU_FIELD(uint32_t, second) QVDPU_FIELD(uint32_t, count),    \
      QVDPU_FIELD(uint32_t, count) QVDPU_FIELD(uint32_t, unused))                                  \
    X(QV_ERROR, pcg_removeparms, (uint32_t handle, const uint32_t *ids, uint32_t *count,           \
                                  QV_ERROR *err),                                                  \
      QVDPU_FIELD(uint32_t, handle) QVDPU_FIELD(uint32_t, ids) QVDPU_FIELD(uint32_t, count),       \
      QVDPU_FIELD(uint32_t, count) QVDPU_FIELD(uint32_t, unused))                                  \
    /* records: count records of 12 bytes. */                                                      \
    X(QV_ERROR, cc_createAlg, (uint32_t first, uint32_t id, const char *text, const void *records, \
                               uint32_t count, QV_ERROR *err),                                     \
      QVDPU_FIELD(uint32_t, first) QVDPU_FIELD(uint32_t, id) QVDPU_FIELD(uint32_t, text)           \
      QVDPU_FIELD(uint32_t, length) QVDPU_FIELD(uint32_t, records)                                 \
      QVDPU_FIELD(uint32_t, count), )                                                              \
    X(QV_ERROR, cc_destroyAlg, (uint32_t first, uint32_t second, QV_ERROR *err),                   \
      QVDPU_FIELD(uint32_t, first) QVDPU_FIELD(uint32_t, second), )                                \
    X(QV_ERROR, cc_compile, (uint32_t mode, const char *name, QV_ERROR *err),                      \
      QVDPU_FIELD(uint32_t, mode) QVDPU_FIELD(uint32_t, name) QVDPU_FIELD(uint32_t, length), )     \
    X(QV_ERROR, cc_decompile, (uint32_t arg, QV_ERROR *err), QVDPU_FIELD(uint32_t, arg), )         \
    X(QV_ERROR, cc_start, (uint32_t arg, QV_ERROR *err), QVDPU_FIELD(uint32_t, arg), )             \
    /* The head travels as a block each way, the entries as a block back. */                       \
    X(QV_ERROR, info_get, (uint32_t what, QvdpuInfoHead *info, QV_ERROR *err),                     \
      QVDPU_FIELD(uint32_t, what) QVDPU_FIELD(uint32_t, info), )                                   \
    X(QvdpuStatus, info_getStatus, (QV_ERROR *err), , QVDPU_FIELD(QvdpuStatus, status))            \
    X(QV_ERROR, dgs_runTest, (uint32_t operation, uint32_t test, QV_ERROR *err),                   \
      QVDPU_FIELD(uint32_t, operation) QVDPU_FIELD(uint32_t, test), )                              \
    X(QV_ERROR, pst_save, (uint32_t arg, QV_ERROR *err), QVDPU_FIELD(uint32_t, arg), )             \
    X(QV_ERROR, pst_load, (uint32_t arg, QV_ERROR *err), QVDPU_FIELD(uint32_t, arg), )             \
    X(uint32_t, tio_logon, (QV_ERROR *err), , QVDPU_FIELD(uint32_t, handle))                       \
    X(QV_ERROR, tio_logoff, (uint32_t handle, QV_ERROR *err), QVDPU_FIELD(uint32_t, handle), )     \
    X(uint32_t, tio_write, (uint32_t handle, const void *buffer, uint32_t length, QV_ERROR *err),  \
      QVDPU_FIELD(uint32_t, handle) QVDPU_FIELD(uint32_t, buffer) QVDPU_FIELD(uint32_t, length),   \
      QVDPU_FIELD(uint32_t, taken))                                                                \
    X(uint32_t, tio_read, (uint32_t handle, void *buffer, uint32_t capacity, QV_ERROR *err),       \
      QVDPU_FIELD(uint32_t, handle) QVDPU_FIELD(uint32_t, buffer) QVDPU_FIELD(uint32_t, capacity), \
      QVDPU_FIELD(uint32_t, count))                                                                \
    X(uint32_t, tio_putchar, (uint32_t handle, uint8_t c, QV_ERROR *err),                          \
      QVDPU_FIELD(uint32_t, handle) QVDPU_FIELD(uint8_t, c), QVDPU_FIELD(uint32_t, result))        \
    X(uint32_t, tio_putoutstr, (const char *text, QV_ERROR *err),                                  \
      QVDPU_FIELD(uint32_t, text) QVDPU_FIELD(uint32_t, length), QVDPU_FIELD(uint32_t, result))

#define QVDPU_DECLARE_PURE_(result, name, parameters, ...) virtual result name parameters = 0;
#define QVDPU_DECLARE_OVERRIDE_(result, name, parameters, ...) result name parameters override;
// The overrides, for the body of a class that implements QvdpuVirtual.
#define QVDPU_DECLARE_OVERRIDES QVDPU_CALLS(QVDPU_DECLARE_OVERRIDE_)

// The calls by name, in the list's order (QvdpuCall::devctl is 0), their number, and each one's
// name as the list spells it (the stand-in's call log and its switches use these names).
#define QVDPU_CALL_ENUMERATOR_(result, name, ...) name,
#define QVDPU_CALL_ONE_(result, name, ...) +1
#define QVDPU_CALL_NAME_(result, name, ...) #name,
enum class QvdpuCall : uint8_t { QVDPU_CALLS(QVDPU_CALL_ENUMERATOR_) };
inline constexpr int kQvdpuCallCount = 0 QVDPU_CALLS(QVDPU_CALL_ONE_);
inline constexpr const char *kQvdpuCallNames[kQvdpuCallCount] = {QVDPU_CALLS(QVDPU_CALL_NAME_)};
constexpr const char *QvdpuCallName(QvdpuCall call) { return kQvdpuCallNames[static_cast<int>(call)]; }

class QvdpuVirtual {
public:
    virtual ~QvdpuVirtual();
    QVDPU_CALLS(QVDPU_DECLARE_PURE_)
};

class QvdpuClient : public QvdpuVirtual, public virtual RIF {
public:
    ~QvdpuClient() override;
    QVDPU_DECLARE_OVERRIDES

private:
    class Exchange;
    // Steps 1-4 of every call: false when the call is not made. Points *err at `own` for null.
    bool Admit(QV_ERROR **err, QV_ERROR *own);
    int32_t DevctlExchange(uint32_t device, uint32_t operation, uint32_t inLength, const void *in,
                           uint32_t outCapacity, void *out, uint32_t *returnedLength);
    // Reads a value text block into a 13-byte buffer; a text without its NUL is an error.
    void ReadValueText(char *text, QV_ERROR *err);
};

// The serial client; it owns the port.
class QvdpuRIFCC : public QvdpuClient, public RIFCom {
public:
    explicit QvdpuRIFCC(QvsPort *port) : RIFCom(port) {}
    ~QvdpuRIFCC() override;
};

// The client over window messages: it has no link, so every call fails with 34.
class QvdpuRIFCM : public QvdpuClient, public RIFMsg {
public:
    QvdpuRIFCM(uint8_t side, uint32_t portIndex) : RIFMsg(side, portIndex) {}
    ~QvdpuRIFCM() override;
};

// A client over any block link (shared memory or the loopback).
class QvdpuRIFCB : public QvdpuClient, public RIFShMem {
public:
    explicit QvdpuRIFCB(RPClinkBlock *link) : RIFShMem(link) {}
    ~QvdpuRIFCB() override;
};

// The server's half: receives one request, calls the implementation, sends the reply.
class QvdpuServer : public virtual RIF {
public:
    explicit QvdpuServer(QvdpuVirtual *implementation) : impl(implementation) {}
    ~QvdpuServer() override;
    // The read offset stands after the class and command bytes. Returns the error word,
    // which the transport hands back as the exchange's result.
    QV_ERROR Dispatch(uint8_t command, QV_ERROR *err);

protected:
    // The buffer AllocBuffer made, or null.
    virtual uint8_t *BufferAt(int index) = 0;
    // Answers a call whose records come with it (the call's descriptor), selecting on the
    // request's command byte; the reply goes back into the descriptor's reply record.
    QV_ERROR DispatchRecords(RIFCall *call, QV_ERROR *err);

private:
    class Request;
    // AllocBuffer; a pointer whose buffer was not made is absent from then on.
    void MakeBuffer(uint32_t *pointer, uint32_t size, QV_ERROR *err, int index);
    // Makes buffer `index` for a block the client sends and reads the block into it; returns
    // the bytes stored.
    uint32_t ReceiveBlock(uint32_t *pointer, uint32_t length, QV_ERROR *err, int index);
    // Buffer `index`, or null when the client sent no pointer.
    uint8_t *BufferOf(uint32_t pointer, int index);
    char *TextOf(uint32_t pointer, int index);
    // One handler per call: H_devctl ...
#define QVDPU_DECLARE_HANDLER_(result, name, ...) void H_##name(QV_ERROR *err);
    QVDPU_CALLS(QVDPU_DECLARE_HANDLER_)
#undef QVDPU_DECLARE_HANDLER_
    // The two calls that send a list of ids, answered by `call`.
    template <QvdpuCall C, class Call> void ServeIds(QV_ERROR *err, Call call);

    QvdpuVirtual *impl;
    RIFCall *given = nullptr;  // the records of DispatchRecords while it runs
};

// The server over window messages: no link and no buffers, only the call's records.
class QvdpuRIFSM : public QvdpuServer, public RIFMsg {
public:
    explicit QvdpuRIFSM(QvdpuVirtual *implementation)
        : QvdpuServer(implementation), RIFMsg(0, 0) {}
    ~QvdpuRIFSM() override;
    QV_ERROR Dispatch(RIFCall *call, QV_ERROR *err) { return DispatchRecords(call, err); }

protected:
    uint8_t *BufferAt(int) override { return nullptr; }
};

// The server over a block link (the loopback, and the shared-memory server's base).
class QvdpuRIFSB : public QvdpuServer, public RIFShMem {
public:
    QvdpuRIFSB(QvdpuVirtual *implementation, RPClinkBlock *link)
        : QvdpuServer(implementation), RIFShMem(link) {}
    ~QvdpuRIFSB() override;
    // What the server's message handler does for one exchange on a port.
    QV_ERROR HandleExchange(uint32_t portIndex);

protected:
    uint8_t *BufferAt(int index) override { return Scratch(index); }
};

// The server over a serial link, for tests of the serial client.
class QvdpuRIFSC : public QvdpuServer, public RIFCom {
public:
    QvdpuRIFSC(QvdpuVirtual *implementation, QvsPort *port)
        : QvdpuServer(implementation), RIFCom(port) {}
    ~QvdpuRIFSC() override;
    // Reads the class and command bytes and answers one request.
    QV_ERROR ServeOne();

protected:
    uint8_t *BufferAt(int index) override { return Scratch(index); }
};

#ifdef _WIN32
// The shared-memory client: holds its port's client mutex while it exists.
class QvdpuRIFCS : public QvdpuRIFCB {
public:
    QvdpuRIFCS(uint8_t side, uint32_t portIndex);
    ~QvdpuRIFCS() override;
};

// The shared-memory server: registers its main window in "ServeLog" for its side (stored as
// the 32-bit value the register holds) and removes it when destroyed.
class QvdpuRIFSS : public QvdpuRIFSB {
public:
    QvdpuRIFSS(QvdpuVirtual *implementation, void *window, QV_ERROR *err, uint8_t side);
    ~QvdpuRIFSS() override;

private:
    uint8_t side;
};
#endif
