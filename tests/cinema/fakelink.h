// A server link that records every call and answers from a script.
#pragma once
#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "cinema/cinlink.h"
#include "cinema/waitcur.h"
#include "cinema/waitcur_testhooks.h"

// Stands in for the processor link so that tests can run a call sequence without a server. A call
// is first recorded with its input bytes, its output room and the depth of the wait cursor, and
// then answered from what the test has set up. Devctl asks a callback, GetState works through a
// queue, and GetStatus returns fixed bytes or a code. Afterwards the test reads the record to
// check order and contents.
struct FakeCall {
    std::string kind;  // "devctl", "state", "status"
    uint32_t device = 0, op = 0;
    std::vector<uint8_t> in;
    uint32_t outLength = 0;
    int cursorDepth = 0;
};

struct FakeReply {
    int32_t code = 0;
    std::vector<uint8_t> out;  // sent when it fits the room
};

// Lowest byte first, so 0x1B becomes 1B 00 00 00.
inline std::vector<uint8_t> Word(uint32_t v) {
    return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
            static_cast<uint8_t>(v >> 24)};
}

class FakeLink : public CinemaLink {
public:
    int32_t Devctl(uint32_t device, uint32_t op, uint32_t inLength, const void *in, uint32_t outLength,
                   void *out, uint32_t *returned) override {
        FakeCall c{"devctl", device, op, {}, outLength, CinemaWaitCursorDepthForTest()};
        if (in)
            c.in.assign(static_cast<const uint8_t *>(in), static_cast<const uint8_t *>(in) + inLength);
        calls.push_back(c);
        FakeReply r = devctl ? devctl(c) : FakeReply{};
        if (returned)
            *returned = 0;
        // A reply too long for the room is not cut: nothing is copied and the returned length
        // stays 0, while the code still says success. A shorter reply is delivered with its real
        // length, which lets tests simulate short answers.
        if (r.code == 0 && out && !r.out.empty() && r.out.size() <= outLength) {
            std::memcpy(out, r.out.data(), r.out.size());
            if (returned)
                *returned = static_cast<uint32_t>(r.out.size());
        }
        return r.code;
    }
    int32_t GetState(QvdpuInfoHead *head) override {
        calls.push_back({"state", 0, 0, {}, 0, CinemaWaitCursorDepthForTest()});
        // Without scripted states the call succeeds and leaves the caller's structure untouched,
        // whatever stateCode holds.
        if (states.empty())
            return 0;
        QvdpuInfoHead h = states.front();
        // The state is used up even when stateCode then makes the call fail.
        if (states.size() > 1)
            states.pop_front();
        if (stateCode)
            return stateCode;
        *head = h;
        return 0;
    }
    int32_t GetStatus(QvdpuStatus *status) override {
        calls.push_back({"status", 0, 0, {}, 0, CinemaWaitCursorDepthForTest()});
        if (statusCode)
            return statusCode;
        *status = statusBytes;
        return 0;
    }

    std::function<FakeReply(const FakeCall &)> devctl;
    std::deque<QvdpuInfoHead> states;  // the last one repeats
    int32_t stateCode = 0;
    QvdpuStatus statusBytes;
    int32_t statusCode = 0;
    std::vector<FakeCall> calls;
};

inline QvdpuInfoHead StateHead(bool busy, uint32_t error = 0) {
    QvdpuInfoHead h;
    // Bit 0 of the third status byte marks the processor as busy.
    h.status[2] = busy ? 0x01 : 0;
    h.error = error;
    return h;
}
