// The server's half of the calls.
#include <algorithm>
#include <cstring>
#include <vector>

#include "qv/bytestream.h"
#include "qv/rif.h"
#include "qv/rpcdpu.h"
#include "qv/rpcdpucall.h"

// The records of one request being answered.
class QvdpuServer::Request : QvdpuCallRecords {
public:
    Request(QvdpuServer &server, uint8_t command, QV_ERROR *err)
        : QvdpuCallRecords(command), s(server), err(err) {
        // Records that came with the call (window messages): the dispatcher checked their lengths.
        if (s.given)
            std::copy_n(s.given->request, shape.requestLength, request);
        s.StartExchange(&desc, err);
        if (GetRpcTraceLevel() > 0)
            RpcTrace(std::string("\nSRV:") + shape.name);
        s.ReceiveRequest();
        status = ByteReader(reply + kRepStatus, 4).U32("status");
    }

    bool Ok() const { return *err == 0; }
    ByteReader Params() const {
        ByteReader r(request, shape.requestLength);
        r.Seek(kReqParams, "request parameters");
        return r;
    }
    // The implementation's error word.
    QV_ERROR status = 0;

    void Reply(const ByteWriter &results) {
        PutRecordWord(reply, kRepStatus, status);
        StoreRecordFields(reply, kRepResults, results);
        s.SendReply();
        if (s.given)
            std::copy_n(reply, shape.replyLength, s.given->reply);
    }
    void ReplyWord(uint32_t word) {
        ByteWriter w;
        w.U32(word);
        Reply(w);
    }
    // The value calls: the value text goes back when the client gave a buffer, then the value
    // and, for the calls that have one, the extra word.
    void ReplyValue(uint32_t textPtr, const char *text, int16_t value, const uint32_t *extra) {
        if (text)
            s.WriteBufferData(textPtr, ValueTextLength(text), err, 0);
        ByteWriter w;
        w.I16(value);
        if (extra)
            w.U32(*extra);
        Reply(w);
    }

private:
    static uint32_t ValueTextLength(const char *text) {
        return static_cast<uint32_t>(strnlen(text, kValueTextSize - 1)) + 1;
    }

    QvdpuServer &s;
    QV_ERROR *err;
};

namespace {

// Size of count items of `width` bytes, or 0xFFFFFFFF when it does not fit 32 bits (which
// AllocBuffer refuses).
uint32_t ItemsSize(uint32_t count, uint32_t width) {
    uint64_t n = static_cast<uint64_t>(count) * width;
    return n > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(n);
}

}  // namespace

QvdpuServer::~QvdpuServer() = default;

void QvdpuServer::MakeBuffer(uint32_t *pointer, uint32_t size, QV_ERROR *err, int index) {
    AllocBuffer(pointer, size, err, index);
    // A marshalling without buffers (window messages) hands the implementation no buffer.
    if (*pointer && !BufferAt(index))
        *pointer = 0;
}

uint32_t QvdpuServer::ReceiveBlock(uint32_t *pointer, uint32_t length, QV_ERROR *err, int index) {
    MakeBuffer(pointer, length, err, index);
    return ReadBufferData(*pointer, length, err, index);
}

uint8_t *QvdpuServer::BufferOf(uint32_t pointer, int index) {
    return pointer ? BufferAt(index) : nullptr;
}

char *QvdpuServer::TextOf(uint32_t pointer, int index) {
    return reinterpret_cast<char *>(BufferOf(pointer, index));
}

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

QV_ERROR QvdpuServer::DispatchRecords(RIFCall *call, QV_ERROR *err) {
    QV_ERROR own = 0;
    if (!err)
        err = &own;
    if (*err)
        return *err;
    if (!call || !call->request || !call->reply) {
        *err = QVE_INTERNAL;
        return *err;
    }
    uint8_t command = call->request[kReqCommand];
    if (const QvdpuCallShape *shape = FindCallShape(command)) {
        // Records of other lengths than the call's would be read and written past their ends.
        if (RecordLength(call->request) != shape->requestLength ||
            RecordLength(call->reply) != shape->replyLength) {
            *err = QVE_INTERNAL;
            return *err;
        }
        if (GetRpcTraceLevel() > 0)
            RpcTrace(std::string(call->name ? call->name : shape->name) + " ");
    }
    given = call;
    Dispatch(command, err);
    given = nullptr;
    return *err;
}

