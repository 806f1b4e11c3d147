/*
 * Carries out the client side of the remote calls: arguments become a request record plus data
 * blocks, and the reply is unpacked into the return value and out parameters. Record lengths come
 * from a table built at compile time from the call list. Apart from devctl, the client methods
 * hand Exchange::Run, directly or through a helper, their fields and small lambdas that move the
 * data blocks; devctl takes the steps itself. The client holds the state of the call in progress
 * (record pointers, error word, overrun flag), so one client can run only one call at a time.
 */
#include "qv/rpcdpu.h"

#include <algorithm>
#include <cstring>

#include "qv/bytestream.h"
#include "qv/precond.h"
#include "qv/rif.h"
#include "qv/rpcdpucall.h"

namespace {

// RIFCom's ReadBufferData and WriteBufferData pass over a block whose pointer is zero, so the
// blocks moved on this side have to match the token or the two ends fall out of step.
uint32_t Token(const void *p) { return p ? kPointerPresent : 0; }

// With its NUL; 0 for no text.
uint32_t TextLength(const char *text) {
    // A null text gives 0 and an empty one gives 1, so the two stay distinct on the link; "abc"
    // gives 4.
    return text ? static_cast<uint32_t>(std::strlen(text)) + 1 : 0;
}

// What a data block of n bytes takes on the link, when it is sent at all.
uint64_t DataBlock(bool sent, uint64_t n) { return sent ? 4 + n : 0; }

using Q = QvdpuCall;

// The early result of the value calls.
constexpr int16_t kNoValue = -1;

// Each record's length from the call's fields, in the list's order.
#define QVDPU_FIELD(type, field) +QvdpuFieldWidth<type>::value
// The field lists expand to terms that bring their own plus sign, which is why no operator follows
// kReqParams or kRepResults. Six four-byte request fields give 10 + 24 = 34 bytes; a record
// without fields keeps its bare header of 10 or 8.
#define QVDPU_SHAPE_(result, name, parameters, request, reply)                                     \
    {RPC_##name, #name, kReqParams request, kRepResults reply},
constexpr QvdpuCallShape kCallShapes[] = {QVDPU_CALLS(QVDPU_SHAPE_)};
#undef QVDPU_SHAPE_
#undef QVDPU_FIELD

// Evaluated by the compiler over the whole table. QvdpuCallRecords takes these lengths without
// comparing them again, so a call that outgrows the record storage has to stop the build.
constexpr bool ShapesFitRecords() {
    for (const QvdpuCallShape &c : kCallShapes)
        if (c.requestLength < kReqParams || c.requestLength > kMaxRequestLength ||
            c.replyLength < kRepResults || c.replyLength > kMaxReplyLength)
            return false;
    return true;
}

// FindCallShape stops at the first match, so a second call with the same command would get the
// first one's name and lengths. Entries are told apart by address, which keeps an entry from being
// held against itself.
constexpr bool CommandsDiffer() {
    for (const QvdpuCallShape &a : kCallShapes)
        for (const QvdpuCallShape &b : kCallShapes)
            if (&a != &b && a.command == b.command)
                return false;
    return true;
}

static_assert(CommandsDiffer(), "one call per command");
static_assert(ShapesFitRecords(), "every record fits its storage");

// A result the server gave that is larger than the caller's room: cut to the room and, as the
// caller would walk past its buffer otherwise, an error unless one is already set.
uint32_t FitToRoom(uint32_t n, uint32_t room, QV_ERROR *err) {
    if (n <= room)
        return n;
    // An error that is already set is kept. With n = 300 and room = 256 the caller gets 256 and,
    // if the word was clear, QVE_UNEXPECTED_RESPONSE.
    if (!*err)
        *err = QVE_UNEXPECTED_RESPONSE;
    return room;
}

}  // namespace

// The record must have been through InitRecord, because its length word is the bound used here.
void StoreRecordFields(uint8_t *record, uint32_t offset, const ByteWriter &fields) {
    uint32_t length = RecordLength(record);
    // The offset is compared first so that the unsigned subtraction cannot wrap. A 22-byte request
    // with fields from offset 10 has room for 22 - 10 = 12 bytes, or three words.
    QV_REQUIRE(offset <= length && fields.size() <= length - offset, "fields fit the record");
    std::copy(fields.data().begin(), fields.data().end(), record + offset);
}

// Answers null for a command outside the list; CallShape treats the same case as a broken
// precondition.
const QvdpuCallShape *FindCallShape(uint8_t command) {
    for (const QvdpuCallShape &c : kCallShapes)
        if (c.command == command)
            return &c;
    return nullptr;
}

const QvdpuCallShape &CallShape(uint8_t command) {
    const QvdpuCallShape *c = FindCallShape(command);
    QV_REQUIRE(c != nullptr, "command is one of the calls");
    return *c;
}

// desc keeps pointers to both records, and StartExchange passes them on to the client, so this
// object has to live until the exchange is over.
QvdpuCallRecords::QvdpuCallRecords(uint8_t command) : shape(CallShape(command)) {
    InitRecord(request, shape.requestLength);
    request[kReqCommand] = command;
    InitRecord(reply, shape.replyLength);
    // Until a real reply overwrites it, the status reads as not responding, so a record that was
    // never filled cannot pass for success.
    PutRecordWord(reply, kRepStatus, QVE_NOT_RESPONDING);
    desc = {shape.name, request, reply};
}

QvdpuVirtual::~QvdpuVirtual() = default;

// ---- client ----------------------------------------------------------------------------------

// One call's exchange in the call's own storage.
class QvdpuClient::Exchange : QvdpuCallRecords {
public:
    // Binds the client's marshalling to this call's records and error word. StartExchange also
    // clears the overrun flag, so a bad block in the previous call does not fail this one.
    Exchange(QvdpuClient &client, uint8_t command, QV_ERROR *err)
        : QvdpuCallRecords(command), c(client), err(err) {
        c.StartExchange(&desc, err);
        if (GetRpcTraceLevel() > 0)
            RpcTrace(std::string("\nCLI:") + shape.name);
        // Over shared memory this resets the port block, so it has to come before the first write
        // of the request.
        c.BeginCall();
    }

