/*
 * Lets the protocol tests run without a second process or a serial device. The client from
 * NewClient exchanges through a block in memory, where the handler records the request and then
 * plays the canned answer. FakePort does the same for serial traffic with two byte queues, and its
 * flags imitate short transfers and timeouts.
 */
#include "rpctest.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "qv/profile.h"
#include "qv/profile_platform.h"
#ifndef _WIN32
#include "qv/profile_native.h"
#endif

void ClearIniKey(const char *section, const char *key) {
#ifdef _WIN32
    profile_platform::WriteString(LocateIniFile(), section, key, nullptr);
#else
    native_profile::Reset();  // the store has no removal; these tests keep nothing else in it
#endif
}

Bytes Hex(const std::string &text) {
    Bytes out;
    for (size_t i = 0; i < text.size();) {
        char c = text[i];
        if (c == '\'') {
            size_t e = text.find('\'', i + 1);
            out.insert(out.end(), text.begin() + i + 1, text.begin() + e);
            i = e + 1;
        } else if (std::isxdigit(static_cast<unsigned char>(c))) {
            out.push_back(static_cast<uint8_t>(std::stoi(text.substr(i, 2), nullptr, 16)));
            i += 2;
        } else {
            ++i;
        }
    }
    return out;
}

std::string ToHex(const Bytes &b) {
    std::string s;
    char buf[4];
    for (uint8_t v : b) {
        std::snprintf(buf, sizeof buf, "%02x ", v);
        s += buf;
    }
    return s;
}

std::unique_ptr<QvdpuRIFCB> ScriptedServer::NewClient(uint32_t portIndex) {
    // The handler reads answer and result at each exchange, so a test may change them between
    // calls, but the ScriptedServer must outlive its client.
    auto handler = [this](uint32_t port, uint32_t written) {
        uint8_t *block = blocks->Get(port, nullptr);
        // Request and answer share the block from offset 0, so the request is saved first.
        sent.assign(block, block + written);
        std::copy(answer.begin(), answer.end(), block);
        ++exchanges;
        return result;
    };
    return std::make_unique<QvdpuRIFCB>(new RPClinkLoop(blocks, portIndex, handler));
}

uint32_t FakePort::Write(const void *buffer, uint32_t count) {
    // A count of 0 stays 0, as subtracting would wrap around.
    uint32_t n = shortTransfers && count ? count - 1 : count;
    const uint8_t *p = static_cast<const uint8_t *>(buffer);
    output.insert(output.end(), p, p + n);
    return n;
}

uint32_t FakePort::Read(void *buffer, uint32_t count, const int *cancel) {
    if (cancel && *cancel)
        return 0;
    uint32_t n = std::min<uint32_t>(count, static_cast<uint32_t>(input.size()));
    // Only a read that could be filled is shortened: 4 asked with 9 queued gives 3, with 2 queued
    // gives 2.
    if (shortTransfers && n == count && n)
        --n;
    // Thrown before anything leaves the queue, so the bytes remain for a later read.
    if (n < count && timeOut)
        QV_THROW(QvcommError(name, QVE_COMM_TIMEOUT));
    std::copy(input.begin(), input.begin() + n, static_cast<uint8_t *>(buffer));
    input.erase(input.begin(), input.begin() + n);
    return n;
}
