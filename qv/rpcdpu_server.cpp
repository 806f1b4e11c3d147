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
    // Building a Request already receives it: the constructor begins the exchange, takes in the
    // request record and loads the starting status. A handler therefore has to test Ok() before it
    // looks at any parameter. Here `err` is the link's error word, kept apart from `status`, which
    // belongs to the implementation.
    Request(QvdpuServer &server, uint8_t command, QV_ERROR *err)
        : QvdpuCallRecords(command), s(server), err(err) {
        // Records that came with the call (window messages): the dispatcher checked their lengths.
        if (s.given)
            std::copy_n(s.given->request, shape.requestLength, request);
        s.StartExchange(&desc, err);
        if (GetRpcTraceLevel() > 0)
            RpcTrace(std::string("\nSRV:") + shape.name);
        s.ReceiveRequest();
        // Read only after the request is in, so the implementation starts with the error word the
        // reply record holds at that point instead of an assumed 0.
        status = ByteReader(reply + kRepStatus, 4).U32("status");
    }

    // Looks at the link error alone. A non-zero `status` is an ordinary outcome of the call and
    // still gets a reply.
    bool Ok() const { return *err == 0; }
    // The implementation's error word.
    QV_ERROR status = 0;

    // Unpacks the parameter fields in wire order, starting at kReqParams. The reader is bounded by
    // this call's own request length, not by the size of the storage behind it.
    template <class Fields> void Params(Fields *params) const {
        ByteReader r(request, shape.requestLength);
        r.Seek(kReqParams, "request parameters");
        QvdpuReadFields(r, params);
    }
    // The record must be complete before SendReply: status word first, then the results packed in
    // the list's order. For a call that brought its records, the finished reply is also copied
    // into the caller's reply record, which is how the results get back when there is no link.
    template <class Fields> void Reply(const Fields &results) {
        ByteWriter w;
        QvdpuWriteFields(w, results);
        PutRecordWord(reply, kRepStatus, status);
        StoreRecordFields(reply, kRepResults, w);
        s.SendReply();
        if (s.given)
            std::copy_n(reply, shape.replyLength, s.given->reply);
    }

    // Every call, in its order: the request and its parameters; then `body`, which receives
    // the call's blocks and makes its buffers, calls the implementation with the error word
    // given, sends the blocks that go before the reply and fills the results, answering false
    // when a block failed (no reply then); the reply; and `after`, the blocks that follow it.
    template <QvdpuCall C, class Body, class After>
    static void Serve(QvdpuServer &s, QV_ERROR *err, Body body, After after) {
        // The command number comes from the call's wire description, so the record lengths always
        // belong to the handler that runs, whatever byte the dispatcher switched on.
        Request q(s, QvdpuWire<C>::kCommand, err);
        if (!q.Ok())
            return;
        QvdpuRequest<C> params;
        q.Params(&params);
        QvdpuReply<C> results;
        // The body gets `q.status` as the implementation's error word and reports link trouble
        // through `err`. Returning false leaves the exchange without a reply, and `err` then
        // carries the reason back through Dispatch.
        if (!body(params, results, &q.status))
            return;
        q.Reply(results);
        // Runs once the reply has gone out, with the parameters as the body left them, so a
        // pointer cleared by MakeBuffer is seen as absent here too.
        after(params, results);
    }
    template <QvdpuCall C, class Body> static void Serve(QvdpuServer &s, QV_ERROR *err, Body body) {
        Serve<C>(s, err, body, [](const QvdpuRequest<C> &, const QvdpuReply<C> &) {});
    }

    // The value text goes back when the client gave a buffer, before the results.
    static uint32_t ValueTextLength(const char *text) {
        // The length includes the terminator and stays within 1 to 13: "abc" gives 4, a text of 12
        // characters gives 13. The scan stops after 12 bytes, so a buffer without a NUL is not
        // read past its end.
        return static_cast<uint32_t>(strnlen(text, kValueTextSize - 1)) + 1;
    }

private:
    QvdpuServer &s;
    QV_ERROR *err;
};