    // Whether the request and its data blocks (`blockBytes`, length words included) fit one
    // exchange of the link. When they cannot, the call is refused with 4 before anything is
    // sent: the server would find a cut block, and its error would stay as the pending error
    // of a healthy link.
    bool Fits(uint64_t blockBytes) {
        auto *block = dynamic_cast<RPClinkBlock *>(c.link);
        if (!block)
            return true;  // a serial line has no block to fill
        // The record's length word does not travel, hence the minus 4. A 22-byte request with a
        // block of ten ids takes 18 + 4 + 40 = 62 bytes.
        if (shape.requestLength - 4 + blockBytes <= block->Room())
            return true;
        *err = QVE_INTERNAL;
        return false;
    }
    // The parameter hides the member record of the same name, which is why the record is reached
    // through `this`. The status word ahead of the fields is cleared by SendRequest.
    template <class Fields> void Send(const Fields &request) {
        ByteWriter params;
        QvdpuWriteFields(params, request);
        StoreRecordFields(this->request, kReqParams, params);
        c.SendRequest();
    }
    // Also runs after a failed exchange, when the record may hold nothing from the server; the
    // error word decides whether these values mean anything.
    template <class Fields> void Results(Fields *results) const {
        ByteReader r(reply, shape.replyLength);
        r.Seek(kRepResults, "reply results");
        QvdpuReadFields(r, results);
    }

