/*
 * Scrambles passwords with a seeded generator and makes random ones. WriteTo and ReadFrom both go
 * through Scramble, which restarts the generator from the cached seed on each call, so a stored
 * password reads back only under the seed it was written with.
 */
#include "foundation/password.h"

#include <ctime>

#include "foundation/fndsettings.h"
#include "foundation/password_testhooks.h"
#include "foundation/settings.h"

namespace {
bool g_seedRead = false;
uint32_t g_seed = kDefaultScrambleSeed;
bool g_counterSet = false;
uint32_t g_randomCounter = 0;
}  // namespace

uint32_t QvRandom::Next() {
    // Unsigned arithmetic wraps modulo 2^32, and bits 16 to 30 are the result: a state of 1 yields
    // 16838.
    state_ = state_ * 1103515245u + 12345u;
    return (state_ >> 16) & 0x7FFFu;
}

uint32_t GetScrambleSeed() {
    if (!g_seedRead) {
        g_seed = static_cast<uint32_t>(Read(kScrambleSeed));
        g_seedRead = true;
    }
    return g_seed;
}

void ResetScrambleSeedForTest() { g_seedRead = false; }

std::string QvPassword::Scramble(const std::string &text) {
    QvRandom r(GetScrambleSeed());
    std::string out = text;
    for (char &c : out)
        c = static_cast<char>(static_cast<uint8_t>(c) ^ (r.Next() & 0xFF));
    return out;
}

QvPassword QvPassword::MakeRandom(int n) {
    if (!g_counterSet) {
        std::time_t now = std::time(nullptr);
        std::tm *t = std::localtime(&now);
        // Seconds since local midnight, so 01:02:03 gives 3723.
        g_randomCounter = t ? static_cast<uint32_t>(t->tm_hour * 3600 + t->tm_min * 60 + t->tm_sec) : 0;
        g_counterSet = true;
    }
    // The counter moves on with each call, so two passwords made within one second start from
    // different seeds.
    QvRandom r(g_randomCounter++);
    QvPassword p;
    for (int i = 0; i < n; ++i)
        p += static_cast<char>('a' + r.Next() % 25);
    return p;
}

void QvPassword::WriteTo(ByteWriter &out) const { WriteString(out, Scramble(*this)); }

void QvPassword::ReadFrom(ByteReader &in) {
    std::string stored;
    ReadString(in, &stored, "password");
    assign(Scramble(stored));
}
