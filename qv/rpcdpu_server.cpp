// The server's half of the 27 calls.
#include <algorithm>
#include <cstring>
#include <vector>

#include "qv/bytestream.h"
#include "qv/rif.h"
#include "qv/rpcdpu.h"

// The records of one request being answered.
class QvdpuServer::Request {
public:
    Request(QvdpuServer &server, const char *name, uint8_t command, uint32_t requestLength,
            uint32_t replyLength, QV_ERROR *err)
        : s(server), err(err), requestLength(requestLength), replyLength(replyLength) {
        InitRecord(request, requestLength);
        request[kReqCommand] = command;
        InitRecord(reply, replyLength);
        ByteWriter w;
        w.U32(QVE_NOT_RESPONDING);
        std::copy(w.data().begin(), w.data().end(), reply + kRepStatus);
        desc = {name, request, reply};
        s.StartExchange(&desc, err);
        RpcTrace(std::string("\nSRV:") + name);
        s.ReceiveRequest();
        status = ByteReader(reply + kRepStatus, 4).U32("status");
    }

    bool Ok() const { return *err == 0; }
    ByteReader Params() const {
        ByteReader r(request, requestLength);
        r.Seek(kReqParams, "request parameters");
        return r;
    }
    // The implementation's error word.
    QV_ERROR status = 0;

    void Reply(const ByteWriter &results) {
        ByteWriter w;
        w.U32(replyLength);
        w.U32(status);
        w.Bytes(results.data().data(), results.size());
        if (w.size() < replyLength)
            w.Zeros(replyLength - w.size());
        std::copy(w.data().begin(), w.data().begin() + replyLength, reply);
        s.SendReply();
    }

private:
    QvdpuServer &s;
    QV_ERROR *err;
    uint32_t requestLength;
    uint32_t replyLength;
    uint8_t request[34] = {};
    uint8_t reply[16] = {};
    RIFCall desc{};
};

namespace {

uint32_t ValueTextLength(const char *text) {
    return static_cast<uint32_t>(strnlen(text, kValueTextSize - 1)) + 1;
}

// Size of count items of `width` bytes, or 0xFFFFFFFF when it does not fit 32 bits (which
// AllocBuffer refuses).
uint32_t ItemsSize(uint32_t count, uint32_t width) {
    uint64_t n = static_cast<uint64_t>(count) * width;
    return n > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(n);
}

}  // namespace

QvdpuServer::~QvdpuServer() = default;

QV_ERROR QvdpuServer::Dispatch(uint8_t command, QV_ERROR *err) {
    QV_ERROR own = 0;
    if (!err)
        err = &own;
    if (*err)
        return *err;
    switch (command) {
    case RPC_devctl: H_devctl(err); break;
    case RPC_prm_setvalue: H_prm_setvalue(err); break;
    case RPC_prm_setstring: H_prm_setstring(err); break;
    case RPC_prm_getvalue: H_prm_getvalue(err); break;
    case RPC_pcg_create: H_pcg_create(err); break;
    case RPC_pcg_read: H_pcg_read(err); break;
    case RPC_pcg_addparms: H_pcg_ids(err, true); break;
    case RPC_pcg_removeparms: H_pcg_ids(err, false); break;
    case RPC_pcg_parmsaddall: H_pcg_parmsaddall(err); break;
    case RPC_cc_createAlg: H_cc_createAlg(err); break;
    case RPC_cc_compile: H_cc_compile(err); break;
    case RPC_info_get: H_info_get(err); break;
    case RPC_info_getStatus: H_info_getStatus(err); break;
    case RPC_tio_write: H_tio_write(err); break;
    case RPC_tio_read: H_tio_read(err); break;
    case RPC_tio_putchar: H_tio_putchar(err); break;
    case RPC_tio_putoutstr: H_tio_putoutstr(err); break;
    case RPC_pcg_destroy:
    case RPC_pcg_invalidate:
    case RPC_cc_destroyAlg:
    case RPC_cc_decompile:
    case RPC_cc_start:
    case RPC_dgs_runTest:
    case RPC_pst_save:
    case RPC_pst_load:
    case RPC_tio_logon:
    case RPC_tio_logoff: H_words(err, command); break;
    default:
        RpcTrace("\n*UNKNOWN RPC CMD " + std::to_string(command) + "*");
        *err = QVE_UNKNOWN_COMMAND;
        break;
    }
    FreeBuffers();
    return *err;
}