    // Every call with an error word, in its order: admitted, begun, refused when its blocks
    // (`blockBytes`, none for a call that sends none) cannot fit, the request, the blocks
    // `send` writes, the exchange, the blocks `read` reads back, the reply and its results.
    // False when the call is not made: the caller answers its early result.
    static constexpr uint64_t kNoBlocks = ~uint64_t(0);
    // `err` refers to the calling method's own pointer. Admit may redirect it to `own`, and the
    // lambdas, which capture that same variable, then report into a valid word. True says only
    // that the exchange was attempted; its outcome is in *err.
    template <QvdpuCall C, class Send, class Read>
    static bool Run(QvdpuClient &c, QV_ERROR *&err, QV_ERROR *own, const QvdpuRequest<C> &request,
                    QvdpuReply<C> *reply, uint64_t blockBytes, Send send, Read read) {
        if (!c.Admit(&err, own))
            return false;
        Exchange x(c, QvdpuWire<C>::kCommand, err);
        // kNoBlocks skips the size check. A count of 0 does not: it checks the request record
        // alone, as when an optional text is null.
        if (blockBytes != kNoBlocks && !x.Fits(blockBytes))
            return false;
        x.Send(request);
        send();
        c.Transact();
        // The data blocks lie ahead of the reply record on the link, so they are consumed first.
        // ReceiveReply can then turn an overrun noted here into an error.
        read();
        c.ReceiveReply();
        x.Results(reply);
        return true;
    }
    template <QvdpuCall C>
    static bool Run(QvdpuClient &c, QV_ERROR *&err, QV_ERROR *own, const QvdpuRequest<C> &request,
                    QvdpuReply<C> *reply) {
        return Run<C>(c, err, own, request, reply, kNoBlocks, [] {}, [] {});
    }
    // The calls whose request is a few words and whose result is the error word.
    template <QvdpuCall C>
    static QV_ERROR Words(QvdpuClient &c, QV_ERROR *err, const QvdpuRequest<C> &request) {
        // Needs no initial value, since Admit clears it when it puts it to use. With a null `err`
        // the answer below is read from this local.
        QV_ERROR own;
        QvdpuReply<C> reply;
        Run<C>(c, err, &own, request, &reply);
        return *err;
    }
    // The calls that send a list of parameter ids and answer a count.
    template <QvdpuCall C>
    static QV_ERROR Ids(QvdpuClient &c, uint32_t handle, const uint32_t *ids, uint32_t *count,
                        QV_ERROR *err) {
        QV_ERROR own;
        uint32_t n = count ? *count : 0;
        // Widened before multiplying: 0x40000001 ids times 4 would wrap to 4 in 32 bits and look
        // small enough to fit the block.
        uint64_t bytes = static_cast<uint64_t>(n) * 4;
        QvdpuReply<C> reply;
        auto send = [&] {
            if (!ids)
                return;
            ByteWriter w;
            for (uint32_t i = 0; i < n; ++i)
                w.U32(ids[i]);
            c.WriteData(w.data().data(), static_cast<uint32_t>(bytes), err);
        };
        uint64_t blocks = DataBlock(ids, bytes);
        // A call that is not made answers 0 and leaves *count as it was; the reason is in the
        // error word alone.
        if (!Run<C>(c, err, &own, {handle, Token(ids), n}, &reply, blocks, send, [] {}))
            return 0;
        if (count)
            *count = reply.count;
        return *err;
    }

private:
    QvdpuClient &c;
    QV_ERROR *err;
};

QvdpuClient::~QvdpuClient() = default;

// Decides whether a call may be made and gives it an error word to work with. An error already in
// the caller's word refuses the call and stays as it is, so a series of calls sharing one word
// stops at the first failure.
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
    // Unlike a pending error, a closed link is reported in this call's word only. The next call
    // asks IsOpen again and can succeed once a server has registered.
    if (!link || !link->IsOpen()) {
        **err = QVE_NOT_RESPONDING;
        return false;
    }
    return true;
}

// `text` must have room for kValueTextSize bytes, whatever it held before. A block of length zero
// leaves it unchanged.
void QvdpuClient::ReadValueText(char *text, QV_ERROR *err) {
    uint32_t n = ReadData(text, kValueTextSize, err);
    if (*err || n == 0)
        return;
    if (!std::memchr(text, 0, n)) {
        // The caller would read on past the buffer looking for the end.
        text[n - 1] = 0;
        // ReceiveReply, later in the same call, turns this into QVE_UNEXPECTED_RESPONSE unless an
        // error is already set. A five-byte block without a NUL thus yields four characters and an
        // error.
        overrun = true;
    }
}

