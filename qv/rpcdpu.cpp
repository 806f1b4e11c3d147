#include "qv/rpcdpu.h"

#include <algorithm>
#include <cstring>

#include "qv/bytestream.h"
#include "qv/precond.h"
#include "qv/rif.h"
#include "qv/rpcdpucall.h"

namespace {

uint32_t Token(const void *p) { return p ? kPointerPresent : 0; }

// With its NUL; 0 for no text.
uint32_t TextLength(const char *text) {
    return text ? static_cast<uint32_t>(std::strlen(text)) + 1 : 0;
}

// What a data block of n bytes takes on the link, when it is sent at all.
uint64_t DataBlock(bool sent, uint64_t n) { return sent ? 4 + n : 0; }

// The early result of the value calls.
constexpr int16_t kNoValue = -1;

constexpr QvdpuCallShape kCallShapes[] = {
    {RPC_tio_logon, "tio_logon", 10, 12},          {RPC_tio_logoff, "tio_logoff", 14, 8},
    {RPC_tio_write, "tio_write", 22, 12},          {RPC_tio_read, "tio_read", 22, 12},
    {RPC_tio_putoutstr, "tio_putoutstr", 18, 12},  {RPC_tio_putchar, "tio_putchar", 15, 12},
    {RPC_prm_getvalue, "prm_getvalue", 18, 10},    {RPC_pcg_create, "pcg_create", 18, 16},
    {RPC_pcg_destroy, "pcg_destroy", 14, 8},       {RPC_pcg_read, "pcg_read", 26, 16},
    {RPC_pcg_invalidate, "pcg_invalidate", 14, 12}, {RPC_pcg_addparms, "pcg_addparms", 22, 16},
    {RPC_pcg_removeparms, "pcg_removeparms", 22, 16},
    {RPC_pcg_parmsaddall, "pcg_parmsaddall", 22, 16},
    {RPC_prm_setvalue, "prm_setvalue", 24, 14},    {RPC_prm_setstring, "prm_setstring", 26, 14},
    {RPC_cc_createAlg, "cc_createAlg", 34, 8},     {RPC_cc_destroyAlg, "cc_destroyAlg", 18, 8},
    {RPC_cc_compile, "cc_compile", 22, 8},         {RPC_cc_decompile, "cc_decompile", 14, 8},
    {RPC_cc_start, "cc_start", 14, 8},             {RPC_info_get, "info_get", 18, 8},
    {RPC_info_getStatus, "info_getStatus", 10, 11}, {RPC_dgs_runTest, "dgs_runTest", 18, 8},
    {RPC_pst_save, "pst_save", 14, 8},             {RPC_pst_load, "pst_load", 14, 8},
    {RPC_devctl, "devctl", 34, 16},
};

constexpr bool ShapesFitRecords() {
    for (const QvdpuCallShape &c : kCallShapes)
        if (c.requestLength < kReqParams || c.requestLength > kMaxRequestLength ||
            c.replyLength < kRepResults || c.replyLength > kMaxReplyLength)
            return false;
    return true;
}

constexpr bool SameName(const char *a, const char *b) {
    while (*a && *a == *b)
        ++a, ++b;
    return *a == *b;
}

constexpr const QvdpuCallShape *ShapeNamed(const char *name) {
    for (const QvdpuCallShape &c : kCallShapes)
        if (SameName(c.name, name))
            return &c;
    return nullptr;
}

// As many shapes as calls, and every call of the list has one under its name and command.
static_assert(sizeof kCallShapes / sizeof kCallShapes[0] == kQvdpuCallCount, "one shape per call");
#define QVDPU_SHAPE_OF_CALL_(result, name, parameters)                                             \
    static_assert(ShapeNamed(#name) && ShapeNamed(#name)->command == RPC_##name,                   \
                  "the shape of " #name " under its name and command");
QVDPU_CALLS(QVDPU_SHAPE_OF_CALL_)
static_assert(ShapesFitRecords(), "every record fits its storage");

// A result the server gave that is larger than the caller's room: cut to the room and, as the
// caller would walk past its buffer otherwise, an error unless one is already set.
uint32_t FitToRoom(uint32_t n, uint32_t room, QV_ERROR *err) {
    if (n <= room)
        return n;
    if (!*err)
        *err = QVE_UNEXPECTED_RESPONSE;
    return room;
}

}  // namespace

void StoreRecordFields(uint8_t *record, uint32_t offset, const ByteWriter &fields) {
    uint32_t length = RecordLength(record);
    QV_REQUIRE(offset <= length && fields.size() <= length - offset, "fields fit the record");
    std::copy(fields.data().begin(), fields.data().end(), record + offset);
}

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

QvdpuCallRecords::QvdpuCallRecords(uint8_t command) : shape(CallShape(command)) {
    InitRecord(request, shape.requestLength);
    request[kReqCommand] = command;
    InitRecord(reply, shape.replyLength);
    PutRecordWord(reply, kRepStatus, QVE_NOT_RESPONDING);
    desc = {shape.name, request, reply};
}

QvdpuVirtual::~QvdpuVirtual() = default;

// ---- client ----------------------------------------------------------------------------------

// One call's exchange in the call's own storage; `params` collects the request's parameters.
class QvdpuClient::Exchange : QvdpuCallRecords {
public:
    Exchange(QvdpuClient &client, uint8_t command, QV_ERROR *err)
        : QvdpuCallRecords(command), c(client), err(err) {
        c.StartExchange(&desc, err);
        if (GetRpcTraceLevel() > 0)
            RpcTrace(std::string("\nCLI:") + shape.name);
        c.BeginCall();
    }

    ByteWriter params;

    // Whether the request and its data blocks (`blockBytes`, length words included) fit one
    // exchange of the link. When they cannot, the call is refused with 4 before anything is
    // sent: the server would find a cut block, and its error would stay as the pending error
    // of a healthy link.
    bool Fits(uint64_t blockBytes) {
        auto *block = dynamic_cast<RPClinkBlock *>(c.link);
        if (!block)
            return true;  // a serial line has no block to fill
        if (shape.requestLength - 4 + blockBytes <= block->Room())
            return true;
        *err = QVE_INTERNAL;
        return false;
    }
    void Send() {
        StoreRecordFields(request, kReqParams, params);
        c.SendRequest();
    }
    ByteReader Results() const {
        ByteReader r(reply, shape.replyLength);
        r.Seek(kRepResults, "reply results");
        return r;
    }
    // The results of the value calls that also answer an extra word.
    int16_t ValueAndExtra(uint32_t *extra) const {
        ByteReader r = Results();
        int16_t v = r.I16("value");
        uint32_t e = r.U32("extra result");
        if (extra)
            *extra = e;
        return v;
    }

private:
    QvdpuClient &c;
    QV_ERROR *err;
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
    Exchange x(*this, RPC_devctl, &err);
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
    Exchange x(*this, RPC_prm_setvalue, err);
    x.params.U32(id);
    x.params.U16(value);
    x.params.U32(Token(valueText));
    x.params.U32(ignoreAB);
    x.Send();
    Transact();
    if (valueText)
        ReadValueText(valueText, err);
    ReceiveReply();
    return x.ValueAndExtra(extra);
}

int16_t QvdpuClient::prm_setstring(uint32_t id, char *text, QV_ERROR *err, uint32_t ignoreAB,
                                   uint32_t *extra) {
    QV_ERROR own;
    if (!Admit(&err, &own))
        return kNoValue;
    Exchange x(*this, RPC_prm_setstring, err);
    uint32_t length = TextLength(text);
    if (!x.Fits(DataBlock(text, length)))
        return kNoValue;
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
    return x.ValueAndExtra(extra);
}

int16_t QvdpuClient::prm_getvalue(uint32_t id, char *valueText, QV_ERROR *err) {
    QV_ERROR own;
    if (!Admit(&err, &own))
        return kNoValue;
    Exchange x(*this, RPC_prm_getvalue, err);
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
    Exchange x(*this, RPC_pcg_create, err);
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

QV_ERROR QvdpuClient::WordsCall(uint8_t command, std::initializer_list<uint32_t> words,
                               QV_ERROR *err) {
    QV_ERROR own;
    if (!Admit(&err, &own))
        return *err;
    Exchange x(*this, command, err);
    for (uint32_t word : words)
        x.params.U32(word);
    x.Send();
    Transact();
    ReceiveReply();
    return *err;
}

QV_ERROR QvdpuClient::pcg_destroy(uint32_t handle, QV_ERROR *err) {
    return WordsCall(RPC_pcg_destroy, {handle}, err);
}

uint32_t QvdpuClient::pcg_read(uint32_t handle, uint32_t mode, void *buffer, uint32_t *size,
                               QV_ERROR *err) {
    QV_ERROR own;
    if (!Admit(&err, &own))
        return 0;
    Exchange x(*this, RPC_pcg_read, err);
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
    uint32_t used = FitToRoom(r.U32("bytes used"), capacity, err);
    uint32_t count = r.U32("record count");
    if (size)
        *size = used;
    return count;
}

uint32_t QvdpuClient::pcg_invalidate(uint32_t handle, QV_ERROR *err) {
    QV_ERROR own;
    if (!Admit(&err, &own))
        return 0;
    Exchange x(*this, RPC_pcg_invalidate, err);
    x.params.U32(handle);
    x.Send();
    Transact();
    ReceiveReply();
    return x.Results().U32("result");
}

QV_ERROR QvdpuClient::IdsCall(uint8_t command, uint32_t handle, const uint32_t *ids,
                              uint32_t *count, QV_ERROR *err) {
    QV_ERROR own;
    if (!Admit(&err, &own))
        return 0;
    Exchange x(*this, command, err);
    uint32_t n = count ? *count : 0;
    uint64_t bytes = static_cast<uint64_t>(n) * 4;
    if (!x.Fits(DataBlock(ids, bytes)))
        return 0;
    x.params.U32(handle);
    x.params.U32(Token(ids));
    x.params.U32(n);
    x.Send();
    if (ids) {
        ByteWriter w;
        for (uint32_t i = 0; i < n; ++i)
            w.U32(ids[i]);
        WriteData(w.data().data(), static_cast<uint32_t>(bytes), err);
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
    return IdsCall(RPC_pcg_addparms, handle, ids, count, err);
}

QV_ERROR QvdpuClient::pcg_removeparms(uint32_t handle, const uint32_t *ids, uint32_t *count,
                                      QV_ERROR *err) {
    return IdsCall(RPC_pcg_removeparms, handle, ids, count, err);
}

QV_ERROR QvdpuClient::pcg_parmsaddall(uint32_t handle, uint32_t second, uint32_t *count,
                                      QV_ERROR *err) {
    if (count)
        *count = kParmsAddAllCount;
    QV_ERROR own;
    if (!Admit(&err, &own))
        return 0;
    Exchange x(*this, RPC_pcg_parmsaddall, err);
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
    Exchange x(*this, RPC_cc_createAlg, err);
    uint32_t length = TextLength(text);
    uint64_t bytes = static_cast<uint64_t>(count) * kConnectionRecordSize;
    if (!x.Fits(DataBlock(text, length) + DataBlock(records, bytes)))
        return *err;
    x.params.U32(first);
    x.params.U32(id);
    x.params.U32(Token(text));
    x.params.U32(length);
    x.params.U32(Token(records));
    x.params.U32(count);
    x.Send();
    if (text)
        WriteData(text, length, err);
    if (records)
        WriteData(records, static_cast<uint32_t>(bytes), err);
    Transact();
    ReceiveReply();
    return *err;
}

QV_ERROR QvdpuClient::cc_destroyAlg(uint32_t first, uint32_t second, QV_ERROR *err) {
    return WordsCall(RPC_cc_destroyAlg, {first, second}, err);
}

QV_ERROR QvdpuClient::cc_compile(uint32_t mode, const char *name, QV_ERROR *err) {
    QV_ERROR own;
    if (!Admit(&err, &own))
        return *err;
    Exchange x(*this, RPC_cc_compile, err);
    uint32_t length = TextLength(name);
    if (!x.Fits(DataBlock(name, length)))
        return *err;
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
    return WordsCall(RPC_cc_decompile, {arg}, err);
}

QV_ERROR QvdpuClient::cc_start(uint32_t arg, QV_ERROR *err) {
    return WordsCall(RPC_cc_start, {arg}, err);
}

QV_ERROR QvdpuClient::info_get(uint32_t what, QvdpuInfoHead *info, QV_ERROR *err) {
    QV_ERROR own;
    if (!Admit(&err, &own))
        return *err;
    Exchange x(*this, RPC_info_get, err);
    x.params.U32(what);
    x.params.U32(Token(info));
    x.Send();
    uint8_t *buffer = info ? info->buffer : nullptr;
    uint32_t capacity = info ? info->capacity : 0;
    if (info) {
        ByteWriter head;
        info->Write(head);
        WriteData(head.data().data(), kInfoHeadSize, err);
    }
    Transact();
    if (info) {
        uint8_t head[kInfoHeadSize] = {};
        uint32_t n = ReadData(head, kInfoHeadSize, err);
        if (!*err && n < kInfoHeadSize)
            overrun = true;  // a short head: treat like any malformed block
        if (!*err && n == kInfoHeadSize) {
            ByteReader r(head, kInfoHeadSize);
            uint32_t received = info->Read(r);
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

QvdpuStatus QvdpuClient::info_getStatus(QV_ERROR *err) {
    QV_ERROR own;
    if (!Admit(&err, &own))
        return {};
    Exchange x(*this, RPC_info_getStatus, err);
    x.Send();
    Transact();
    ReceiveReply();
    ByteReader r = x.Results();
    return QvdpuStatus::Read(r);
}

QV_ERROR QvdpuClient::dgs_runTest(uint32_t operation, uint32_t test, QV_ERROR *err) {
    return WordsCall(RPC_dgs_runTest, {operation, test}, err);
}

QV_ERROR QvdpuClient::pst_save(uint32_t arg, QV_ERROR *err) {
    return WordsCall(RPC_pst_save, {arg}, err);
}

QV_ERROR QvdpuClient::pst_load(uint32_t arg, QV_ERROR *err) {
    return WordsCall(RPC_pst_load, {arg}, err);
}

uint32_t QvdpuClient::tio_logon(QV_ERROR *err) {
    QV_ERROR own;
    if (!Admit(&err, &own))
        return 0;
    Exchange x(*this, RPC_tio_logon, err);
    x.Send();
    Transact();
    ReceiveReply();
    return x.Results().U32("handle");
}

QV_ERROR QvdpuClient::tio_logoff(uint32_t handle, QV_ERROR *err) {
    return WordsCall(RPC_tio_logoff, {handle}, err);
}

uint32_t QvdpuClient::tio_write(uint32_t handle, const void *buffer, uint32_t length, QV_ERROR *err) {
    QV_ERROR own;
    if (!Admit(&err, &own))
        return length;
    Exchange x(*this, RPC_tio_write, err);
    if (!x.Fits(DataBlock(buffer, length)))
        return length;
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
    Exchange x(*this, RPC_tio_read, err);
    x.params.U32(handle);
    x.params.U32(Token(buffer));
    x.params.U32(capacity);
    x.Send();
    Transact();
    if (buffer)
        ReadData(buffer, capacity, err);
    ReceiveReply();
    return FitToRoom(x.Results().U32("bytes read"), capacity, err);
}

uint32_t QvdpuClient::tio_putchar(uint32_t handle, uint8_t c, QV_ERROR *err) {
    QV_ERROR own;
    if (!Admit(&err, &own))
        return 0;
    Exchange x(*this, RPC_tio_putchar, err);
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
    Exchange x(*this, RPC_tio_putoutstr, err);
    uint32_t length = TextLength(text);
    if (!x.Fits(DataBlock(text, length)))
        return 0;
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
QvdpuRIFCM::~QvdpuRIFCM() = default;
QvdpuRIFCB::~QvdpuRIFCB() = default;
