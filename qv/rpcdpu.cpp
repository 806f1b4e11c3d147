#include "qv/rpcdpu.h"

#include <algorithm>
#include <cstring>

#include "qv/bytestream.h"
#include "qv/rif.h"

namespace {

constexpr uint32_t kMaxRequest = 34;
constexpr uint32_t kMaxReply = 16;

uint32_t Token(const void *p) { return p ? kPointerPresent : 0; }

uint32_t TextLength(const char *text) { return static_cast<uint32_t>(std::strlen(text)) + 1; }

// The early result of the value calls.
constexpr int16_t kNoValue = -1;

}  // namespace

void EncodeInfoHead(const QvdpuInfoHead &h, uint8_t out[kInfoHeadSize]) {
    ByteWriter w;
    w.Bytes(h.status, 3);
    w.U32(h.error);
    w.U32(h.errorId);
    w.U32(Token(h.buffer));
    w.U32(h.capacity);
    w.U32(h.count);
    w.U8(h.more);
    std::copy(w.data().begin(), w.data().end(), out);
}

uint32_t DecodeInfoHead(const uint8_t in[kInfoHeadSize], QvdpuInfoHead *h) {
    ByteReader r(in, kInfoHeadSize);
    r.Bytes(h->status, 3, "status");
    h->error = r.U32("error");
    h->errorId = r.U32("error id");
    uint32_t pointer = r.U32("buffer pointer");
    h->capacity = r.U32("capacity");
    h->count = r.U32("count");
    h->more = r.U8("flags");
    return pointer;
}

QvdpuVirtual::~QvdpuVirtual() = default;

// ---- client ----------------------------------------------------------------------------------

// The records and descriptor of one call, in the call's own storage.
class QvdpuClient::Exchange {
public:
    Exchange(QvdpuClient &client, const char *name, uint8_t command, uint32_t requestLength,
             uint32_t replyLength, QV_ERROR *err)
        : c(client), requestLength(requestLength), replyLength(replyLength) {
        params.U32(requestLength);
        params.U8(0);
        params.U8(command);
        params.U32(0);
        ByteWriter r;
        r.U32(replyLength);
        r.U32(QVE_NOT_RESPONDING);
        r.Zeros(replyLength - kRepResults);
        std::copy(r.data().begin(), r.data().end(), reply);
        desc = {name, request, reply};
        c.StartExchange(&desc, err);
        RpcTrace(std::string("\nCLI:") + name);
        c.BeginCall();
    }

    ByteWriter params;

    void Send() {
        std::copy_n(params.data().begin(), std::min<size_t>(params.size(), requestLength), request);
        c.SendRequest();
    }
    ByteReader Results() const {
        ByteReader r(reply, replyLength);
        r.Seek(kRepResults, "reply results");
        return r;
    }

private:
    QvdpuClient &c;
    uint32_t requestLength;
    uint32_t replyLength;
    uint8_t request[kMaxRequest] = {};
    uint8_t reply[kMaxReply] = {};
    RIFCall desc{};
};

QvdpuClient::~QvdpuClient() = default;

bool QvdpuClient::Admit(QV_ERROR **err, QV_ERROR *own) {
    if (!*err) {
        *own = 0;
        *err = own;
    }
    if (**err)
        return false;
    if (pendingError) {
        **err = pendingError;
        return false;
    }
    if (!link || !link->IsOpen()) {
        **err = QVE_NOT_RESPONDING;
        return false;
    }
    return true;
}

void QvdpuClient::ReadValueText(char *text, QV_ERROR *err) {
    uint32_t n = ReadData(text, kValueTextSize, err);
    if (*err || n == 0)
        return;
    if (!std::memchr(text, 0, n)) {
        // The caller would read on past the buffer looking for the end.
        text[n - 1] = 0;
        overrun = true;
    }
}

int32_t QvdpuClient::devctl(uint32_t device, uint32_t operation, uint32_t inLength, const void *in,
                            uint32_t outCapacity, void *out, uint32_t *returnedLength) {
    try {
        return DevctlExchange(device, operation, inLength, in, outCapacity, out, returnedLength);
    } catch (const Qverror &e) {
        QV_THROW(Qverror(QVE_NOT_RESPONDING, e.text));
    } catch (...) {
        QV_THROW(Qverror(QVE_NOT_RESPONDING, "(unknown)"));
    }
}