namespace {

// Size of count items of `width` bytes, or 0xFFFFFFFF when it does not fit 32 bits (which
// AllocBuffer refuses).
uint32_t ItemsSize(uint32_t count, uint32_t width) {
    // The product is formed in 64 bits because a 32-bit one would wrap: 0x40000000 ids of 4 bytes
    // would come out as 0, and a tiny buffer would pass for a huge list. Here that count gives
    // 0xFFFFFFFF, while 3 records of 12 bytes give 36.
    uint64_t n = static_cast<uint64_t>(count) * width;
    return n > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(n);
}

}  // namespace

// `impl` is a plain pointer that is not deleted here: whoever made the implementation keeps it
// alive for as long as the server can receive requests.
QvdpuServer::~QvdpuServer() = default;

// Works on the handler's own copy of the token. After this call that word answers one question for
// the rest of the handler: is there a buffer at `index`?
void QvdpuServer::MakeBuffer(uint32_t *pointer, uint32_t size, QV_ERROR *err, int index) {
    AllocBuffer(pointer, size, err, index);
    // A marshalling without buffers (window messages) hands the implementation no buffer.
    if (*pointer && !BufferAt(index))
        *pointer = 0;
}

// Allocation and read are both attempted before the caller looks at *err, so one check after the
// last ReceiveBlock of a handler covers all of them.
uint32_t QvdpuServer::ReceiveBlock(uint32_t *pointer, uint32_t length, QV_ERROR *err, int index) {
    MakeBuffer(pointer, length, err, index);
    return ReadBufferData(*pointer, length, err, index);
}

// The token decides, not the slot: a slot number says nothing about whether this client passed a
// pointer, and the implementation must see null when it did not.
uint8_t *QvdpuServer::BufferOf(uint32_t pointer, int index) {
    return pointer ? BufferAt(index) : nullptr;
}

char *QvdpuServer::TextOf(uint32_t pointer, int index) {
    return reinterpret_cast<char *>(BufferOf(pointer, index));
}

// Entry for one request whose class and command bytes have been consumed. It picks the handler,
// and the handler does the whole exchange through Request::Serve. The returned word is the link
// error; the implementation's error travels in the reply.
QV_ERROR QvdpuServer::Dispatch(uint8_t command, QV_ERROR *err) {
    QV_ERROR own = 0;
    if (!err)
        err = &own;
    // An error from reading the head bytes ends the request here, before `command`, which may be
    // meaningless then, is used.
    if (*err)
        return *err;
    switch (command) {
// One case per entry of the call list, so a call added there needs its RPC_ number and its H_
// handler before this builds.
#define QVDPU_DISPATCH_(result, name, ...)                                                         \
    case RPC_##name: H_##name(err); break;
        QVDPU_CALLS(QVDPU_DISPATCH_)
#undef QVDPU_DISPATCH_
    default:
        // Nothing more of the request is read and no reply is sent; the caller learns of it
        // through the error word alone.
        RpcTrace("\n*UNKNOWN RPC CMD " + std::to_string(command) + "*");
        *err = QVE_UNKNOWN_COMMAND;
        break;
    }
    // Handlers return early in several places without cleaning up, so their buffers are released
    // here for every outcome. Pointers handed to the implementation are good only during its call.
    FreeBuffers();
    return *err;
}

// Puts a call that arrives as two records through the same handlers as a linked one. `given` tells
// Request to copy the request from the descriptor and the reply back into it.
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
    // A command without a shape skips the length check. If the call list lacks it, Dispatch's
    // default case rejects it before any record is touched.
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
    // Set only around Dispatch, so a later request that comes over a link is not mistaken for one
    // with records. One descriptor is held at a time.
    given = call;
    Dispatch(command, err);
    given = nullptr;
    return *err;
}

using Q = QvdpuCall;