void QvdpuServer::H_words(QV_ERROR *err, uint8_t command) {
    Request q(*this, command, err);
    if (!q.Ok())
        return;
    ByteReader p = q.Params();
    uint32_t length = CallShape(command).requestLength;
    uint32_t a = length >= 14 ? p.U32("argument") : 0;
    uint32_t b = length >= 18 ? p.U32("argument") : 0;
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
    Request q(*this, RPC_devctl, err);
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
    ReceiveBlock(&inPtr, inLength, err, 0);
    MakeBuffer(&outPtr, outCapacity, err, 1);
    if (!q.Ok())
        return;
    uint32_t returned = 0;
    int32_t result = impl->devctl(device, operation, inLength, BufferOf(inPtr, 0), outCapacity,
                                  BufferOf(outPtr, 1), &returned);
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
    Request q(*this, RPC_prm_setvalue, err);
    if (!q.Ok())
        return;
    ByteReader p = q.Params();
    uint32_t id = p.U32("id");
    uint16_t value = p.U16("value");
    uint32_t textPtr = p.U32("value text pointer");
    uint32_t flag = p.U32("SetValueIgnoreAB");
    MakeBuffer(&textPtr, kValueTextSize, err, 0);
    if (!q.Ok())
        return;
    char *text = TextOf(textPtr, 0);
    uint32_t extra = 0;
    int16_t v = impl->prm_setvalue(id, value, text, &q.status, flag, &extra);
    q.ReplyValue(textPtr, text, v, &extra);
}

void QvdpuServer::H_prm_setstring(QV_ERROR *err) {
    Request q(*this, RPC_prm_setstring, err);
    if (!q.Ok())
        return;
    ByteReader p = q.Params();
    uint32_t id = p.U32("id");
    uint32_t textPtr = p.U32("text pointer");
    p.U32("text length");
    uint32_t flag = p.U32("SetValueIgnoreAB");
    // At most 12 characters arrive; the rest of a longer text is read and dropped, and the
    // buffer's spare byte keeps the text terminated.
    ReceiveBlock(&textPtr, kValueTextSize, err, 0);
    if (!q.Ok())
        return;
    char *text = TextOf(textPtr, 0);
    if (text)
        text[kValueTextSize - 1] = 0;
    uint32_t extra = 0;
    int16_t v = impl->prm_setstring(id, text, &q.status, flag, &extra);
    q.ReplyValue(textPtr, text, v, &extra);
}

void QvdpuServer::H_prm_getvalue(QV_ERROR *err) {
    Request q(*this, RPC_prm_getvalue, err);
    if (!q.Ok())
        return;
    ByteReader p = q.Params();
    uint32_t id = p.U32("id");
    uint32_t textPtr = p.U32("value text pointer");
    MakeBuffer(&textPtr, kValueTextSize, err, 0);
    if (!q.Ok())
        return;
    char *text = TextOf(textPtr, 0);
    int16_t v = impl->prm_getvalue(id, text, &q.status);
    q.ReplyValue(textPtr, text, v, nullptr);
}

void QvdpuServer::H_pcg_create(QV_ERROR *err) {
    Request q(*this, RPC_pcg_create, err);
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
    Request q(*this, RPC_pcg_read, err);
    if (!q.Ok())
        return;
    ByteReader p = q.Params();
    uint32_t handle = p.U32("handle");
    uint32_t mode = p.U32("mode");
    uint32_t bufPtr = p.U32("buffer pointer");
    uint32_t capacity = p.U32("capacity");
    MakeBuffer(&bufPtr, capacity, err, 0);
    if (!q.Ok())
        return;
    uint32_t size = capacity;
    uint32_t count = impl->pcg_read(handle, mode, BufferOf(bufPtr, 0), &size, &q.status);
    size = std::min(size, capacity);
    WriteBufferData(bufPtr, size, err, 0);
    ByteWriter w;
    w.U32(size);
    w.U32(count);
    q.Reply(w);
}

void QvdpuServer::H_pcg_ids(QV_ERROR *err, bool add) {
    Request q(*this, add ? RPC_pcg_addparms : RPC_pcg_removeparms, err);
    if (!q.Ok())
        return;
    ByteReader p = q.Params();
    uint32_t handle = p.U32("handle");
    uint32_t idsPtr = p.U32("id array pointer");
    uint32_t count = p.U32("count");
    uint32_t bytes = ItemsSize(count, 4);
    ReceiveBlock(&idsPtr, bytes, err, 0);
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
    q.ReplyWord(count);
}

void QvdpuServer::H_pcg_parmsaddall(QV_ERROR *err) {
    Request q(*this, RPC_pcg_parmsaddall, err);
    if (!q.Ok())
        return;
    ByteReader p = q.Params();
    uint32_t handle = p.U32("handle");
    uint32_t second = p.U32("second");
    uint32_t count = p.U32("count");
    impl->pcg_parmsaddall(handle, second, &count, &q.status);
    q.ReplyWord(count);
}

void QvdpuServer::H_cc_createAlg(QV_ERROR *err) {
    Request q(*this, RPC_cc_createAlg, err);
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
    ReceiveBlock(&textPtr, textLength, err, 0);
    ReceiveBlock(&recPtr, recBytes, err, 1);
    if (!q.Ok())
        return;
    impl->cc_createAlg(first, id, TextOf(textPtr, 0), BufferOf(recPtr, 1), count, &q.status);
    q.Reply(ByteWriter());
}

