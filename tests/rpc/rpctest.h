// Helpers of the protocol tests: hex byte strings, a scripted server, a fake serial port.
#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "qv/rpcdpu.h"
#include "qv/rpcloop.h"
#include "qv/sport.h"

using Bytes = std::vector<uint8_t>;

// Removes a key of the located INI file, so that its default applies again.
void ClearIniKey(const char *section, const char *key);

// "00 1a ff" (blanks and '|' ignored); a 'quoted' run gives its characters.
Bytes Hex(const std::string &text);
std::string ToHex(const Bytes &b);

// A client whose every exchange is answered by a script: the bytes the client put in the block
// are kept, and the canned answer is written over them from offset 0.
struct ScriptedServer {
    std::shared_ptr<LoopBlocks> blocks = std::make_shared<LoopBlocks>();
    Bytes sent;          // what the client wrote in the last exchange
    Bytes answer;        // what the server writes back
    QV_ERROR result = 0; // the message result
    int exchanges = 0;

    std::unique_ptr<QvdpuRIFCB> NewClient(uint32_t portIndex = 11);
};

// A serial port over byte queues: writes go to `output`, reads come from `input`.
class FakePort : public QvsPort {
public:
    FakePort() : QvsPort("COM7", nullptr) {}
    Bytes output;
    std::deque<uint8_t> input;
    bool shortTransfers = false;  // hand back one byte less than asked
    bool timeOut = false;         // reads with nothing to read throw 66

    int OutputSpace() override { return 1024; }
    int InputCount() override { return static_cast<int>(input.size()); }
    uint32_t Write(const void *buffer, uint32_t count) override;
    uint32_t Read(void *buffer, uint32_t count, const int *cancel) override;
    void Purge() override { input.clear(); }
    void WaitOutputEmpty() override {}
    void Feed(const Bytes &b) { input.insert(input.end(), b.begin(), b.end()); }
};