void QvdpuServer::H_words(QV_ERROR *err, uint8_t command) {
    struct Shape {
        uint8_t command;
        const char *name;
        uint32_t requestLength, replyLength;
    };
    static const Shape kShapes[] = {
        {RPC_pcg_destroy, "pcg_destroy", 14, 8},     {RPC_pcg_invalidate, "pcg_invalidate", 14, 12},
        {RPC_cc_destroyAlg, "cc_destroyAlg", 18, 8}, {RPC_cc_decompile, "cc_decompile", 14, 8},
        {RPC_cc_start, "cc_start", 14, 8},           {RPC_dgs_runTest, "dgs_runTest", 18, 8},
        {RPC_pst_save, "pst_save", 14, 8},           {RPC_pst_load, "pst_load", 14, 8},
        {RPC_tio_logon, "tio_logon", 10, 12},        {RPC_tio_logoff, "tio_logoff", 14, 8},
    };
    const Shape *shape = std::find_if(std::begin(kShapes), std::end(kShapes),
                                      [command](const Shape &s) { return s.command == command; });
    Request q(*this, shape->name, command, shape->requestLength, shape->replyLength, err);
    if (!q.Ok())
        return;
    ByteReader p = q.Params();
    uint32_t a = shape->requestLength >= 14 ? p.U32("argument") : 0;
    uint32_t b = shape->requestLength >= 18 ? p.U32("argument") : 0;
    ByteWriter w;
    switch (command) {
    case RPC_pcg_destroy: impl->pcg_destroy(a, &q.status); break;
    case RPC_pcg_invalidate: impl->pcg_invalidate(a, &q.status); break;  // its result is not sent
    case RPC_cc_destroyAlg: impl->cc_destroyAlg(a, b, &q.status); break;
    case RPC_cc_decompile: impl->cc_decompile(a, &q.status); break;
    case RPC_cc_start: impl->cc_start(a, &q.status); break;
    case RPC_dgs_runTest: impl->dgs_runTest(a, b, &q.status); break;
    case RPC_pst_save: impl->pst_save(a, &q.status); break;
    case RPC_pst_load: impl->pst_load(a, &q.status); break;
    case RPC_tio_logon: w.U32(impl->tio_logon(&q.status)); break;
    case RPC_tio_logoff: impl->tio_logoff(a, &q.status); break;
    default: break;
    }
    q.Reply(w);
}

void QvdpuServer::H_devctl(QV_ERROR *err) {
    Request q(*this, "devctl", RPC_devctl, 34, 16, err);
    if (!q.Ok())
        return;
    ByteReader p = q.Params();
    uint32_t device = p.U32("device");
    uint32_t operation = p.U32("operation");
    uint32_t inLength = p.U32("input length");
    uint32_t inPtr = p.U32("input pointer");
    uint32_t outCapacity = p.U32("output capacity");
    uint32_t outPtr = p.U32("output pointer");
    // The client sends the input only when it has both a buffer and a length.
    if (!inLength)
        inPtr = 0;
    AllocBuffer(&inPtr, inLength, err, 0);
    ReadBufferData(inPtr, inLength, err, 0);
    AllocBuffer(&outPtr, outCapacity, err, 1);
    if (!q.Ok())
        return;
    uint32_t returned = 0;
    int32_t result = impl->devctl(device, operation, inLength, inPtr ? BufferAt(0) : nullptr,
                                  outCapacity, outPtr ? BufferAt(1) : nullptr, &returned);
    if (outPtr)
        returned = std::min(returned, outCapacity);
    ByteWriter w;
    w.U32(returned);
    w.I32(result);
    q.Reply(w);
    if (returned)
        WriteBufferData(outPtr, returned, err, 1);
}

void QvdpuServer::H_prm_setvalue(QV_ERROR *err) {
    Request q(*this, "prm_setvalue", RPC_prm_setvalue, 24, 14, err);
    if (!q.Ok())
        return;
    ByteReader p = q.Params();
    uint32_t id = p.U32("id");
    uint16_t value = p.U16("value");
    uint32_t textPtr = p.U32("value text pointer");
    uint32_t flag = p.U32("SetValueIgnoreAB");
    AllocBuffer(&textPtr, kValueTextSize, err, 0);
    if (!q.Ok())
        return;
    char *text = textPtr ? reinterpret_cast<char *>(BufferAt(0)) : nullptr;
    uint32_t extra = 0;
    int16_t v = impl->prm_setvalue(id, value, text, &q.status, flag, &extra);
    if (text)
        WriteBufferData(textPtr, ValueTextLength(text), err, 0);
    ByteWriter w;
    w.I16(v);
    w.U32(extra);
    q.Reply(w);
}

