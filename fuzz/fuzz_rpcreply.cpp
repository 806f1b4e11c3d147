// deps: qv
// Arbitrary reply bytes fed to the client's unmarshalling, over the block link and over a
// serial line. The first byte picks the call, the second the link; the rest is the answer.
#include <algorithm>
#include <cstring>
#include <deque>
#include <vector>

#include "qv/rpcdpu.h"
#include "qv/rpcloop.h"
#include "qv/sport.h"

namespace {

class BytePort : public QvsPort {
public:
    explicit BytePort(const uint8_t *d, size_t n) : QvsPort("COM1", nullptr), input(d, d + n) {}
    int OutputSpace() override { return 1024; }
    int InputCount() override { return static_cast<int>(input.size()); }
    uint32_t Write(const void *, uint32_t count) override { return count; }
    uint32_t Read(void *buffer, uint32_t count, const int *) override {
        if (input.size() < count)
            QV_THROW(QvcommError(name, QVE_COMM_TIMEOUT));
        std::copy(input.begin(), input.begin() + count, static_cast<uint8_t *>(buffer));
        input.erase(input.begin(), input.begin() + count);
        return count;
    }
    void Purge() override { input.clear(); }
    void WaitOutputEmpty() override {}
    std::deque<uint8_t> input;
};

void Call(QvdpuClient &c, int which) {
    QV_ERROR err = 0;
    char text[32] = "a value";
    uint8_t buf[64];
    uint32_t size = sizeof buf, count = 2, extra = 0, ids[2] = {1, 2};
    QvdpuInfoHead head;
    head.buffer = buf;
    head.capacity = sizeof buf;
    // In the list's order; a call missing here is a -Wswitch warning.
    switch (static_cast<QvdpuCall>(which % kQvdpuCallCount)) {
    case QvdpuCall::devctl: c.devctl(1, 2, 3, "abc", sizeof buf, buf, &size); break;
    case QvdpuCall::prm_setvalue: c.prm_setvalue(1, 2, text, &err, 0, &extra); break;
    case QvdpuCall::prm_setstring: c.prm_setstring(1, text, &err, 0, &extra); break;
    case QvdpuCall::prm_getvalue: c.prm_getvalue(1, text, &err); break;
    case QvdpuCall::pcg_create: c.pcg_create(0, &count, &err); break;
    case QvdpuCall::pcg_destroy: c.pcg_destroy(1, &err); break;
    case QvdpuCall::pcg_read: c.pcg_read(1, 1, buf, &size, &err); break;
    case QvdpuCall::pcg_invalidate: c.pcg_invalidate(1, &err); break;
    case QvdpuCall::pcg_addparms: c.pcg_addparms(1, ids, &count, &err); break;
    case QvdpuCall::pcg_parmsaddall: c.pcg_parmsaddall(1, 0, &count, &err); break;
    case QvdpuCall::pcg_removeparms: c.pcg_removeparms(1, ids, &count, &err); break;
    case QvdpuCall::cc_createAlg: c.cc_createAlg(0, 1, "alg", buf, 2, &err); break;
    case QvdpuCall::cc_destroyAlg: c.cc_destroyAlg(0, 1, &err); break;
    case QvdpuCall::cc_compile: c.cc_compile(0, "v", &err); break;
    case QvdpuCall::cc_decompile: c.cc_decompile(0, &err); break;
    case QvdpuCall::cc_start: c.cc_start(0, &err); break;
    case QvdpuCall::info_get: c.info_get(1, &head, &err); break;
    case QvdpuCall::info_getStatus: c.info_getStatus(&err); break;
    case QvdpuCall::dgs_runTest: c.dgs_runTest(1, 1, &err); break;
    case QvdpuCall::pst_save: c.pst_save(0, &err); break;
    case QvdpuCall::pst_load: c.pst_load(0, &err); break;
    case QvdpuCall::tio_logon: c.tio_logon(&err); break;
    case QvdpuCall::tio_logoff: c.tio_logoff(1, &err); break;
    case QvdpuCall::tio_write: c.tio_write(1, "xy", 2, &err); break;
    case QvdpuCall::tio_read: c.tio_read(1, buf, sizeof buf, &err); break;
    case QvdpuCall::tio_putchar: c.tio_putchar(1, 'x', &err); break;
    case QvdpuCall::tio_putoutstr: c.tio_putoutstr("x", &err); break;
    }
    // The caller's buffers must still hold what the call may have said they hold.
    if (size > sizeof buf)
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 2)
        return 0;
    int which = data[0];
    bool serial = data[1] & 1;
    const uint8_t *answer = data + 2;
    size_t n = size - 2;
    try {
        if (serial) {
            QvdpuRIFCC client(new BytePort(answer, n));
            Call(client, which);
            Call(client, which + 1);  // a second call on whatever the first left in the line
        } else {
            auto blocks = std::make_shared<LoopBlocks>();
            auto handler = [&](uint32_t port, uint32_t) -> QV_ERROR {
                uint8_t *b = blocks->Get(port, nullptr);
                std::memcpy(b, answer, std::min<size_t>(n, kPortBlockSize));
                return 0;
            };
            QvdpuRIFCB client(new RPClinkLoop(blocks, 11, handler));
            Call(client, which);
        }
    } catch (const Qverror &) {
        // Errors the transport raises (a serial time-out here) are the caller's to handle.
    }
    return 0;
}