int32_t QvdpuClient::DevctlExchange(uint32_t device, uint32_t operation, uint32_t inLength,
                                    const void *in, uint32_t outCapacity, void *out,
                                    uint32_t *returnedLength) {
    if (pendingError)
        return static_cast<int32_t>(pendingError);
    if (!link || !link->IsOpen())
        return QVE_NOT_RESPONDING;
    QV_ERROR err = 0;
    Exchange x(*this, "devctl", RPC_devctl, 34, 16, &err);
    if (inLength > kMaxDevctlData || outCapacity > kMaxDevctlData)
        return QVE_DEVICE_BUFFER;
    x.params.U32(device);
    x.params.U32(operation);
    x.params.U32(inLength);
    x.params.U32(Token(in));
    x.params.U32(outCapacity);
    x.params.U32(Token(out));
    x.Send();
    if (inLength && in)
        WriteData(in, inLength, &err);
    Transact();
    ReceiveReply();
    ByteReader r = x.Results();
    uint32_t length = r.U32("returned length");
    int32_t result = r.I32("result");
    if (length && out) {
        uint32_t room = std::min(length, outCapacity);
        uint32_t stored = ReadData(out, room, &err);
        if (!err && (length > outCapacity || overrun))
            err = QVE_UNEXPECTED_RESPONSE;
        length = stored;
    }
    if (returnedLength)
        *returnedLength = length;
    return err ? static_cast<int32_t>(err) : result;
}

int16_t QvdpuClient::prm_setvalue(uint32_t id, uint16_t value, char *valueText, QV_ERROR *err,
                                  uint32_t ignoreAB, uint32_t *extra) {
    QV_ERROR own;
    if (!Admit(&err, &own))
        return kNoValue;
    Exchange x(*this, "prm_setvalue", RPC_prm_setvalue, 24, 14, err);
    x.params.U32(id);
    x.params.U16(value);
    x.params.U32(Token(valueText));
    x.params.U32(ignoreAB);
    x.Send();
    Transact();
    if (valueText)
        ReadValueText(valueText, err);
    ReceiveReply();
    ByteReader r = x.Results();
    int16_t v = r.I16("value");
    uint32_t e = r.U32("extra result");
    if (extra)
        *extra = e;
    return v;
}

int16_t QvdpuClient::prm_setstring(uint32_t id, char *text, QV_ERROR *err, uint32_t ignoreAB,
                                   uint32_t *extra) {
    QV_ERROR own;
    if (!Admit(&err, &own))
        return kNoValue;
    Exchange x(*this, "prm_setstring", RPC_prm_setstring, 26, 14, err);
    uint32_t length = text ? TextLength(text) : 0;
    x.params.U32(id);
    x.params.U32(Token(text));
    x.params.U32(length);
    x.params.U32(ignoreAB);
    x.Send();
    if (text)
        WriteData(text, length, err);
    Transact();
    if (text)
        ReadValueText(text, err);
    ReceiveReply();
    ByteReader r = x.Results();
    int16_t v = r.I16("value");
    uint32_t e = r.U32("extra result");
    if (extra)
        *extra = e;
    return v;
}

int16_t QvdpuClient::prm_getvalue(uint32_t id, char *valueText, QV_ERROR *err) {
    QV_ERROR own;
    if (!Admit(&err, &own))
        return kNoValue;
    Exchange x(*this, "prm_getvalue", RPC_prm_getvalue, 18, 10, err);
    x.params.U32(id);
    x.params.U32(Token(valueText));
    x.Send();
    Transact();
    if (valueText)
        ReadValueText(valueText, err);
    ReceiveReply();
    return x.Results().I16("value");
}

uint32_t QvdpuClient::pcg_create(uint32_t first, uint32_t *second, QV_ERROR *err) {
    QV_ERROR own;
    if (!Admit(&err, &own))
        return 0;
    Exchange x(*this, "pcg_create", RPC_pcg_create, 18, 16, err);
    x.params.U32(first);
    x.params.U32(second ? *second : 0);
    x.Send();
    Transact();
    ReceiveReply();
    ByteReader r = x.Results();
    uint32_t s = r.U32("in/out value");
    if (second)
        *second = s;
    return r.U32("handle");
}