int32_t QvdpuClient::devctl(uint32_t device, uint32_t operation, uint32_t inLength, const void *in,
                            uint32_t outCapacity, void *out, uint32_t *returnedLength) {
    // Whatever is thrown on the way reaches the caller as QVE_NOT_RESPONDING, with only the text
    // of a Qverror carried over. Errors that DevctlExchange returns as its result pass through
    // unchanged.
    try {
        return DevctlExchange(device, operation, inLength, in, outCapacity, out, returnedLength);
    } catch (const Qverror &e) {
        QV_THROW(Qverror(QVE_NOT_RESPONDING, e.text));
    } catch (...) {
        QV_THROW(Qverror(QVE_NOT_RESPONDING, "(unknown)"));
    }
}

// devctl has no error word: it answers its error, and its output follows the reply.
int32_t QvdpuClient::DevctlExchange(uint32_t device, uint32_t operation, uint32_t inLength,
                                    const void *in, uint32_t outCapacity, void *out,
                                    uint32_t *returnedLength) {
    // These are Admit's checks again, with the error as the return value because the caller gave
    // no word for it.
    if (pendingError)
        return static_cast<int32_t>(pendingError);
    if (!link || !link->IsOpen())
        return QVE_NOT_RESPONDING;
    // StartExchange keeps the address of this word, so the marshalling steps below report their
    // failures here.
    QV_ERROR err = 0;
    Exchange x(*this, RPC_devctl, &err);
    if (inLength > kMaxDevctlData || outCapacity > kMaxDevctlData)
        return QVE_DEVICE_BUFFER;
    x.Send(
        QvdpuRequest<Q::devctl>{device, operation, inLength, Token(in), outCapacity, Token(out)});
    // An input of zero length sends no block, even when `in` is not null.
    if (inLength && in)
        WriteData(in, inLength, &err);
    Transact();
    ReceiveReply();
    QvdpuReply<Q::devctl> r;
    x.Results(&r);
    uint32_t length = r.returnedLength;
    // Here the output block follows the reply, the reverse of Run, and is read only when the reply
    // reports a length. After an earlier error ReadData reads nothing and answers 0.
    if (length && out) {
        uint32_t room = std::min(length, outCapacity);
        uint32_t stored = ReadData(out, room, &err);
        // ReceiveReply has already run, so an overrun in this last block has to become an error
        // here. With outCapacity = 16 and a reported length of 20, at most 16 bytes are stored and
        // the call fails.
        if (!err && (length > outCapacity || overrun))
            err = QVE_UNEXPECTED_RESPONSE;
        length = stored;
    }
    // With an `out` buffer this is the number of bytes stored; without one it is the length the
    // reply reported.
    if (returnedLength)
        *returnedLength = length;
    return err ? static_cast<int32_t>(err) : r.result;
}

int16_t QvdpuClient::prm_setvalue(uint32_t id, uint16_t value, char *valueText, QV_ERROR *err,
                                  uint32_t ignoreAB, uint32_t *extra) {
    QV_ERROR own;
    QvdpuReply<Q::prm_setvalue> r;
    auto read = [&] {
        if (valueText)
            ReadValueText(valueText, err);
    };
    // kNoValue means the call was not made, and *extra is then left alone.
    if (!Exchange::Run<Q::prm_setvalue>(
            *this, err, &own, {id, value, Token(valueText), ignoreAB}, &r, Exchange::kNoBlocks,
            [] {}, read))
        return kNoValue;
    if (extra)
        *extra = r.extra;
    return r.value;
}