void QvdpuServer::H_cc_compile(QV_ERROR *err) {
    Request q(*this, RPC_cc_compile, err);
    if (!q.Ok())
        return;
    ByteReader p = q.Params();
    uint32_t mode = p.U32("mode");
    uint32_t namePtr = p.U32("name pointer");
    uint32_t length = p.U32("name length");
    ReceiveBlock(&namePtr, length, err, 0);
    if (!q.Ok())
        return;
    impl->cc_compile(mode, TextOf(namePtr, 0), &q.status);
    q.Reply(ByteWriter());
}

void QvdpuServer::H_info_get(QV_ERROR *err) {
    Request q(*this, RPC_info_get, err);
    if (!q.Ok())
        return;
    ByteReader p = q.Params();
    uint32_t what = p.U32("what");
    uint32_t recPtr = p.U32("record pointer");
    uint32_t got = ReceiveBlock(&recPtr, kInfoHeadSize, err, 0);
    if (!q.Ok())
        return;
    QvdpuInfoHead head;
    QvdpuInfoHead *info = nullptr;
    uint32_t entriesPtr = 0;
    if (recPtr) {
        if (got == kInfoHeadSize) {
            ByteReader r(BufferAt(0), kInfoHeadSize);
            entriesPtr = head.Read(r);
        }
        MakeBuffer(&entriesPtr, head.capacity, err, 1);
        if (!q.Ok())
            return;
        head.buffer = BufferOf(entriesPtr, 1);
        if (!entriesPtr)
            head.capacity = 0;
        info = &head;
    }
    uint32_t capacity = head.capacity;
    impl->info_get(what, info, &q.status);
    if (info) {
        ByteWriter bytes;
        head.Write(bytes);
        WriteData(bytes.data().data(), kInfoHeadSize, err);
        // The whole buffer goes back, whatever the implementation did to the head.
        if (head.buffer && entriesPtr)
            WriteBufferData(entriesPtr, capacity, err, 1);
    }
    q.Reply(ByteWriter());
}

void QvdpuServer::H_info_getStatus(QV_ERROR *err) {
    Request q(*this, RPC_info_getStatus, err);
    if (!q.Ok())
        return;
    QvdpuStatus status = impl->info_getStatus(&q.status);
    ByteWriter w;
    status.Write(w);
    q.Reply(w);
}

void QvdpuServer::H_tio_write(QV_ERROR *err) {
    Request q(*this, RPC_tio_write, err);
    if (!q.Ok())
        return;
    ByteReader p = q.Params();
    uint32_t handle = p.U32("handle");
    uint32_t bufPtr = p.U32("buffer pointer");
    uint32_t length = p.U32("length");
    ReceiveBlock(&bufPtr, length, err, 0);
    if (!q.Ok())
        return;
    uint32_t taken = impl->tio_write(handle, BufferOf(bufPtr, 0), length, &q.status);
    q.ReplyWord(taken);
}

void QvdpuServer::H_tio_read(QV_ERROR *err) {
    Request q(*this, RPC_tio_read, err);
    if (!q.Ok())
        return;
    ByteReader p = q.Params();
    uint32_t handle = p.U32("handle");
    uint32_t bufPtr = p.U32("buffer pointer");
    uint32_t capacity = p.U32("capacity");
    MakeBuffer(&bufPtr, capacity, err, 0);
    if (!q.Ok())
        return;
    uint32_t n = impl->tio_read(handle, BufferOf(bufPtr, 0), capacity, &q.status);
    n = std::min(n, capacity);
    RpcTrace("\nQvdpuClient::tio_read:");
    RpcTrace("read <" + std::to_string(n) + ">\nAbout to send.");
    WriteBufferData(bufPtr, n, err, 0);
    q.ReplyWord(n);
}

void QvdpuServer::H_tio_putchar(QV_ERROR *err) {
    Request q(*this, RPC_tio_putchar, err);
    if (!q.Ok())
        return;
    ByteReader p = q.Params();
    uint32_t handle = p.U32("handle");
    uint8_t c = p.U8("character");
    q.ReplyWord(impl->tio_putchar(handle, c, &q.status));
}

void QvdpuServer::H_tio_putoutstr(QV_ERROR *err) {
    Request q(*this, RPC_tio_putoutstr, err);
    if (!q.Ok())
        return;
    ByteReader p = q.Params();
    uint32_t textPtr = p.U32("text pointer");
    uint32_t length = p.U32("text length");
    ReceiveBlock(&textPtr, length, err, 0);
    if (!q.Ok())
        return;
    q.ReplyWord(impl->tio_putoutstr(TextOf(textPtr, 0), &q.status));
}

QvdpuRIFSM::~QvdpuRIFSM() = default;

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