// The one call whose error is its result: the status parameter is left unused and the
// implementation's return value travels in the `result` field.
void QvdpuServer::H_devctl(QV_ERROR *err) {
    Request::Serve<Q::devctl>(
        *this, err,
        [&](QvdpuRequest<Q::devctl> &p, QvdpuReply<Q::devctl> &r, QV_ERROR *) {
            // The client sends the input only when it has both a buffer and a length.
            if (!p.inLength)
                p.in = 0;
            // Slot 0 holds the input and slot 1 the output, so both exist side by side while the
            // implementation runs.
            ReceiveBlock(&p.in, p.inLength, err, 0);
            MakeBuffer(&p.out, p.outCapacity, err, 1);
            if (*err)
                return false;
            r.result = impl->devctl(p.device, p.operation, p.inLength, BufferOf(p.in, 0),
                                    p.outCapacity, BufferOf(p.out, 1), &r.returnedLength);
            // Limits the count to what the buffer can hold: with a capacity of 100, a reported 150
            // becomes 100, which is also the number of bytes sent. Without an output buffer the
            // implementation's figure goes back unchanged.
            if (p.out)
                r.returnedLength = std::min(r.returnedLength, p.outCapacity);
            return true;
        },
        [&](const QvdpuRequest<Q::devctl> &p, const QvdpuReply<Q::devctl> &r) {
            // The output follows the reply, unlike the blocks of the other calls, and has the
            // length the reply has just announced.
            if (r.returnedLength)
                WriteBufferData(p.out, r.returnedLength, err, 1);
        });
}

void QvdpuServer::H_prm_setvalue(QV_ERROR *err) {
    Request::Serve<Q::prm_setvalue>(*this, err, [&](auto &p, auto &r, QV_ERROR *status) {
        // The buffer is only made, not received: the text is purely a result here, and the client
        // sends no block for it.
        MakeBuffer(&p.valueText, kValueTextSize, err, 0);
        if (*err)
            return false;
        char *text = TextOf(p.valueText, 0);
        r.value = impl->prm_setvalue(p.id, p.value, text, status, p.ignoreAB, &r.extra);
        if (text)
            WriteBufferData(p.valueText, Request::ValueTextLength(text), err, 0);
        return true;
    });
}

// The text goes both ways through one buffer: it is received, passed to the implementation, and
// sent back as the implementation left it. The block is always taken as 13 bytes at most; the
// request's `length` field is not consulted.
void QvdpuServer::H_prm_setstring(QV_ERROR *err) {
    Request::Serve<Q::prm_setstring>(*this, err, [&](auto &p, auto &r, QV_ERROR *status) {
        // At most 12 characters arrive; the rest of a longer text is read and dropped, and the
        // buffer's spare byte keeps the text terminated.
        ReceiveBlock(&p.text, kValueTextSize, err, 0);
        if (*err)
            return false;
        char *text = TextOf(p.text, 0);
        if (text)
            text[kValueTextSize - 1] = 0;
        r.value = impl->prm_setstring(p.id, text, status, p.ignoreAB, &r.extra);
        if (text)
            WriteBufferData(p.text, Request::ValueTextLength(text), err, 0);
        return true;
    });
}

void QvdpuServer::H_prm_getvalue(QV_ERROR *err) {
    Request::Serve<Q::prm_getvalue>(*this, err, [&](auto &p, auto &r, QV_ERROR *status) {
        MakeBuffer(&p.valueText, kValueTextSize, err, 0);
        if (*err)
            return false;
        char *text = TextOf(p.valueText, 0);
        r.value = impl->prm_getvalue(p.id, text, status);
        if (text)
            WriteBufferData(p.valueText, Request::ValueTextLength(text), err, 0);
        return true;
    });
}

void QvdpuServer::H_pcg_create(QV_ERROR *err) {
    Request::Serve<Q::pcg_create>(*this, err, [&](auto &p, auto &r, QV_ERROR *status) {
        // `second` carries a value in both directions, not a buffer token. The reply starts with
        // the client's word, so an implementation that leaves it alone returns it unchanged.
        r.second = p.second;
        r.handle = impl->pcg_create(p.first, &r.second, status);
        return true;
    });
}

void QvdpuServer::H_pcg_destroy(QV_ERROR *err) {
    Request::Serve<Q::pcg_destroy>(*this, err, [&](auto &p, auto &, QV_ERROR *status) {
        // The returned QV_ERROR is dropped; the client gets the error through `status`. The other
        // calls that return QV_ERROR are served in the same way.
        impl->pcg_destroy(p.handle, status);
        return true;
    });
}

