/*
 * Wraps calls to the DSP server so that a caller gets an error code instead of a Qverror. A stub
 * passes a small body to RunStub, which runs it with the link's client inside a call guard and
 * hands any Qverror to the link, so a lost link is noticed in one place. Terminal session calls go
 * through SessionStub, which can log on again and repeat the body once. DpuStubStartup has to run
 * before the links are opened, since it clears them and reads the settings.
 */
#include "engine/dpustub.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/dpulink.h"
#include "engine/engsettings.h"
#include "foundation/settings.h"
#include "qv/bytestream.h"
#include "qv/precond.h"
#include "qv/rpc.h"
#include "qv/rpcdpu.h"
#include "qv/strtools.h"

namespace {

bool g_ignoreAB = false;

constexpr uint32_t kMaxChangeRecord = 19;
constexpr uint32_t kSetStringBuffer = 32;
constexpr uint32_t kConfigNameRoom = 260;
constexpr QV_ERROR kInvalidParameterId = 145;

// Ends a body by throwing when the client call left an error, which leads to the catch in RunStub.
void Raise(QV_ERROR err) {
    if (err)
        QV_THROW(Qverror(static_cast<int32_t>(err)));
}

// The common course: a null link answers 19; otherwise the body runs inside the guard with
// the link's client, and a Qverror it raises is handed to the link and returned.
template <typename Body>
int32_t RunStub(DpuLink *link, Body body) {
    if (!link)
        return QVE_INTERFACE_DISABLED;
    int32_t code = 0;
    try {
        // Opened before GetClient, which may itself reconnect the link. Being inside the try
        // block, the guard has closed again before HandleError runs.
        DpuCall guard;
        QV_ERROR err = 0;
        QvdpuClient *client = link->GetClient();
        body(client, &err);
        return 0;
    } catch (const Qverror &e) {
        code = e.code;
    }
    return link->HandleError(code);
}

// A call about the link's terminal session. A server that answers it with 33 no longer knows
// the session: the link logs on afresh and the call is made once more under the new session.
// 33 from any other call is the server's own answer and is passed on as it came.
template <typename Body>
int32_t SessionStub(DpuLink *link, Body body) {
    int32_t code = RunStub(link, body);
    // A null link gave 19, so neither test here goes on to use the pointer. When SessionRefused
    // declines to reconnect, 33 goes to the caller; the body runs twice at most.
    if (code == QVE_BAD_SERVER_ID && link->SessionRefused())
        code = RunStub(link, body);
    if (code == 0)
        link->SessionAnswered();
    return code;
}

uint32_t U32At(const uint8_t *p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// Walks `count` change records in the first `used` bytes; false when the records do not fit
// what the reply said it holds (the whole ones before are delivered).
bool WalkChangeRecords(const uint8_t *buffer, uint32_t used, uint32_t count,
                       DpuValueCallback callback, void *arg) {
    uint32_t at = 0;
    for (uint32_t i = 0; i < count; ++i) {
        // A record is four bytes of id and two of value, both low byte first, then text with its
        // NUL, so seven bytes is the least. With used 20 and at 15, only five are left and the
        // walk fails.
        if (used - at < 7)
            return false;
        const uint8_t *r = buffer + at;
        uint32_t room = std::min<uint32_t>(used - at - 6, kValueTextSize);
        const void *nul = std::memchr(r + 6, 0, room);
        if (!nul)
            return false;
        uint32_t len = static_cast<uint32_t>(static_cast<const uint8_t *>(nul) - (r + 6));
        int16_t value = static_cast<int16_t>(static_cast<uint16_t>(r[4] | r[5] << 8));
        // The text points into the reply buffer, which DpuStub_pcg_read frees on return, so a
        // callback that keeps it must copy it.
        callback(U32At(r), value, reinterpret_cast<const char *>(r + 6), arg);
        // Seven counts the id, the value and the NUL: the text "ab" makes a record of nine bytes.
        // The NUL was found inside the data, so at can't pass used and used - at can't wrap.
        at += 7 + len;
    }
    return true;
}

int32_t IdsStub(DpuLink *link, uint32_t handle, const uint32_t *ids, uint32_t count, bool add) {
    if (!handle || !count || !ids)
        return 0;
    // The client call gets its own copy of the ids and the count, so nothing it writes there
    // reaches the caller.
    std::vector<uint32_t> copy(ids, ids + count);
    return RunStub(link, [&](QvdpuClient *c, QV_ERROR *err) {
        uint32_t n = count;
        if (add)
            c->pcg_addparms(handle, copy.data(), &n, err);
        else
            c->pcg_removeparms(handle, copy.data(), &n, err);
        // Ids the engine does not know are left out of the group: not a failure.
        if (add && *err == kInvalidParameterId)
            *err = 0;
        Raise(*err);
    });
}

}  // namespace

void DpuStubStartup() {
    ClearDpuLinks();
    ReadDpuLinkSettings();
    g_ignoreAB = Read(kSetValueIgnoreAB);
}

void DpuStubOpenLinks() { OpenDpuLinks(); }
void DpuStubCloseLinks() { CloseDpuLinks(); }
bool GetSetValueIgnoreAB() { return g_ignoreAB; }

int32_t DpuStub_prm_setvalue(DpuLink *link, uint32_t id, int16_t value, DpuValueCallback callback,
                             void *arg) {
    return RunStub(link, [&](QvdpuClient *c, QV_ERROR *err) {
        char record[kValueTextSize] = {};
        int16_t result = c->prm_setvalue(id, static_cast<uint16_t>(value), record, err,
                                         g_ignoreAB ? 1 : 0, nullptr);
        Raise(*err);
        // A negative result without an error returns 0 but brings no callback. The callback runs
        // inside the try block, so a Qverror it throws is treated like one from the server.
        if (callback && result >= 0)
            callback(id, result, record, arg);
    });
}

int32_t DpuStub_prm_setstring(DpuLink *link, uint32_t id, const char *text,
                              DpuValueCallback callback, void *arg) {
    QV_REQUIRE(text != nullptr, "string != NULL");
    return RunStub(link, [&](QvdpuClient *c, QV_ERROR *err) {
        char buffer[kSetStringBuffer] = {};
        // At most 31 characters go into the zeroed buffer, so the text ends in a NUL and a longer
        // one is cut. The callback gets this buffer as the call leaves it.
        std::strncpy(buffer, text, kSetStringBuffer - 1);
        int16_t result = c->prm_setstring(id, buffer, err, g_ignoreAB ? 1 : 0, nullptr);
        Raise(*err);
        if (callback && result >= 0)
            callback(id, result, buffer, arg);
    });
}

int32_t DpuStub_prm_getvalue(DpuLink *link, uint32_t id, int16_t *value, std::string *text) {
    if (value)
        *value = 0;
    if (text)
        text->clear();
    return RunStub(link, [&](QvdpuClient *c, QV_ERROR *err) {
        char record[kValueTextSize] = {};
        int16_t result = c->prm_getvalue(id, record, err);
        // Stored before the error check, so a call that reports an error still leaves its result
        // here while the text stays empty; the returned code decides.
        if (value)
            *value = result;
        Raise(*err);
        if (text)
            *text = record;
    });
}

int32_t DpuStub_pcg_create(DpuLink *link, uint32_t *handle, uint32_t kind) {
    // Zero stands for no group: the other pcg stubs skip it, so they do nothing with the handle of
    // a failed create.
    if (handle)
        *handle = 0;
    return RunStub(link, [&](QvdpuClient *c, QV_ERROR *err) {
        uint32_t k = kind;
        uint32_t h = c->pcg_create(0, &k, err);
        Raise(*err);
        if (handle)
            *handle = h;
    });
}

int32_t DpuStub_pcg_read(DpuLink *link, uint32_t handle, DpuValueCallback callback, void *arg,
                         int *nearlyFull) {
    if (!handle)
        return 0;
    return RunStub(link, [&](QvdpuClient *c, QV_ERROR *err) {
        if (!callback) {
            uint32_t none = 0;
            c->pcg_read(handle, 1, nullptr, &none, err);
            Raise(*err);
            return;
        }
        uint32_t capacity = static_cast<uint32_t>(GetPollBufferSize());
        std::unique_ptr<uint8_t[]> buffer(new uint8_t[capacity]());
        uint32_t used = capacity;
        uint32_t count = c->pcg_read(handle, 1, buffer.get(), &used, err);
        Raise(*err);
        // The clamp keeps the subtraction below from wrapping and the walk inside the buffer.
        used = std::min(used, capacity);
        // With 2048 bytes, used 2030 leaves 18 and gives 1, while 2029 leaves 19 and gives 0. The
        // flag is left untouched for a zero handle, a null callback or a failed read, so the
        // caller has to preset it.
        if (nearlyFull)
            *nearlyFull = capacity - used < kMaxChangeRecord ? 1 : 0;
        if (!WalkChangeRecords(buffer.get(), used, count, callback, arg))
            QV_THROW(Qverror(QVE_UNEXPECTED_RESPONSE, "change records"));
    });
}

int32_t DpuStub_pcg_invalidate(DpuLink *link, uint32_t handle) {
    if (!handle)
        return 0;
    return RunStub(link, [&](QvdpuClient *c, QV_ERROR *err) {
        c->pcg_invalidate(handle, err);
        Raise(*err);
    });
}

int32_t DpuStub_pcg_addparms(DpuLink *link, uint32_t handle, const uint32_t *ids, uint32_t count) {
    return IdsStub(link, handle, ids, count, true);
}

int32_t DpuStub_pcg_removeparms(DpuLink *link, uint32_t handle, const uint32_t *ids,
                                uint32_t count) {
    return IdsStub(link, handle, ids, count, false);
}

int32_t DpuStub_pcg_destroy(DpuLink *link, uint32_t handle) {
    if (!handle)
        return 0;
    return RunStub(link, [&](QvdpuClient *c, QV_ERROR *err) {
        c->pcg_destroy(handle, err);
        Raise(*err);
    });
}

int32_t DpuStub_cc_createAlg(DpuLink *link, uint32_t first, uint32_t id, const char *text,
                             const void *records, uint32_t count) {
    return RunStub(link, [&](QvdpuClient *c, QV_ERROR *err) {
        c->cc_createAlg(first, id, text, records, count, err);
        Raise(*err);
    });
}

int32_t DpuStub_cc_compile(DpuLink *link, uint32_t mode, const char *name) {
    return RunStub(link, [&](QvdpuClient *c, QV_ERROR *err) {
        c->cc_compile(mode, name, err);
        Raise(*err);
    });
}

int32_t DpuStub_cc_decompile(DpuLink *link, uint32_t arg) {
    return RunStub(link, [&](QvdpuClient *c, QV_ERROR *err) {
        c->cc_decompile(arg, err);
        Raise(*err);
    });
}

int32_t DpuStub_cc_start(DpuLink *link, uint32_t arg) {
    return RunStub(link, [&](QvdpuClient *c, QV_ERROR *err) {
        c->cc_start(arg, err);
        Raise(*err);
    });
}

int32_t DpuStub_info_get(DpuLink *link, uint32_t what, QvdpuInfo *info) {
    return RunStub(link, [&](QvdpuClient *c, QV_ERROR *err) {
        if (!info) {
            c->info_get(what, nullptr, err);
            Raise(*err);
            return;
        }
        // The call fills a separate head and buffer, copied back only after the error check, so a
        // failed call leaves info as it was. A capacity of 0 goes out as a null buffer.
        std::vector<uint8_t> entries(info->capacity());
        QvdpuInfoHead head;
        head.status = info->status;
        head.error = info->error;
        head.errorId = info->errorId;
        head.count = info->count;
        head.more = info->more;
        head.buffer = entries.empty() ? nullptr : entries.data();
        head.capacity = info->capacity();
        c->info_get(what, &head, err);
        Raise(*err);
        info->status = head.status;
        info->error = head.error;
        info->errorId = head.errorId;
        info->count = head.count;
        info->more = head.more;
        info->SetEntries(entries.data(), entries.size());
    });
}

int32_t DpuStub_info_getStatus(DpuLink *link, QvdpuStatus *status) {
    return RunStub(link, [&](QvdpuClient *c, QV_ERROR *err) {
        QvdpuStatus s = c->info_getStatus(err);
        Raise(*err);
        if (status)
            *status = s;
    });
}

int32_t DpuStub_dgs_runTest(DpuLink *link, uint32_t operation, uint32_t test) {
    return RunStub(link, [&](QvdpuClient *c, QV_ERROR *err) {
        c->dgs_runTest(operation, test, err);
        Raise(*err);
    });
}

int32_t DpuStub_devctl(DpuLink *link, uint32_t device, uint32_t operation, uint32_t inLength,
                       const void *in, uint32_t outCapacity, void *out, uint32_t *returnedLength) {
    if (!link)
        return QVE_INTERFACE_DISABLED;
    int32_t code = 0;
    try {
        DpuCall guard;
        QvdpuClient *c = link->GetClient();
        // devctl answers link failures and device results alike as its result; only what
        // the transport itself says is a link failure.
        if (!c->Link() || !c->Link()->IsOpen())
            QV_THROW(Qverror(QVE_NOT_RESPONDING));
        int32_t result = c->devctl(device, operation, inLength, in, outCapacity, out, returnedLength);
        // With an error pending, a nonzero result is preferred as the code: result 0 with 34
        // pending raises 34, which marks the link dead. With none pending, even a nonzero result
        // is returned as the answer and bypasses HandleError.
        if (QV_ERROR pending = c->PendingError())
            QV_THROW(Qverror(result ? result : static_cast<int32_t>(pending)));
        return result;
    } catch (const Qverror &e) {
        code = e.code;
    }
    return link->HandleError(code);
}

int32_t DpuStub_tio_putchar(DpuLink *link, uint8_t ch) {
    return SessionStub(link, [&](QvdpuClient *c, QV_ERROR *err) {
        // The handle is read inside the body, so the second run after a reconnect uses the new
        // session's handle.
        c->tio_putchar(link->LogonHandle(), ch, err);
        Raise(*err);
    });
}

int32_t DpuStub_tio_read(DpuLink *link, char *buffer, uint32_t *length) {
    // The length comes in as the buffer's size, NUL included, and goes out as the characters read:
    // 80 asks for at most 79. A size of 0 would make capacity - 1 wrap.
    QV_REQUIRE(length != nullptr && *length >= 1, "length >= 1");
    uint32_t capacity = *length;
    *length = 0;
    if (buffer)
        buffer[0] = 0;
    return SessionStub(link, [&](QvdpuClient *c, QV_ERROR *err) {
        uint32_t n = c->tio_read(link->LogonHandle(), buffer, capacity - 1, err);
        Raise(*err);
        n = std::min(n, capacity - 1);
        if (buffer)
            buffer[n] = 0;
        *length = n;
    });
}

int32_t DpuStub_tio_putoutstr(DpuLink *link, const char *text) {
    if (!text)
        return 0;
    // This call carries no log-on handle, so it goes through RunStub and a 33 is not retried.
    return RunStub(link, [&](QvdpuClient *c, QV_ERROR *err) {
        c->tio_putoutstr(text, err);
        Raise(*err);
    });
}

// ---- wrappers ----------------------------------------------------------------------------

int32_t DpuStub_info_get_Lock(DpuLink *link, int *locked) {
    QvdpuInfo info(0);
    int32_t code = DpuStub_info_get(link, 0x100, &info);
    // Bit 0 must be set and bit 1 clear: 0x01 gives 1, 0x03 gives 0. The output is written even
    // after a failed call, so the code has to be looked at first.
    if (locked)
        *locked = (info.status[1] & 0x03) == 0x01 ? 1 : 0;
    return code;
}

int32_t DpuStub_info_get_Unlock(DpuLink *link, int *flag) {
    QvdpuInfo info(0);
    int32_t code = DpuStub_info_get(link, 0x200, &info);
    if (flag)
        *flag = info.status[1] & 0x01;
    return code;
}

int32_t DpuUnlockEngine(DpuLink *link) {
    int flag = 0;
    return DpuStub_info_get_Unlock(link, &flag);
}

std::string ConfigBaseName(const std::string &path) {
    // The folder goes first, so a dot in a folder name isn't taken for an extension. Only the last
    // extension is dropped: "C:\cfg\main.old.cfg" gives "main.old".
    size_t slash = path.find_last_of("\\/:");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    size_t dot = name.find_last_of('.');
    if (dot != std::string::npos)
        name.resize(dot);
    return name;
}

int32_t DpuStub_info_get_ConfigName(DpuLink *link, int *same, const std::string &path) {
    if (same)
        *same = 0;
    QvdpuInfo info(kConfigNameRoom);
    int32_t code = DpuStub_info_get(link, 2, &info);
    // Without status bit 0x04, which the Configured stub reports, or without an entry, same stays
    // 0 although the call succeeded.
    if (code || !same || !(info.status[0] & 0x04) || info.count == 0)
        return code;
    std::string loaded = info.Get(info.buffer()[0]);
    std::string a = ConfigBaseName(loaded.substr(0, 256));
    std::string b = ConfigBaseName(path.substr(0, 256));
    *same = EqualNoCase(a, b) ? 1 : 0;
    return code;
}

int32_t DpuStub_info_getStatus_Locked(DpuLink *link, int *locked) {
    QvdpuStatus s;
    int32_t code = DpuStub_info_getStatus(link, &s);
    if (locked)
        *locked = s[1] & 0x01;
    return code;
}

int DpuIsEngineLocked(DpuLink *link) {
    int locked = 0;
    // A failed call reads as 0 too, so 0 does not prove that the engine is unlocked.
    return DpuStub_info_getStatus_Locked(link, &locked) ? 0 : locked;
}

int32_t DpuStub_info_getStatus_Configured(DpuLink *link, int *configured) {
    QvdpuStatus s;
    int32_t code = DpuStub_info_getStatus(link, &s);
    if (configured)
        *configured = (s[0] & 0x04) ? 1 : 0;
    return code;
}

int DpuIsEngineConfigured(DpuLink *link) {
    int configured = 0;
    return DpuStub_info_getStatus_Configured(link, &configured) ? 0 : configured;
}

int32_t DpuStub_info_getStatus_HardwareFailed(DpuLink *link, int *failed) {
    if (failed)
        *failed = 0;
    QvdpuStatus s;
    int32_t code = DpuStub_info_getStatus(link, &s);
    if (failed)
        *failed = (s[0] & 0x20) ? 1 : 0;
    return code;
}

namespace {
int32_t PresetCall(DpuLink *link, uint32_t operation, uint32_t preset, int flag) {
    // The input is two 32-bit words, hence the length 8; any nonzero flag goes out as 1.
    ByteWriter w;
    w.U32(preset);
    w.U32(flag ? 1 : 0);
    return DpuStub_devctl(link, 2, operation, 8, w.data().data(), 0, nullptr, nullptr);
}
}  // namespace

int32_t DpuStub_devctl_LoadPreset(DpuLink *link, uint32_t preset, int flag) {
    return PresetCall(link, 2, preset, flag);
}

int32_t DpuStub_devctl_SavePreset(DpuLink *link, uint32_t preset, int flag) {
    return PresetCall(link, 1, preset, flag);
}

int32_t DpuStub_devctl_RecreatePresets(DpuLink *link) {
    return DpuStub_devctl(link, 2, 4, 0, nullptr, 0, nullptr, nullptr);
}

// The four test calls differ in the operation number; only DpuRunTest passes a test number, the
// others pass 0.
int32_t DpuBeginTests(DpuLink *link) { return DpuStub_dgs_runTest(link, 1, 0); }
int32_t DpuRunTest(DpuLink *link, uint32_t test) { return DpuStub_dgs_runTest(link, 4, test); }
int32_t DpuStopTest(DpuLink *link) { return DpuStub_dgs_runTest(link, 8, 0); }
int32_t DpuEndTests(DpuLink *link) { return DpuStub_dgs_runTest(link, 2, 0); }
