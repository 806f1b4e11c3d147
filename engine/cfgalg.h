// Creating a configuration's DSP algorithms in the sound engine: a selector for every virtual
// set, then every algorithm object (inside a virtual set once per channel, plus a template),
// each with the connections of its inputs traced back along the wires.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class CompileInfo;
class QvConfig;
class QvObject;

// Engine ids: bit 30 for a set, the channel in bits 22-29, the algorithm id in bits 8-21.
constexpr uint32_t kEngineIdSetFlag = 0x40000000;
constexpr int32_t kMaxEngineChannel = 255;
constexpr uint32_t kMaxEngineAlgId = 0x3FFF;
// False when the channel or the algorithm id does not fit its field.
bool MakeEngineId(uint32_t setId, int32_t channel, uint32_t algId, uint32_t *id);

// One input as the engine gets it: three little-endian u32 words.
struct AlgConnection {
    enum : uint32_t { ControlInput = 0x0001, RedWire = 0x8000, GreenWire = 0x4000, BlueWire = 0x2000 };
    uint32_t source = 0;
    uint32_t output = 0;
    uint32_t flags = 0;
};
constexpr size_t kAlgConnectionSize = 12;
std::vector<uint8_t> PackConnections(const std::vector<AlgConnection> &entries);

using ArgOperator = int32_t (*)(int32_t left, int32_t right);
int32_t ArgOpAdd(int32_t left, int32_t right);
int32_t ArgOpSubtract(int32_t left, int32_t right);
int32_t ArgOpMultiply(int32_t left, int32_t right);
// Truncates toward zero; a divisor of 0 gives 0x7FFFFFFF.
int32_t ArgOpDivide(int32_t left, int32_t right);
// A divisor of 0 gives 0.
int32_t ArgOpModulo(int32_t left, int32_t right);
int32_t ArgOpFirst(int32_t left, int32_t right);
ArgOperator ArgOperatorFor(char c);

// Expands the first brace group of an algorithm string for a channel ({ch}, {ix}, with
// operators applied left to right). False, leaving the text as it was, when a number in the
// group does not fit 32 bits.
bool ExpandDeviceArgument(std::string &text, int32_t channel);

void CollectObject(QvObject *object, void *list);

// The step "Creating devices...": raises Qverror when the engine refuses an algorithm or an
// input cannot be traced, after marking the objects concerned.
void CreateDevicesStep(QvConfig &config, CompileInfo &info);
void CreateVirtualSetTemplate(CompileInfo *info, QvObject *object);
void CreateAlgorithmInstance(CompileInfo *info, QvObject *object, int32_t channel);
void ShowDeviceProgress(CompileInfo *info, int32_t count);