QV_ERROR QvdpuClient::ArgumentCall(const char *name, uint8_t command, uint32_t arg, QV_ERROR *err) {
    QV_ERROR own;
    if (!Admit(&err, &own))
        return *err;
    Exchange x(*this, name, command, 14, 8, err);
    x.params.U32(arg);
    x.Send();
    Transact();
    ReceiveReply();
    return *err;
}

QV_ERROR QvdpuClient::pcg_destroy(uint32_t handle, QV_ERROR *err) {
    return ArgumentCall("pcg_destroy", RPC_pcg_destroy, handle, err);
}

uint32_t QvdpuClient::pcg_read(uint32_t handle, uint32_t mode, void *buffer, uint32_t *size,
                               QV_ERROR *err) {
    QV_ERROR own;
    if (!Admit(&err, &own))
        return 0;
    Exchange x(*this, "pcg_read", RPC_pcg_read, 26, 16, err);
    uint32_t capacity = size ? *size : 0;
    x.params.U32(handle);
    x.params.U32(mode);
    x.params.U32(Token(buffer));
    x.params.U32(capacity);
    x.Send();
    Transact();
    if (buffer)
        ReadData(buffer, capacity, err);
    ReceiveReply();
    ByteReader r = x.Results();
    uint32_t used = r.U32("bytes used");
    uint32_t count = r.U32("record count");
    if (used > capacity) {
        // The caller walks `used` bytes of its buffer.
        used = capacity;
        if (!*err)
            *err = QVE_UNEXPECTED_RESPONSE;
    }
    if (size)
        *size = used;
    return count;
}

uint32_t QvdpuClient::pcg_invalidate(uint32_t handle, QV_ERROR *err) {
    QV_ERROR own;
    if (!Admit(&err, &own))
        return 0;
    Exchange x(*this, "pcg_invalidate", RPC_pcg_invalidate, 14, 12, err);
    x.params.U32(handle);
    x.Send();
    Transact();
    ReceiveReply();
    return x.Results().U32("result");
}

QV_ERROR QvdpuClient::IdsCall(const char *name, uint8_t command, uint32_t handle,
                              const uint32_t *ids, uint32_t *count, QV_ERROR *err) {
    QV_ERROR own;
    if (!Admit(&err, &own))
        return 0;
    Exchange x(*this, name, command, 22, 16, err);
    uint32_t n = count ? *count : 0;
    x.params.U32(handle);
    x.params.U32(Token(ids));
    x.params.U32(n);
    x.Send();
    if (ids) {
        uint64_t bytes = static_cast<uint64_t>(n) * 4;
        if (bytes > kPortBlockSize) {
            // Fits no exchange; over shared memory the link would refuse it too.
            if (!*err)
                *err = QVE_INTERNAL;
        } else {
            ByteWriter w;
            for (uint32_t i = 0; i < n; ++i)
                w.U32(ids[i]);
            WriteData(w.data().data(), static_cast<uint32_t>(bytes), err);
        }
    }
    Transact();
    ReceiveReply();
    uint32_t out = x.Results().U32("count");
    if (count)
        *count = out;
    return *err;
}

QV_ERROR QvdpuClient::pcg_addparms(uint32_t handle, const uint32_t *ids, uint32_t *count,
                                   QV_ERROR *err) {
    return IdsCall("pcg_addparms", RPC_pcg_addparms, handle, ids, count, err);
}

QV_ERROR QvdpuClient::pcg_removeparms(uint32_t handle, const uint32_t *ids, uint32_t *count,
                                      QV_ERROR *err) {
    return IdsCall("pcg_removeparms", RPC_pcg_removeparms, handle, ids, count, err);
}

