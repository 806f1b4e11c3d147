// Passwords as the system stores them: held in the clear in memory, scrambled in their stream
// form (the user file and the lock passwords of blocks in view files share that form).
#pragma once
#include <cstdint>
#include <string>

#include "qv/bytestream.h"

// The generator behind the scrambler and the random-password maker. One generator for the
// whole system: every stored password reads back only with the same sequence.
class QvRandom {
public:
    explicit QvRandom(uint32_t seed = 1) : state_(seed) {}
    void Seed(uint32_t seed) { state_ = seed; }
    // 0..32767.
    uint32_t Next();

private:
    uint32_t state_;
};

// [Orvel] ScrambleSeed, read on first use and kept (default kDefaultScrambleSeed). Stored
// passwords depend on it, so it changes only together with every file that holds one.
constexpr uint32_t kDefaultScrambleSeed = 790345269u;
uint32_t GetScrambleSeed();

class QvPassword : public std::string {
public:
    using std::string::string;
    QvPassword() = default;
    QvPassword(const std::string &s) : std::string(s) {}
    QvPassword &operator=(const std::string &s) {
        std::string::operator=(s);
        return *this;
    }

    // Exclusive-or of each byte with the generator's next low byte, from a fresh seed; its own
    // inverse.
    static std::string Scramble(const std::string &text);
    // n letters "a".."y" from a counter that starts at the time of day in seconds.
    static QvPassword MakeRandom(int n);

    // A 16-bit length and the scrambled bytes.
    void WriteTo(ByteWriter &out) const;
    // Keeps every stored byte, zero bytes included.
    void ReadFrom(ByteReader &in);
};