// `text` is both input and output: its content goes out with its NUL, then the server's text is
// written over it. The buffer therefore needs kValueTextSize bytes even when the text sent is
// short.
int16_t QvdpuClient::prm_setstring(uint32_t id, char *text, QV_ERROR *err, uint32_t ignoreAB,
                                   uint32_t *extra) {
    QV_ERROR own;
    uint32_t length = TextLength(text);
    QvdpuReply<Q::prm_setstring> r;
    auto send = [&] {
        if (text)
            WriteData(text, length, err);
    };
    auto read = [&] {
        if (text)
            ReadValueText(text, err);
    };
    if (!Exchange::Run<Q::prm_setstring>(*this, err, &own, {id, Token(text), length, ignoreAB}, &r,
                                         DataBlock(text, length), send, read))
        return kNoValue;
    if (extra)
        *extra = r.extra;
    return r.value;
}

int16_t QvdpuClient::prm_getvalue(uint32_t id, char *valueText, QV_ERROR *err) {
    QV_ERROR own;
    QvdpuReply<Q::prm_getvalue> r;
    auto read = [&] {
        if (valueText)
            ReadValueText(valueText, err);
    };
    if (!Exchange::Run<Q::prm_getvalue>(
            *this, err, &own, {id, Token(valueText)}, &r, Exchange::kNoBlocks, [] {}, read))
        return kNoValue;
    return r.value;
}

// *second travels both ways, and a null pointer sends 0. A call that is not made answers 0 and
// does not touch it.
uint32_t QvdpuClient::pcg_create(uint32_t first, uint32_t *second, QV_ERROR *err) {
    QV_ERROR own;
    QvdpuReply<Q::pcg_create> r;
    if (!Exchange::Run<Q::pcg_create>(*this, err, &own, {first, second ? *second : 0}, &r))
        return 0;
    if (second)
        *second = r.second;
    return r.handle;
}

QV_ERROR QvdpuClient::pcg_destroy(uint32_t handle, QV_ERROR *err) {
    return Exchange::Words<Q::pcg_destroy>(*this, err, {handle});
}

// *size is the buffer's room on entry and the bytes used on return; a null `size` counts as no
// room.
uint32_t QvdpuClient::pcg_read(uint32_t handle, uint32_t mode, void *buffer, uint32_t *size,
                               QV_ERROR *err) {
    QV_ERROR own;
    uint32_t capacity = size ? *size : 0;
    QvdpuReply<Q::pcg_read> r;
    auto read = [&] {
        if (buffer)
            ReadData(buffer, capacity, err);
    };
    if (!Exchange::Run<Q::pcg_read>(
            *this, err, &own, {handle, mode, Token(buffer), capacity}, &r, Exchange::kNoBlocks,
            [] {}, read))
        return 0;
    // The size in the reply is a separate number from the data block's own length, so it is
    // checked on its own although ReadData already kept within the capacity.
    uint32_t used = FitToRoom(r.size, capacity, err);
    if (size)
        *size = used;
    return r.count;
}

uint32_t QvdpuClient::pcg_invalidate(uint32_t handle, QV_ERROR *err) {
    QV_ERROR own;
    QvdpuReply<Q::pcg_invalidate> r;
    if (!Exchange::Run<Q::pcg_invalidate>(*this, err, &own, {handle}, &r))
        return 0;
    return r.result;
}

QV_ERROR QvdpuClient::pcg_addparms(uint32_t handle, const uint32_t *ids, uint32_t *count,
                                   QV_ERROR *err) {
    return Exchange::Ids<Q::pcg_addparms>(*this, handle, ids, count, err);
}

QV_ERROR QvdpuClient::pcg_removeparms(uint32_t handle, const uint32_t *ids, uint32_t *count,
                                      QV_ERROR *err) {
    return Exchange::Ids<Q::pcg_removeparms>(*this, handle, ids, count, err);
}

QV_ERROR QvdpuClient::pcg_parmsaddall(uint32_t handle, uint32_t second, uint32_t *count,
                                      QV_ERROR *err) {
    // The caller's count is output only. It is set before the call is admitted, so this constant
    // is what remains there when the call is not made.
    if (count)
        *count = kParmsAddAllCount;
    QV_ERROR own;
    QvdpuReply<Q::pcg_parmsaddall> r;
    if (!Exchange::Run<Q::pcg_parmsaddall>(*this, err, &own, {handle, second, kParmsAddAllCount},
                                           &r))
        return 0;
    if (count)
        *count = r.count;
    return *err;
}