void QvdpuServer::H_pcg_read(QV_ERROR *err) {
    Request::Serve<Q::pcg_read>(*this, err, [&](auto &p, auto &r, QV_ERROR *status) {
        MakeBuffer(&p.buffer, p.capacity, err, 0);
        if (*err)
            return false;
        // `size` goes in as the room available and comes out as the bytes filled. It is cut to the
        // capacity before it is used as a block length: with room for 64, an answer of 80 sends
        // 64. `count` is a separate result and is not limited.
        r.size = p.capacity;
        r.count = impl->pcg_read(p.handle, p.mode, BufferOf(p.buffer, 0), &r.size, status);
        r.size = std::min(r.size, p.capacity);
        WriteBufferData(p.buffer, r.size, err, 0);
        return true;
    });
}

void QvdpuServer::H_pcg_invalidate(QV_ERROR *err) {
    Request::Serve<Q::pcg_invalidate>(*this, err, [&](auto &p, auto &, QV_ERROR *status) {
        impl->pcg_invalidate(p.handle, status);  // its result is not sent
        return true;
    });
}

// The id calls: the list arrives as a block of words.
template <QvdpuCall C, class Call> void QvdpuServer::ServeIds(QV_ERROR *err, Call call) {
    Request::Serve<C>(*this, err, [&](auto &p, auto &r, QV_ERROR *status) {
        // An oversized count turns into 0xFFFFFFFF here and fails in the allocation, so the
        // `reserve` below is not reached with it.
        uint32_t bytes = ItemsSize(p.count, 4);
        ReceiveBlock(&p.ids, bytes, err, 0);
        if (*err)
            return false;
        // The words are decoded one by one instead of casting the buffer, which keeps the result
        // independent of the buffer's alignment. Three ids arrive as 12 bytes and become three
        // elements.
        std::vector<uint32_t> ids;
        if (p.ids) {
            ByteReader br(BufferAt(0), bytes);
            ids.reserve(p.count);
            for (uint32_t i = 0; i < p.count; ++i)
                ids.push_back(br.U32("id"));
        }
        r.count = p.count;
        // The count is passed even when the list is absent, and an empty list may also give a null
        // pointer, so the implementation has to cope with null ids. The same word brings its count
        // back.
        call(p.handle, p.ids ? ids.data() : nullptr, &r.count, status);
        return true;
    });
}

void QvdpuServer::H_pcg_addparms(QV_ERROR *err) {
    ServeIds<Q::pcg_addparms>(
        err, [&](uint32_t handle, const uint32_t *ids, uint32_t *count, QV_ERROR *status) {
            impl->pcg_addparms(handle, ids, count, status);
        });
}

void QvdpuServer::H_pcg_removeparms(QV_ERROR *err) {
    ServeIds<Q::pcg_removeparms>(
        err, [&](uint32_t handle, const uint32_t *ids, uint32_t *count, QV_ERROR *status) {
            impl->pcg_removeparms(handle, ids, count, status);
        });
}

void QvdpuServer::H_pcg_parmsaddall(QV_ERROR *err) {
    Request::Serve<Q::pcg_parmsaddall>(*this, err, [&](auto &p, auto &r, QV_ERROR *status) {
        // No id list travels with this call; `count` is a plain value that the implementation may
        // overwrite.
        r.count = p.count;
        impl->pcg_parmsaddall(p.handle, p.second, &r.count, status);
        return true;
    });
}

void QvdpuServer::H_cc_createAlg(QV_ERROR *err) {
    Request::Serve<Q::cc_createAlg>(*this, err, [&](auto &p, auto &, QV_ERROR *status) {
        // The blocks are read in the order they lie on the link, text before records; swapping
        // these two lines would cut both at the wrong place. The records are handed on as raw
        // bytes, `count` times 12.
        ReceiveBlock(&p.text, p.length, err, 0);
        ReceiveBlock(&p.records, ItemsSize(p.count, kConnectionRecordSize), err, 1);
        if (*err)
            return false;
        impl->cc_createAlg(p.first, p.id, TextOf(p.text, 0), BufferOf(p.records, 1), p.count,
                           status);
        return true;
    });
}

