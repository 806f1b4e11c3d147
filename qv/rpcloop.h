// An in-process loopback: the client's link and the server's link share one block per port, and
// the client's exchange calls the server's message handling directly, as the window message
// does between processes. The whole protocol runs without a second process or a window.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "qv/rif.h"
#include "qv/rpcdpu.h"

struct LoopBlocks {
    bool open = true;  // whether the server can be reached
    // False: the server takes the message but ends before it answers (the exchange fails).
    bool answers = true;
    // Which server answers; a new value stands for another server in the old one's place.
    uint32_t server = 1;
    std::vector<uint8_t> blocks[kRpcPortCount];
    uint8_t *Get(uint32_t portIndex, uint32_t *size);
};

class RPClinkLoop : public RPClinkBlock {
public:
    // Answers one exchange: the port and how many bytes the client wrote; the result is the
    // message result.
    using Handler = std::function<QV_ERROR(uint32_t portIndex, uint32_t written)>;

    RPClinkLoop(std::shared_ptr<LoopBlocks> blocks, uint32_t portIndex, Handler handler);
    int IsOpen() override { return shared->open ? 1 : 0; }
    uint32_t CurrentServer() override { return shared->open ? shared->server : 0; }
    void Transact(RIFCall *call, QV_ERROR *err) override;
    uint8_t *BlockData() { return Block(nullptr); }

protected:
    uint8_t *Block(uint32_t *size) override;

private:
    std::shared_ptr<LoopBlocks> shared;
    Handler handler;
};

class RpcLoopback {
public:
    explicit RpcLoopback(QvdpuVirtual *implementation);
    std::unique_ptr<QvdpuRIFCB> NewClient(uint32_t portIndex = 11);
    void SetServerReachable(bool open) { shared->open = open; }
    QvdpuRIFSB &Server() { return *server; }

private:
    std::shared_ptr<LoopBlocks> shared;
    std::unique_ptr<QvdpuRIFSB> server;
};
