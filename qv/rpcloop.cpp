/*
 * Carries a client's exchange to the server as a plain call: Transact runs the handler from
 * NewClient, and both links find the bytes in one LoopBlocks.
 */
#include "qv/rpcloop.h"

uint8_t *LoopBlocks::Get(uint32_t portIndex, uint32_t *size) {
    // An index past the last port falls back to block 0, which the server's link starts on.
    std::vector<uint8_t> &b = blocks[portIndex < kRpcPortCount ? portIndex : 0];
    if (b.empty())
        b.assign(kPortBlockSize, 0);
    if (size)
        *size = static_cast<uint32_t>(b.size());
    return b.data();
}

RPClinkLoop::RPClinkLoop(std::shared_ptr<LoopBlocks> blocks, uint32_t index, Handler h)
    : shared(std::move(blocks)), handler(std::move(h)) {
    portIndex = index;
}

uint8_t *RPClinkLoop::Block(uint32_t *size) { return shared->Get(portIndex, size); }

void RPClinkLoop::Transact(RIFCall *call, QV_ERROR *err) {
    answered = true;
    if (*err)
        return;
    if (!IsOpen()) {
        *err = QVE_NO_SERVER;
        return;
    }
    if (!shared->answers) {
        // Only this path clears `answered`; an unreachable server leaves it true.
        answered = false;
        *err = QVE_NOT_RESPONDING;
        return;
    }
    *err = handler ? handler(portIndex, writeOffset) : 0;
}

RpcLoopback::RpcLoopback(QvdpuVirtual *implementation) : shared(std::make_shared<LoopBlocks>()) {
    server = std::make_unique<QvdpuRIFSB>(implementation, new RPClinkLoop(shared, 0, nullptr));
}

std::unique_ptr<QvdpuRIFCB> RpcLoopback::NewClient(uint32_t portIndex) {
    QvdpuRIFSB *s = server.get();
    // Holds a bare pointer: a client must not transact once its RpcLoopback is gone, though the
    // blocks live on.
    auto handler = [s](uint32_t port, uint32_t) { return s->HandleExchange(port); };
    return std::make_unique<QvdpuRIFCB>(new RPClinkLoop(shared, portIndex, handler));
}