void QvdpuServer::H_prm_setstring(QV_ERROR *err) {
    Request q(*this, "prm_setstring", RPC_prm_setstring, 26, 14, err);
    if (!q.Ok())
        return;
    ByteReader p = q.Params();
    uint32_t id = p.U32("id");
    uint32_t textPtr = p.U32("text pointer");
    p.U32("text length");
    uint32_t flag = p.U32("SetValueIgnoreAB");
    // At most 12 characters arrive; the rest of a longer text is read and dropped, and the
    // buffer's spare byte keeps the text terminated.
    AllocBuffer(&textPtr, kValueTextSize, err, 0);
    ReadBufferData(textPtr, kValueTextSize, err, 0);
    if (!q.Ok())
        return;
    char *text = textPtr ? reinterpret_cast<char *>(BufferAt(0)) : nullptr;
    if (text)
        text[kValueTextSize - 1] = 0;
    uint32_t extra = 0;
    int16_t v = impl->prm_setstring(id, text, &q.status, flag, &extra);
    if (text)
        WriteBufferData(textPtr, ValueTextLength(text), err, 0);
    ByteWriter w;
    w.I16(v);
    w.U32(extra);
    q.Reply(w);
}

void QvdpuServer::H_prm_getvalue(QV_ERROR *err) {
    Request q(*this, "prm_getvalue", RPC_prm_getvalue, 18, 10, err);
    if (!q.Ok())
        return;
    ByteReader p = q.Params();
    uint32_t id = p.U32("id");
    uint32_t textPtr = p.U32("value text pointer");
    AllocBuffer(&textPtr, kValueTextSize, err, 0);
    if (!q.Ok())
        return;
    char *text = textPtr ? reinterpret_cast<char *>(BufferAt(0)) : nullptr;
    int16_t v = impl->prm_getvalue(id, text, &q.status);
    if (text)
        WriteBufferData(textPtr, ValueTextLength(text), err, 0);
    ByteWriter w;
    w.I16(v);
    q.Reply(w);
}

void QvdpuServer::H_pcg_create(QV_ERROR *err) {
    Request q(*this, "pcg_create", RPC_pcg_create, 18, 16, err);
    if (!q.Ok())
        return;
    ByteReader p = q.Params();
    uint32_t first = p.U32("first");
    uint32_t second = p.U32("in/out value");
    uint32_t handle = impl->pcg_create(first, &second, &q.status);
    ByteWriter w;
    w.U32(second);
    w.U32(handle);
    q.Reply(w);
}

void QvdpuServer::H_pcg_read(QV_ERROR *err) {
    Request q(*this, "pcg_read", RPC_pcg_read, 26, 16, err);
    if (!q.Ok())
        return;
    ByteReader p = q.Params();
    uint32_t handle = p.U32("handle");
    uint32_t mode = p.U32("mode");
    uint32_t bufPtr = p.U32("buffer pointer");
    uint32_t capacity = p.U32("capacity");
    AllocBuffer(&bufPtr, capacity, err, 0);
    if (!q.Ok())
        return;
    uint32_t size = capacity;
    uint32_t count = impl->pcg_read(handle, mode, bufPtr ? BufferAt(0) : nullptr, &size, &q.status);
    size = std::min(size, capacity);
    WriteBufferData(bufPtr, size, err, 0);
    ByteWriter w;
    w.U32(size);
    w.U32(count);
    q.Reply(w);
}