QV_ERROR QvdpuClient::pcg_parmsaddall(uint32_t handle, uint32_t second, uint32_t *count,
                                      QV_ERROR *err) {
    if (count)
        *count = kParmsAddAllCount;
    QV_ERROR own;
    if (!Admit(&err, &own))
        return 0;
    Exchange x(*this, "pcg_parmsaddall", RPC_pcg_parmsaddall, 22, 16, err);
    x.params.U32(handle);
    x.params.U32(second);
    x.params.U32(kParmsAddAllCount);
    x.Send();
    Transact();
    ReceiveReply();
    uint32_t out = x.Results().U32("count");
    if (count)
        *count = out;
    return *err;
}

QV_ERROR QvdpuClient::cc_createAlg(uint32_t first, uint32_t id, const char *text,
                                   const void *records, uint32_t count, QV_ERROR *err) {
    QV_ERROR own;
    if (!Admit(&err, &own))
        return *err;
    Exchange x(*this, "cc_createAlg", RPC_cc_createAlg, 34, 8, err);
    uint32_t length = text ? TextLength(text) : 0;
    x.params.U32(first);
    x.params.U32(id);
    x.params.U32(Token(text));
    x.params.U32(length);
    x.params.U32(Token(records));
    x.params.U32(count);
    x.Send();
    if (text)
        WriteData(text, length, err);
    if (records) {
        uint64_t bytes = static_cast<uint64_t>(count) * kConnectionRecordSize;
        if (bytes > kPortBlockSize) {
            if (!*err)
                *err = QVE_INTERNAL;
        } else {
            WriteData(records, static_cast<uint32_t>(bytes), err);
        }
    }
    Transact();
    ReceiveReply();
    return *err;
}

QV_ERROR QvdpuClient::cc_destroyAlg(uint32_t first, uint32_t second, QV_ERROR *err) {
    QV_ERROR own;
    if (!Admit(&err, &own))
        return *err;
    Exchange x(*this, "cc_destroyAlg", RPC_cc_destroyAlg, 18, 8, err);
    x.params.U32(first);
    x.params.U32(second);
    x.Send();
    Transact();
    ReceiveReply();
    return *err;
}

QV_ERROR QvdpuClient::cc_compile(uint32_t mode, const char *name, QV_ERROR *err) {
    QV_ERROR own;
    if (!Admit(&err, &own))
        return *err;
    Exchange x(*this, "cc_compile", RPC_cc_compile, 22, 8, err);
    uint32_t length = name ? TextLength(name) : 0;
    x.params.U32(mode);
    x.params.U32(Token(name));
    x.params.U32(length);
    x.Send();
    if (name)
        WriteData(name, length, err);
    Transact();
    ReceiveReply();
    return *err;
}

QV_ERROR QvdpuClient::cc_decompile(uint32_t arg, QV_ERROR *err) {
    return ArgumentCall("cc_decompile", RPC_cc_decompile, arg, err);
}

QV_ERROR QvdpuClient::cc_start(uint32_t arg, QV_ERROR *err) {
    return ArgumentCall("cc_start", RPC_cc_start, arg, err);
}

QV_ERROR QvdpuClient::info_get(uint32_t what, QvdpuInfoHead *info, QV_ERROR *err) {
    QV_ERROR own;
    if (!Admit(&err, &own))
        return *err;
    Exchange x(*this, "info_get", RPC_info_get, 18, 8, err);
    x.params.U32(what);
    x.params.U32(Token(info));
    x.Send();
    uint8_t *buffer = info ? info->buffer : nullptr;
    uint32_t capacity = info ? info->capacity : 0;
    if (info) {
        uint8_t head[kInfoHeadSize];
        EncodeInfoHead(*info, head);
        WriteData(head, kInfoHeadSize, err);
    }
    Transact();
    if (info) {
        uint8_t head[kInfoHeadSize] = {};
        uint32_t n = ReadData(head, kInfoHeadSize, err);
        if (!*err && n < kInfoHeadSize)
            overrun = true;  // a short head: treat like any malformed block
        if (!*err && n == kInfoHeadSize) {
            uint32_t received = DecodeInfoHead(head, info);
            // The buffer and its size stay the caller's: the server's values mean nothing here.
            info->buffer = buffer;
            info->capacity = capacity;
            if (buffer && received)
                ReadData(buffer, capacity, err);
        }
    }
    ReceiveReply();
    return *err;
}

