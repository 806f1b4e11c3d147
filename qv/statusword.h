// The 32-bit status word: bit 31 a flag, bit 30 the width of field 1, field 0 in bits 0-7,
// field 1 in bits 8-21 (bit 30 set) or 8-29 (clear), field 2 in bits 22-29, field 3 in
// bits 24-27; fields 4 and 5 are bits 30 and 31.
#pragma once
#include <cstdint>
#include <ostream>

// Fields 0-5; any other index stops the program ("UnconditionalAssertion").
uint32_t GetStatusField(uint32_t word, int field);
// Fields 0, 1 and 2 go up or down by one inside their own bits: a field at its largest
// value stays there, one at 0 stays at 0. Other indexes stop the program.
uint32_t IncrementStatusField(uint32_t word, int field);
uint32_t DecrementStatusField(uint32_t word, int field);

// "0x" and eight hexadecimal digits.
void WriteStatusWord(std::ostream &os, uint32_t word);

// A status word with a number and an optional second number.
struct StatusRecord {
    uint32_t word = 0;
    int32_t number = 0;
    uint32_t second = 0;
};
// The word, ".", the number in decimal and, when the second is not 0, "." and it in hex.
void WriteStatusRecord(std::ostream &os, const StatusRecord &record);

// The bounds of status classes 0 and 2.
constexpr uint32_t kStatusClass0First = 0x80000000u, kStatusClass0Last = 0x80FFFFFFu;
constexpr uint32_t kStatusClass2First = 0x82000000u, kStatusClass2Last = 0x82FFFFFFu;
// Class 1: the second byte is the group (0-5), the low byte numbers its entries.
constexpr uint32_t kStatusClass1 = 0x81000000u;
constexpr uint32_t kStatusGroup1 = 0x81000100u, kStatusGroup2 = 0x81000200u, kStatusGroup3 = 0x81000300u;
constexpr uint32_t kStatusGroup4 = 0x81000400u, kStatusGroup5 = 0x81000500u;
// Every status constant: the bounds of class 0, the 23 of class 1 group by group, the bounds
// of class 2.
constexpr uint32_t kStatusConstants[27] = {
    kStatusClass0First, kStatusClass0Last,
    kStatusClass1,
    kStatusGroup1, kStatusGroup1 + 1, kStatusGroup1 + 2, kStatusGroup1 + 3, kStatusGroup1 + 4, kStatusGroup1 + 5,
    kStatusGroup2, kStatusGroup2 + 1, kStatusGroup2 + 2,
    kStatusGroup3, kStatusGroup3 + 1, kStatusGroup3 + 2,
    kStatusGroup4, kStatusGroup4 + 1, kStatusGroup4 + 2, kStatusGroup4 + 3, kStatusGroup4 + 4, kStatusGroup4 + 5,
    kStatusGroup5, kStatusGroup5 + 1, kStatusGroup5 + 2, kStatusGroup5 + 3,
    kStatusClass2First, kStatusClass2Last,
};