void QvdpuServer::H_pcg_ids(QV_ERROR *err, bool add) {
    Request q(*this, add ? "pcg_addparms" : "pcg_removeparms",
              add ? RPC_pcg_addparms : RPC_pcg_removeparms, 22, 16, err);
    if (!q.Ok())
        return;
    ByteReader p = q.Params();
    uint32_t handle = p.U32("handle");
    uint32_t idsPtr = p.U32("id array pointer");
    uint32_t count = p.U32("count");
    uint32_t bytes = ItemsSize(count, 4);
    AllocBuffer(&idsPtr, bytes, err, 0);
    ReadBufferData(idsPtr, bytes, err, 0);
    if (!q.Ok())
        return;
    std::vector<uint32_t> ids;
    if (idsPtr) {
        ByteReader r(BufferAt(0), bytes);
        ids.reserve(count);
        for (uint32_t i = 0; i < count; ++i)
            ids.push_back(r.U32("id"));
    }
    const uint32_t *list = idsPtr ? ids.data() : nullptr;
    if (add)
        impl->pcg_addparms(handle, list, &count, &q.status);
    else
        impl->pcg_removeparms(handle, list, &count, &q.status);
    ByteWriter w;
    w.U32(count);
    q.Reply(w);
}

void QvdpuServer::H_pcg_parmsaddall(QV_ERROR *err) {
    Request q(*this, "pcg_parmsaddall", RPC_pcg_parmsaddall, 22, 16, err);
    if (!q.Ok())
        return;
    ByteReader p = q.Params();
    uint32_t handle = p.U32("handle");
    uint32_t second = p.U32("second");
    uint32_t count = p.U32("count");
    impl->pcg_parmsaddall(handle, second, &count, &q.status);
    ByteWriter w;
    w.U32(count);
    q.Reply(w);
}

void QvdpuServer::H_cc_createAlg(QV_ERROR *err) {
    Request q(*this, "cc_createAlg", RPC_cc_createAlg, 34, 8, err);
    if (!q.Ok())
        return;
    ByteReader p = q.Params();
    uint32_t first = p.U32("first");
    uint32_t id = p.U32("id");
    uint32_t textPtr = p.U32("text pointer");
    uint32_t textLength = p.U32("text length");
    uint32_t recPtr = p.U32("records pointer");
    uint32_t count = p.U32("record count");
    uint32_t recBytes = ItemsSize(count, kConnectionRecordSize);
    AllocBuffer(&textPtr, textLength, err, 0);
    ReadBufferData(textPtr, textLength, err, 0);
    AllocBuffer(&recPtr, recBytes, err, 1);
    ReadBufferData(recPtr, recBytes, err, 1);
    if (!q.Ok())
        return;
    impl->cc_createAlg(first, id, textPtr ? reinterpret_cast<char *>(BufferAt(0)) : nullptr,
                       recPtr ? BufferAt(1) : nullptr, count, &q.status);
    q.Reply(ByteWriter());
}

void QvdpuServer::H_cc_compile(QV_ERROR *err) {
    Request q(*this, "cc_compile", RPC_cc_compile, 22, 8, err);
    if (!q.Ok())
        return;
    ByteReader p = q.Params();
    uint32_t mode = p.U32("mode");
    uint32_t namePtr = p.U32("name pointer");
    uint32_t length = p.U32("name length");
    AllocBuffer(&namePtr, length, err, 0);
    ReadBufferData(namePtr, length, err, 0);
    if (!q.Ok())
        return;
    impl->cc_compile(mode, namePtr ? reinterpret_cast<char *>(BufferAt(0)) : nullptr, &q.status);
    q.Reply(ByteWriter());
}

void QvdpuServer::H_info_get(QV_ERROR *err) {
    Request q(*this, "info_get", RPC_info_get, 18, 8, err);
    if (!q.Ok())
        return;
    ByteReader p = q.Params();
    uint32_t what = p.U32("what");
    uint32_t recPtr = p.U32("record pointer");
    AllocBuffer(&recPtr, kInfoHeadSize, err, 0);
    uint32_t got = ReadBufferData(recPtr, kInfoHeadSize, err, 0);
    if (!q.Ok())
        return;
    QvdpuInfoHead head;
    QvdpuInfoHead *info = nullptr;
    uint32_t entriesPtr = 0;
    if (recPtr) {
        if (got == kInfoHeadSize)
            entriesPtr = DecodeInfoHead(BufferAt(0), &head);
        AllocBuffer(&entriesPtr, head.capacity, err, 1);
        if (!q.Ok())
            return;
        head.buffer = entriesPtr ? BufferAt(1) : nullptr;
        if (!entriesPtr)
            head.capacity = 0;
        info = &head;
    }
    uint32_t capacity = head.capacity;
    impl->info_get(what, info, &q.status);
    if (info) {
        uint8_t bytes[kInfoHeadSize];
        EncodeInfoHead(head, bytes);
        WriteData(bytes, kInfoHeadSize, err);
        // The whole buffer goes back, whatever the implementation did to the head.
        if (head.buffer && entriesPtr)
            WriteBufferData(entriesPtr, capacity, err, 1);
    }
    q.Reply(ByteWriter());
}