QV_ERROR QvdpuClient::cc_createAlg(uint32_t first, uint32_t id, const char *text,
                                   const void *records, uint32_t count, QV_ERROR *err) {
    QV_ERROR own;
    uint32_t length = TextLength(text);
    // Computed in 64 bits so that a large count cannot wrap to a small size before Fits compares
    // it with the block's room.
    uint64_t bytes = static_cast<uint64_t>(count) * kConnectionRecordSize;
    QvdpuReply<Q::cc_createAlg> r;
    // A block carries a length but no label, so this order, text before records, is all that tells
    // the two apart.
    auto send = [&] {
        if (text)
            WriteData(text, length, err);
        if (records)
            WriteData(records, static_cast<uint32_t>(bytes), err);
    };
    uint64_t blocks = DataBlock(text, length) + DataBlock(records, bytes);
    // Run's result can be ignored: a refusal has already put its reason in *err, and `err` points
    // to a valid word by then.
    Exchange::Run<Q::cc_createAlg>(*this, err, &own,
                                   {first, id, Token(text), length, Token(records), count}, &r,
                                   blocks, send, [] {});
    return *err;
}

QV_ERROR QvdpuClient::cc_destroyAlg(uint32_t first, uint32_t second, QV_ERROR *err) {
    return Exchange::Words<Q::cc_destroyAlg>(*this, err, {first, second});
}

QV_ERROR QvdpuClient::cc_compile(uint32_t mode, const char *name, QV_ERROR *err) {
    QV_ERROR own;
    uint32_t length = TextLength(name);
    QvdpuReply<Q::cc_compile> r;
    auto send = [&] {
        if (name)
            WriteData(name, length, err);
    };
    Exchange::Run<Q::cc_compile>(*this, err, &own, {mode, Token(name), length}, &r,
                                 DataBlock(name, length), send, [] {});
    return *err;
}

QV_ERROR QvdpuClient::cc_decompile(uint32_t arg, QV_ERROR *err) {
    return Exchange::Words<Q::cc_decompile>(*this, err, {arg});
}

QV_ERROR QvdpuClient::cc_start(uint32_t arg, QV_ERROR *err) {
    return Exchange::Words<Q::cc_start>(*this, err, {arg});
}

QV_ERROR QvdpuClient::info_get(uint32_t what, QvdpuInfoHead *info, QV_ERROR *err) {
    QV_ERROR own;
    // Taken before the exchange, because reading the server's head into `info` replaces its
    // fields.
    uint8_t *buffer = info ? info->buffer : nullptr;
    uint32_t capacity = info ? info->capacity : 0;
    QvdpuReply<Q::info_get> r;
    auto send = [&] {
        if (!info)
            return;
        ByteWriter head;
        info->Write(head);
        WriteData(head.data().data(), kInfoHeadSize, err);
    };
    auto read = [&] {
        if (!info)
            return;
        uint8_t head[kInfoHeadSize] = {};
        uint32_t n = ReadData(head, kInfoHeadSize, err);
        if (!*err && n < kInfoHeadSize)
            overrun = true;  // a short head: treat like any malformed block
        // The head is read into `info` only when it arrived whole and without error, so a failed
        // or short answer leaves the caller's fields alone.
        if (!*err && n == kInfoHeadSize) {
            ByteReader hr(head, kInfoHeadSize);
            // When this is non-zero and the caller gave a buffer, a second block follows the head
            // and is read into that buffer.
            uint32_t received = info->Read(hr);
            // The buffer and its size stay the caller's: the server's values mean nothing here.
            info->buffer = buffer;
            info->capacity = capacity;
            if (buffer && received)
                ReadData(buffer, capacity, err);
        }
    };
    Exchange::Run<Q::info_get>(*this, err, &own, {what, Token(info)}, &r, Exchange::kNoBlocks, send,
                               read);
    return *err;
}

