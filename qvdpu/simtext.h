// What the simulated engine's parameters stand for, so that their value texts read as a real
// engine's do: gains in dB with one decimal, frequencies in Hz or kHz, switches on or off.
// Values run 0 to 32767 over each unit's range; an algorithm the table does not know keeps
// plain numbers.
#pragma once
#include <cstdint>
#include <string>

enum class SimUnit {
    Number,     // the value itself
    Gain,       // a fader: -60.0 to +12.0 dB, unity at 27306
    Boost,      // an equaliser band: -15.0 to +15.0 dB, flat at 16384
    Level,      // a meter: -60.0 to 0.0 dB
    Frequency,  // 20 Hz to 20 kHz on a logarithmic scale
    Switch,     // off at 0, on otherwise
};

// The unit of parameter `number` (from 1) of an algorithm created with `algorithmText`.
SimUnit UnitOf(const std::string &algorithmText, uint32_t number);
// The value a newly created parameter of the unit starts at (unity, flat, 1 kHz, off).
int16_t DefaultValue(SimUnit unit);
// The text of a value, within 12 characters.
std::string FormatValue(SimUnit unit, int16_t value);
// A typed text in the unit's terms ("-6", "-6.5dB", "1.2k", "440 Hz", "on") as a value; false
// when the text says nothing the unit understands.
bool ParseValue(SimUnit unit, const std::string &text, int16_t *value);