void QvdpuServer::H_info_getStatus(QV_ERROR *err) {
    Request q(*this, "info_getStatus", RPC_info_getStatus, 10, 11, err);
    if (!q.Ok())
        return;
    QvdpuStatusBytes status = impl->info_getStatus(&q.status);
    ByteWriter w;
    w.Bytes(status.data(), status.size());
    q.Reply(w);
}

void QvdpuServer::H_tio_write(QV_ERROR *err) {
    Request q(*this, "tio_write", RPC_tio_write, 22, 12, err);
    if (!q.Ok())
        return;
    ByteReader p = q.Params();
    uint32_t handle = p.U32("handle");
    uint32_t bufPtr = p.U32("buffer pointer");
    uint32_t length = p.U32("length");
    AllocBuffer(&bufPtr, length, err, 0);
    ReadBufferData(bufPtr, length, err, 0);
    if (!q.Ok())
        return;
    uint32_t taken = impl->tio_write(handle, bufPtr ? BufferAt(0) : nullptr, length, &q.status);
    ByteWriter w;
    w.U32(taken);
    q.Reply(w);
}

void QvdpuServer::H_tio_read(QV_ERROR *err) {
    Request q(*this, "tio_read", RPC_tio_read, 22, 12, err);
    if (!q.Ok())
        return;
    ByteReader p = q.Params();
    uint32_t handle = p.U32("handle");
    uint32_t bufPtr = p.U32("buffer pointer");
    uint32_t capacity = p.U32("capacity");
    AllocBuffer(&bufPtr, capacity, err, 0);
    if (!q.Ok())
        return;
    uint32_t n = impl->tio_read(handle, bufPtr ? BufferAt(0) : nullptr, capacity, &q.status);
    n = std::min(n, capacity);
    RpcTrace("\nQvdpuClient::tio_read:");
    RpcTrace("read <" + std::to_string(n) + ">\nAbout to send.");
    WriteBufferData(bufPtr, n, err, 0);
    ByteWriter w;
    w.U32(n);
    q.Reply(w);
}

void QvdpuServer::H_tio_putchar(QV_ERROR *err) {
    Request q(*this, "tio_putchar", RPC_tio_putchar, 15, 12, err);
    if (!q.Ok())
        return;
    ByteReader p = q.Params();
    uint32_t handle = p.U32("handle");
    uint8_t c = p.U8("character");
    ByteWriter w;
    w.U32(impl->tio_putchar(handle, c, &q.status));
    q.Reply(w);
}

void QvdpuServer::H_tio_putoutstr(QV_ERROR *err) {
    Request q(*this, "tio_putoutstr", RPC_tio_putoutstr, 18, 12, err);
    if (!q.Ok())
        return;
    ByteReader p = q.Params();
    uint32_t textPtr = p.U32("text pointer");
    uint32_t length = p.U32("text length");
    AllocBuffer(&textPtr, length, err, 0);
    ReadBufferData(textPtr, length, err, 0);
    if (!q.Ok())
        return;
    ByteWriter w;
    w.U32(impl->tio_putoutstr(textPtr ? reinterpret_cast<char *>(BufferAt(0)) : nullptr, &q.status));
    q.Reply(w);
}

QvdpuRIFSB::~QvdpuRIFSB() = default;

QV_ERROR QvdpuRIFSB::HandleExchange(uint32_t portIndex) {
    if (portIndex >= kRpcPortCount)
        return QVE_INTERNAL;
    SetPortIndex(portIndex);
    QV_ERROR err = 0;
    uint8_t head[2] = {};
    ReadBytes(head, 2, &err);
    return Dispatch(head[1], &err);
}

QvdpuRIFSC::~QvdpuRIFSC() = default;

QV_ERROR QvdpuRIFSC::ServeOne() {
    QV_ERROR err = 0;
    uint8_t head[2] = {};
    ReadBytes(head, 2, &err);
    return Dispatch(head[1], &err);
}