QvdpuStatusBytes QvdpuClient::info_getStatus(QV_ERROR *err) {
    QvdpuStatusBytes status = {};
    QV_ERROR own;
    if (!Admit(&err, &own))
        return status;
    Exchange x(*this, "info_getStatus", RPC_info_getStatus, 10, 11, err);
    x.Send();
    Transact();
    ReceiveReply();
    x.Results().Bytes(status.data(), 3, "status");
    return status;
}

QV_ERROR QvdpuClient::dgs_runTest(uint32_t operation, uint32_t test, QV_ERROR *err) {
    QV_ERROR own;
    if (!Admit(&err, &own))
        return *err;
    Exchange x(*this, "dgs_runTest", RPC_dgs_runTest, 18, 8, err);
    x.params.U32(operation);
    x.params.U32(test);
    x.Send();
    Transact();
    ReceiveReply();
    return *err;
}

QV_ERROR QvdpuClient::pst_save(uint32_t arg, QV_ERROR *err) {
    return ArgumentCall("pst_save", RPC_pst_save, arg, err);
}

QV_ERROR QvdpuClient::pst_load(uint32_t arg, QV_ERROR *err) {
    return ArgumentCall("pst_load", RPC_pst_load, arg, err);
}

uint32_t QvdpuClient::tio_logon(QV_ERROR *err) {
    QV_ERROR own;
    if (!Admit(&err, &own))
        return 0;
    Exchange x(*this, "tio_logon", RPC_tio_logon, 10, 12, err);
    x.Send();
    Transact();
    ReceiveReply();
    return x.Results().U32("handle");
}

QV_ERROR QvdpuClient::tio_logoff(uint32_t handle, QV_ERROR *err) {
    return ArgumentCall("tio_logoff", RPC_tio_logoff, handle, err);
}

uint32_t QvdpuClient::tio_write(uint32_t handle, const void *buffer, uint32_t length, QV_ERROR *err) {
    QV_ERROR own;
    if (!Admit(&err, &own))
        return length;
    Exchange x(*this, "tio_write", RPC_tio_write, 22, 12, err);
    x.params.U32(handle);
    x.params.U32(Token(buffer));
    x.params.U32(length);
    x.Send();
    if (buffer)
        WriteData(buffer, length, err);
    Transact();
    ReceiveReply();
    return x.Results().U32("bytes taken");
}

uint32_t QvdpuClient::tio_read(uint32_t handle, void *buffer, uint32_t capacity, QV_ERROR *err) {
    QV_ERROR own;
    if (!Admit(&err, &own))
        return 0;
    Exchange x(*this, "tio_read", RPC_tio_read, 22, 12, err);
    x.params.U32(handle);
    x.params.U32(Token(buffer));
    x.params.U32(capacity);
    x.Send();
    Transact();
    if (buffer)
        ReadData(buffer, capacity, err);
    ReceiveReply();
    uint32_t n = x.Results().U32("bytes read");
    if (n > capacity) {
        n = capacity;
        if (!*err)
            *err = QVE_UNEXPECTED_RESPONSE;
    }
    return n;
}

uint32_t QvdpuClient::tio_putchar(uint32_t handle, uint8_t c, QV_ERROR *err) {
    QV_ERROR own;
    if (!Admit(&err, &own))
        return 0;
    Exchange x(*this, "tio_putchar", RPC_tio_putchar, 15, 12, err);
    x.params.U32(handle);
    x.params.U8(c);
    x.Send();
    Transact();
    ReceiveReply();
    return x.Results().U32("result");
}

uint32_t QvdpuClient::tio_putoutstr(const char *text, QV_ERROR *err) {
    QV_ERROR own;
    if (!Admit(&err, &own))
        return 0;
    Exchange x(*this, "tio_putoutstr", RPC_tio_putoutstr, 18, 12, err);
    uint32_t length = text ? TextLength(text) : 0;
    x.params.U32(Token(text));
    x.params.U32(length);
    x.Send();
    if (text)
        WriteData(text, length, err);
    Transact();
    ReceiveReply();
    return x.Results().U32("result");
}

QvdpuRIFCC::~QvdpuRIFCC() = default;
QvdpuRIFCB::~QvdpuRIFCB() = default;