// A call that is not made answers a value-initialised status, so the error word has to be checked
// before the status is used.
QvdpuStatus QvdpuClient::info_getStatus(QV_ERROR *err) {
    QV_ERROR own;
    QvdpuReply<Q::info_getStatus> r;
    if (!Exchange::Run<Q::info_getStatus>(*this, err, &own, {}, &r))
        return {};
    return r.status;
}

QV_ERROR QvdpuClient::dgs_runTest(uint32_t operation, uint32_t test, QV_ERROR *err) {
    return Exchange::Words<Q::dgs_runTest>(*this, err, {operation, test});
}

QV_ERROR QvdpuClient::pst_save(uint32_t arg, QV_ERROR *err) {
    return Exchange::Words<Q::pst_save>(*this, err, {arg});
}

QV_ERROR QvdpuClient::pst_load(uint32_t arg, QV_ERROR *err) {
    return Exchange::Words<Q::pst_load>(*this, err, {arg});
}

uint32_t QvdpuClient::tio_logon(QV_ERROR *err) {
    QV_ERROR own;
    QvdpuReply<Q::tio_logon> r;
    if (!Exchange::Run<Q::tio_logon>(*this, err, &own, {}, &r))
        return 0;
    return r.handle;
}

QV_ERROR QvdpuClient::tio_logoff(uint32_t handle, QV_ERROR *err) {
    return Exchange::Words<Q::tio_logoff>(*this, err, {handle});
}

// A call that is not made answers the full length, so the error word, not the count, tells a
// refusal from a write that was taken whole.
uint32_t QvdpuClient::tio_write(uint32_t handle, const void *buffer, uint32_t length,
                                QV_ERROR *err) {
    QV_ERROR own;
    QvdpuReply<Q::tio_write> r;
    auto send = [&] {
        if (buffer)
            WriteData(buffer, length, err);
    };
    if (!Exchange::Run<Q::tio_write>(*this, err, &own, {handle, Token(buffer), length}, &r,
                                     DataBlock(buffer, length), send, [] {}))
        return length;
    return r.taken;
}

uint32_t QvdpuClient::tio_read(uint32_t handle, void *buffer, uint32_t capacity, QV_ERROR *err) {
    QV_ERROR own;
    QvdpuReply<Q::tio_read> r;
    auto read = [&] {
        if (buffer)
            ReadData(buffer, capacity, err);
    };
    if (!Exchange::Run<Q::tio_read>(
            *this, err, &own, {handle, Token(buffer), capacity}, &r, Exchange::kNoBlocks, [] {},
            read))
        return 0;
    // The block was cut to the capacity while reading, but the reported count was not: with room
    // for 80 and a count of 100 the caller gets 80 and an error.
    return FitToRoom(r.count, capacity, err);
}

uint32_t QvdpuClient::tio_putchar(uint32_t handle, uint8_t c, QV_ERROR *err) {
    QV_ERROR own;
    QvdpuReply<Q::tio_putchar> r;
    if (!Exchange::Run<Q::tio_putchar>(*this, err, &own, {handle, c}, &r))
        return 0;
    return r.result;
}

// Takes no handle, unlike tio_write and tio_putchar. An empty string still sends its NUL as a
// one-byte block, while a null text sends no block and a length of 0.
uint32_t QvdpuClient::tio_putoutstr(const char *text, QV_ERROR *err) {
    QV_ERROR own;
    uint32_t length = TextLength(text);
    QvdpuReply<Q::tio_putoutstr> r;
    auto send = [&] {
        if (text)
            WriteData(text, length, err);
    };
    if (!Exchange::Run<Q::tio_putoutstr>(*this, err, &own, {Token(text), length}, &r,
                                         DataBlock(text, length), send, [] {}))
        return 0;
    return r.result;
}

QvdpuRIFCC::~QvdpuRIFCC() = default;
QvdpuRIFCM::~QvdpuRIFCM() = default;
QvdpuRIFCB::~QvdpuRIFCB() = default;