void QvdpuServer::H_cc_destroyAlg(QV_ERROR *err) {
    Request::Serve<Q::cc_destroyAlg>(*this, err, [&](auto &p, auto &, QV_ERROR *status) {
        impl->cc_destroyAlg(p.first, p.second, status);
        return true;
    });
}

void QvdpuServer::H_cc_compile(QV_ERROR *err) {
    Request::Serve<Q::cc_compile>(*this, err, [&](auto &p, auto &, QV_ERROR *status) {
        ReceiveBlock(&p.name, p.length, err, 0);
        if (*err)
            return false;
        impl->cc_compile(p.mode, TextOf(p.name, 0), status);
        return true;
    });
}

void QvdpuServer::H_cc_decompile(QV_ERROR *err) {
    Request::Serve<Q::cc_decompile>(*this, err, [&](auto &p, auto &, QV_ERROR *status) {
        impl->cc_decompile(p.arg, status);
        return true;
    });
}

void QvdpuServer::H_cc_start(QV_ERROR *err) {
    Request::Serve<Q::cc_start>(*this, err, [&](auto &p, auto &, QV_ERROR *status) {
        impl->cc_start(p.arg, status);
        return true;
    });
}

// The head arrives as a block, is decoded into a local QvdpuInfoHead and is encoded again after
// the call. The entries have their own buffer in slot 1, whose size comes from the head, so the
// head has to be read first.
void QvdpuServer::H_info_get(QV_ERROR *err) {
    Request::Serve<Q::info_get>(*this, err, [&](auto &p, auto &, QV_ERROR *status) {
        uint32_t got = ReceiveBlock(&p.info, kInfoHeadSize, err, 0);
        if (*err)
            return false;
        QvdpuInfoHead head;
        QvdpuInfoHead *info = nullptr;
        uint32_t entriesPtr = 0;
        if (p.info) {
            // A short block is not decoded: the head then keeps its initial values and the entries
            // token stays 0, so no entries buffer is made.
            if (got == kInfoHeadSize) {
                ByteReader r(BufferAt(0), kInfoHeadSize);
                entriesPtr = head.Read(r);
            }
            MakeBuffer(&entriesPtr, head.capacity, err, 1);
            if (*err)
                return false;
            head.buffer = BufferOf(entriesPtr, 1);
            // Without a buffer the capacity must read 0, or the implementation would believe it
            // has room for entries behind a null pointer.
            if (!entriesPtr)
                head.capacity = 0;
            info = &head;
        }
        // Saved before the call because the implementation can change the head, and the block sent
        // back must match the buffer made above.
        uint32_t capacity = head.capacity;
        impl->info_get(p.what, info, status);
        // Without a head from the client nothing goes back but the reply. Otherwise the order is
        // head, entries, reply.
        if (info) {
            ByteWriter bytes;
            head.Write(bytes);
            WriteData(bytes.data().data(), kInfoHeadSize, err);
            // The whole buffer goes back, whatever the implementation did to the head.
            if (head.buffer && entriesPtr)
                WriteBufferData(entriesPtr, capacity, err, 1);
        }
        return true;
    });
}

void QvdpuServer::H_info_getStatus(QV_ERROR *err) {
    Request::Serve<Q::info_getStatus>(*this, err, [&](auto &, auto &r, QV_ERROR *status) {
        // Two different words: `r.status` is the call's result, the parameter `status` its error
        // word. Both are in the reply.
        r.status = impl->info_getStatus(status);
        return true;
    });
}

void QvdpuServer::H_dgs_runTest(QV_ERROR *err) {
    Request::Serve<Q::dgs_runTest>(*this, err, [&](auto &p, auto &, QV_ERROR *status) {
        impl->dgs_runTest(p.operation, p.test, status);
        return true;
    });
}

