// A server implementation for the protocol tests: every result is a fixed function of the
// arguments, and the last call's arguments are kept as text, so a test can check both ways.
#pragma once
#include <string>

#include "qv/rpcdpu.h"

// Parameter id the engine does not know: the call's error word becomes 145.
constexpr uint32_t kUnknownParameter = 0xDEAD;

class EchoEngine : public QvdpuVirtual {
public:
    std::string last;  // "name arg arg ..." of the last call

    QVDPU_DECLARE_OVERRIDES
};
