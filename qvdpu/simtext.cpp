/*
 * Converts parameter values between 16-bit integers and readable text. UnitOf picks a unit from
 * the algorithm's name and the parameter's number, and that unit selects the scale in the other
 * functions. FormatValue and ParseValue undo each other up to rounding: both take dB limits from
 * DecibelRange and use the same 20 Hz, three-decade curve, so a change of scale must reach both.
 */
#include "qvdpu/simtext.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr double kFull = 32767.0;

struct Range {
    double low, high;
};

Range DecibelRange(SimUnit unit) {
    switch (unit) {
    case SimUnit::Gain: return {-60.0, 12.0};
    case SimUnit::Boost: return {-15.0, 15.0};
    default: return {-60.0, 0.0};
    }
}

// Limits before narrowing, so a rounded result cannot wrap in 16 bits.
int16_t Clamped(double v) { return static_cast<int16_t>(std::clamp(std::lround(v), 0L, 32767L)); }

std::string Lower(const std::string &s) {
    std::string out = s;
    for (char &c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string Decibels(double db) {
    if (std::fabs(db) < 0.05)
        db = 0.0;  // no "-0.0dB"
    char buf[16];
    std::snprintf(buf, sizeof buf, "%.1fdB", db);
    return buf;
}

// The limits sit where rounding would add a digit: 999.85 prints as "1.00kHz", not "1000Hz", and
// 9996 as "10.0kHz", not "10.00kHz".
std::string Hertz(double hz) {
    char buf[16];
    if (hz < 999.5)
        std::snprintf(buf, sizeof buf, "%.0fHz", hz);
    else if (hz < 9995.0)
        std::snprintf(buf, sizeof buf, "%.2fkHz", hz / 1000.0);
    else
        std::snprintf(buf, sizeof buf, "%.1fkHz", hz / 1000.0);
    return buf;
}

}  // namespace

SimUnit UnitOf(const std::string &algorithmText, uint32_t number) {
    const std::string name = Lower(algorithmText);
    // With no space or bracket the search gives npos and the whole name is kept; "Mixer (4)" gives
    // "mixer".
    const std::string word = name.substr(0, name.find_first_of(" ("));
    if (word == "meter")
        return SimUnit::Level;
    if (word == "clip")
        return SimUnit::Switch;
    if (word == "input" || word == "output" || word == "trim")
        return SimUnit::Gain;
    if (word == "mixer")
        return number == 3 || number == 4 ? SimUnit::Switch : SimUnit::Gain;
    if (word == "eq3band")
        return number <= 6 ? SimUnit::Boost : number <= 12 ? SimUnit::Frequency : SimUnit::Number;
    if (word == "strip") {
        const SimUnit strip[] = {SimUnit::Frequency, SimUnit::Gain, SimUnit::Level};
        // The lower bound matters: number is unsigned, so 0 - 1 would index far past the table.
        return number >= 1 && number <= 3 ? strip[number - 1] : SimUnit::Number;
    }
    return SimUnit::Number;
}

int16_t DefaultValue(SimUnit unit) {
    switch (unit) {
    case SimUnit::Gain: return 27306;
    case SimUnit::Boost: return 16384;
    case SimUnit::Frequency: return 18556;  // 1 kHz
    default: return 0;
    }
}

std::string FormatValue(SimUnit unit, int16_t value) {
    // Only the scaled units use v; Number and Switch read the raw value, so a negative one prints
    // as itself or as "on".
    const double v = std::clamp(static_cast<double>(value), 0.0, kFull);
    switch (unit) {
    case SimUnit::Number: return std::to_string(value);
    case SimUnit::Switch: return value != 0 ? "on" : "off";
    case SimUnit::Frequency: return Hertz(20.0 * std::pow(1000.0, v / kFull));
    default: {
        const Range r = DecibelRange(unit);
        return Decibels(r.low + (r.high - r.low) * v / kFull);
    }
    }
}

bool ParseValue(SimUnit unit, const std::string &text, int16_t *value) {
    const std::string t = Lower(text);
    if (unit == SimUnit::Switch) {
        // "off" decides the value, so a text holding both words means off; a text with neither
        // falls through to the number test.
        if (t.find("on") != std::string::npos || t.find("off") != std::string::npos) {
            *value = t.find("off") != std::string::npos ? 0 : 1;
            return true;
        }
    }
    const char *begin = t.c_str();
    char *end = nullptr;
    const double number = std::strtod(begin, &end);
    // strtod also accepts "inf" and "nan", which have no place on a scale.
    if (end == begin || !std::isfinite(number))
        return false;
    switch (unit) {
    case SimUnit::Number: return false;
    case SimUnit::Switch: *value = number != 0.0 ? 1 : 0; return true;
    case SimUnit::Frequency: {
        double hz = number;
        while (*end == ' ')
            ++end;
        if (*end == 'k')
            hz *= 1000.0;
        // Zero and below are refused, while other out-of-range input is pulled to the nearest end:
        // 5 gives 20 Hz, value 0.
        if (hz <= 0.0)
            return false;
        *value = Clamped(kFull * std::log(std::clamp(hz, 20.0, 20000.0) / 20.0) / std::log(1000.0));
        return true;
    }
    // For Gain "-6" gives 32767 * 54 / 72 = 24575, which formats back as "-6.0dB".
    default: {
        const Range r = DecibelRange(unit);
        *value = Clamped(kFull * (std::clamp(number, r.low, r.high) - r.low) / (r.high - r.low));
        return true;
    }
    }
}