void QvdpuServer::H_pst_save(QV_ERROR *err) {
    Request::Serve<Q::pst_save>(*this, err, [&](auto &p, auto &, QV_ERROR *status) {
        impl->pst_save(p.arg, status);
        return true;
    });
}

void QvdpuServer::H_pst_load(QV_ERROR *err) {
    Request::Serve<Q::pst_load>(*this, err, [&](auto &p, auto &, QV_ERROR *status) {
        impl->pst_load(p.arg, status);
        return true;
    });
}

void QvdpuServer::H_tio_logon(QV_ERROR *err) {
    Request::Serve<Q::tio_logon>(*this, err, [&](auto &, auto &r, QV_ERROR *status) {
        r.handle = impl->tio_logon(status);
        return true;
    });
}

void QvdpuServer::H_tio_logoff(QV_ERROR *err) {
    Request::Serve<Q::tio_logoff>(*this, err, [&](auto &p, auto &, QV_ERROR *status) {
        impl->tio_logoff(p.handle, status);
        return true;
    });
}

void QvdpuServer::H_tio_write(QV_ERROR *err) {
    Request::Serve<Q::tio_write>(*this, err, [&](auto &p, auto &r, QV_ERROR *status) {
        ReceiveBlock(&p.buffer, p.length, err, 0);
        if (*err)
            return false;
        // The number taken goes back as the implementation gives it; no block depends on it, so it
        // is not limited.
        r.taken = impl->tio_write(p.handle, BufferOf(p.buffer, 0), p.length, status);
        return true;
    });
}

void QvdpuServer::H_tio_read(QV_ERROR *err) {
    Request::Serve<Q::tio_read>(*this, err, [&](auto &p, auto &r, QV_ERROR *status) {
        MakeBuffer(&p.buffer, p.capacity, err, 0);
        if (*err)
            return false;
        uint32_t n = impl->tio_read(p.handle, BufferOf(p.buffer, 0), p.capacity, status);
        // The count doubles as the length of the block sent below, so it must not exceed the
        // buffer, whatever the implementation claims.
        r.count = std::min(n, p.capacity);
        RpcTrace("\nQvdpuClient::tio_read:");
        RpcTrace("read <" + std::to_string(r.count) + ">\nAbout to send.");
        WriteBufferData(p.buffer, r.count, err, 0);
        return true;
    });
}

void QvdpuServer::H_tio_putchar(QV_ERROR *err) {
    Request::Serve<Q::tio_putchar>(*this, err, [&](auto &p, auto &r, QV_ERROR *status) {
        r.result = impl->tio_putchar(p.handle, p.c, status);
        return true;
    });
}

void QvdpuServer::H_tio_putoutstr(QV_ERROR *err) {
    Request::Serve<Q::tio_putoutstr>(*this, err, [&](auto &p, auto &r, QV_ERROR *status) {
        ReceiveBlock(&p.text, p.length, err, 0);
        if (*err)
            return false;
        r.result = impl->tio_putoutstr(TextOf(p.text, 0), status);
        return true;
    });
}

QvdpuRIFSM::~QvdpuRIFSM() = default;

QvdpuRIFSB::~QvdpuRIFSB() = default;

// The index is checked before it selects a port. The error word is local, so a failed exchange
// does not block the next one.
QV_ERROR QvdpuRIFSB::HandleExchange(uint32_t portIndex) {
    if (portIndex >= kRpcPortCount)
        return QVE_INTERNAL;
    SetPortIndex(portIndex);
    QV_ERROR err = 0;
    uint8_t head[2] = {};
    // Reading both bytes moves the read offset to where Dispatch expects it. The class byte is not
    // examined. If the read fails, Dispatch returns the error without using the command.
    ReadBytes(head, 2, &err);
    return Dispatch(head[1], &err);
}

QvdpuRIFSC::~QvdpuRIFSC() = default;

// Answers exactly one request per call, so the caller repeats it for each further one. The head is
// read as in HandleExchange, but a serial link has no port to select.
QV_ERROR QvdpuRIFSC::ServeOne() {
    QV_ERROR err = 0;
    uint8_t head[2] = {};
    ReadBytes(head, 2, &err);
    return Dispatch(head[1], &err);
}
