/*
 * Turns command-line switches into a filled SimOptions. Each argument is cut at its first equals
 * sign into a lower-case name and a value, and Apply picks the parser that checks the value and
 * stores it. Rules such as fail, die, slow and preload pile up in lists, while single settings are
 * overwritten, so the last switch wins. Parsers answer false for text they cannot use, and
 * ParseSimSwitch turns that into an entry in `problems`. Script lines go back through
 * ParseSimSwitch, so parsing is recursive.
 */
#include "qvdpu/simoptions.h"

#include <cctype>
#include <cstdlib>
#include <fstream>

namespace {

std::string Lower(std::string s) {
    // The cast to unsigned char matters: std::tolower is undefined for a negative value other than
    // EOF, which a plain char above 127 can be.
    for (char &c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// A whole decimal number that fits in 32 bits.
bool ParseU32(const std::string &text, uint32_t *out) {
    // Ten digits are enough for 4294967295, and the cap keeps `v` at 9999999999 or less, so the
    // 64-bit sum cannot overflow before the range check. Leading zeros count towards the ten.
    // `*out` is written on success only, which lets callers keep a default when parsing fails.
    if (text.empty() || text.size() > 10)
        return false;
    uint64_t v = 0;
    for (char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
        v = v * 10 + static_cast<uint64_t>(c - '0');
    }
    if (v > 0xFFFFFFFFu)
        return false;
    *out = static_cast<uint32_t>(v);
    return true;
}

// Accepts -32768 to 32767. The sign is cut off first and the magnitude checked against its own
// limit, because the negative side reaches one further: "-32768" passes with v = 32768, "32768"
// does not. A lone "-" leaves empty text, which ParseU32 refuses.
bool ParseI16(const std::string &text, int16_t *out) {
    bool negative = !text.empty() && text[0] == '-';
    uint32_t v;
    if (!ParseU32(negative ? text.substr(1) : text, &v) || v > (negative ? 32768u : 32767u))
        return false;
    *out = static_cast<int16_t>(negative ? -static_cast<int32_t>(v) : static_cast<int32_t>(v));
    return true;
}

// Splits at the first colon: "a:b:c" gives "a" and "b:c".
std::string Head(const std::string &text, std::string *rest) {
    // Without a colon the whole text is returned and `*rest` becomes empty, so "a" and "a:" look
    // the same to callers. `rest` is written before `text` is read for the result, so the two must
    // not be the same string.
    size_t colon = text.find(':');
    *rest = colon == std::string::npos ? std::string() : text.substr(colon + 1);
    return text.substr(0, colon);
}

// Value form is KIND:MS, so "compile:500" sets t->compile to 500. The milliseconds are required,
// and nothing is stored when either half is bad.
bool ParseTimes(const std::string &value, SimTimes *t) {
    std::string ms;
    std::string kind = Lower(Head(value, &ms));
    uint32_t v;
    if (!ParseU32(ms, &v))
        return false;
    uint32_t *field = kind == "compile" ? &t->compile
                      : kind == "decompile" ? &t->decompile
                      : kind == "start" ? &t->start
                      : kind == "preset" ? &t->preset
                      : kind == "test" ? &t->test
                      : kind == "abort" ? &t->abort
                                        : nullptr;
    if (!field)
        return false;
    *field = v;
    return true;
}

// Value form is N:OUTCOME with N from 1 to 8, kept at tests[N - 1]. The outcome is a word or a raw
// error number: "3:na" and "3:562" both put 562 in tests[2].
bool ParseTest(const std::string &value, SimOptions *o) {
    std::string outcome;
    uint32_t n;
    if (!ParseU32(Head(value, &outcome), &n) || n < 1 || n > 8)
        return false;
    // Starting from a fresh script makes a later switch replace the earlier one whole; a "hang"
    // given before does not survive a "pass" for the same test.
    SimTestScript s;
    outcome = Lower(outcome);
    if (outcome == "pass")
        s.result = 0;
    else if (outcome == "fail")
        s.result = QVE_DGS_FAILED;
    else if (outcome == "na")
        s.result = QVE_DGS_UNABLE;
    else if (outcome == "cancel")
        s.result = QVE_CANCELED;
    else if (outcome == "hang")
        s.hang = true;
    else if (outcome == "none")
        s.named = false;
    else if (!ParseU32(outcome, &s.result))
        return false;
    o->tests[n - 1] = s;
    return true;
}

// Value form is CALL:CODE[:COUNT]. For "open:5:2" the first Head leaves "5:2" and the second
// leaves "2", giving code 5 for two calls.
bool ParseFail(const std::string &value, SimOptions *o) {
    std::string rest, count;
    SimFailRule r;
    r.call = Lower(Head(value, &rest));
    uint32_t code, n;
    if (r.call.empty() || !ParseU32(Head(rest, &count), &code))
        return false;
    r.code = code;
    // An absent count keeps the default of -1, every time. The upper limit keeps the cast to int
    // from going negative and being taken for that.
    if (!count.empty()) {
        if (!ParseU32(count, &n) || n > 0x7FFFFFFF)
            return false;
        r.count = static_cast<int>(n);
    }
    o->fails.push_back(r);
    return true;
}

// Value form is CALL[:NTH]. NTH counts from 1 and is 1 when left out, so "open" and "open:1" make
// the same rule.
bool ParseDie(const std::string &value, SimOptions *o) {
    std::string nth;
    SimDieRule r;
    r.call = Lower(Head(value, &nth));
    uint32_t n = 1;
    if (r.call.empty() || (!nth.empty() && (!ParseU32(nth, &n) || n < 1 || n > 0x7FFFFFFF)))
        return false;
    r.nth = static_cast<int>(n);
    o->dies.push_back(r);
    return true;
}

bool ParseSlow(const std::string &value, SimOptions *o) {
    std::string ms;
    SimSlowRule r;
    std::string first = Head(value, &ms);
    // With no colon the single part is the delay: "250" slows every call, since r.call stays
    // empty, while "open:250" slows one name.
    if (ms.empty())
        ms = first;
    else
        r.call = Lower(first);
    // The comma expression appends the rule and then yields true; a bad number stops the && first,
    // so no half-filled rule is stored. The same pattern is used further down.
    return ParseU32(ms, &r.ms) && (o->slows.push_back(r), true);
}

bool ParsePreload(const std::string &value, SimOptions *o) {
    SimPreload p;
    // Head puts the text after the first colon straight into p.program, with its case and any
    // further colons kept. Port index 0 means the name was not recognised.
    p.port = SimPortIndex(Head(value, &p.program));
    return p.port != 0 && !p.program.empty() && (o->preloads.push_back(p), true);
}

void ParseScript(const std::string &path, SimOptions *o) {
    // A script that names itself would never end.
    static int depth = 0;
    // The depth is raised around each line's parse, so it counts the scripts now open. Four may be
    // open at once, at depths 0 to 3; a fifth is refused and recorded.
    if (depth >= 4) {
        o->problems.push_back("scripts nested too deep: " + path);
        return;
    }
    std::ifstream in(path);
    if (!in) {
        o->problems.push_back("cannot read script " + path);
        return;
    }
    std::string line;
    while (std::getline(in, line)) {
        // Carriage returns are stripped so that files with CR LF line ends work where the stream
        // does not translate them. Leading spaces stay, and a line that begins with one is
        // reported as not a switch.
        while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
            line.pop_back();
        if (!line.empty() && line[0] != '#') {
            ++depth;
            ParseSimSwitch(line, o);
            --depth;
        }
    }
}

// Takes "MAJOR:MINOR", each at most 255, because the parts are split by Head: version 2.1 is
// written "2:1". Both parts are checked before either byte of `out` changes.
bool ParseVersion(const std::string &text, uint8_t out[2]) {
    std::string minor;
    uint32_t a, b;
    if (!ParseU32(Head(text, &minor), &a) || !ParseU32(minor, &b) || a > 255 || b > 255)
        return false;
    out[0] = static_cast<uint8_t>(a);
    out[1] = static_cast<uint8_t>(b);
    return true;
}

bool ParseCount(const std::string &text, int *out) {
    uint32_t v;
    if (!ParseU32(text, &v) || v > 0x7FFFFFFF)
        return false;
    *out = static_cast<int>(v);
    return true;
}

// "-rt450=KEY[:VALUE]": the simulated processor.
bool ParseProcessor(const std::string &value, SimProcessorOptions *p) {
    std::string arg;
    // Only the key is lowered; the argument keeps its case and later colons. "settings:C:\a.zip"
    // therefore gives the key "settings" and the path "C:\a.zip".
    std::string key = Lower(Head(value, &arg));
    uint32_t v;
    if (key == "port")
        return ParseU32(arg, &p->port) && p->port <= 4;
    // Keys that take no argument insist on an empty one, so "rom:1" falls through all the tests
    // and ends as a bad switch.
    if (key == "rom" && arg.empty())
        return p->runs = SimProcessorOptions::Rom, true;
    if (key == "rommismatch" && arg.empty())
        return p->runs = SimProcessorOptions::RomMismatch, true;
    if (key == "failure" && arg.empty())
        return p->runs = SimProcessorOptions::Failure, true;
    if (key == "hung" && arg.empty())
        return p->runs = SimProcessorOptions::Hung, true;
    if (key == "romversion")
        return ParseVersion(arg, p->rom);
    if (key == "flashversion")
        return ParseVersion(arg, p->flash);
    if (key == "image")
        return ParseVersion(arg, p->image);
    if (key == "post")
        return ParseU32(arg, &v) && v <= 255 && (p->selfTest = static_cast<uint8_t>(v), true);
    if (key == "config")
        return p->configuration = arg, !arg.empty();
    if (key == "configmismatch" && arg.empty())
        return p->configurationsMatch = false, true;
    if (key == "presetsmismatch" && arg.empty())
        return p->presetsMatch = false, true;
    if (key == "settings")
        return p->settingsFile = arg, !arg.empty();
    // Bare "silent" stores 0, which makes the processor silent from the start; "silent:5" lets
    // five device calls through first.
    if (key == "silent")
        return arg.empty() ? (p->silentAfter = 0, true) : ParseCount(arg, &p->silentAfter);
    if (key == "drop")
        return ParseCount(arg, &p->dropAfter) && p->dropAfter > 0;
    if (key == "coldstart")
        return ParseU32(arg, &p->coldStartPolls) && p->coldStartPolls > 0;
    // Value form is STATUS[:TIMES]. "program:5:2" makes the first two Flash writes end with status
    // 5 and later ones succeed; without TIMES every write ends with STATUS.
    if (key == "program") {
        std::string times;
        std::string status = Head(arg, &times);
        return ParseU32(status, &p->programStatus) && (times.empty() || ParseU32(times, &p->programTimes));
    }
    return false;
}

// Expects `name` in lower case. Switches that take no value come first and check !hasValue, then
// hwfail, whose value is optional; past the next check a value is present, though it may be empty.
bool Apply(const std::string &name, const std::string &value, bool hasValue, SimOptions *o) {
    if (name == "dpub" && !hasValue)
        return o->side = 1, true;
    if (name == "show" && !hasValue)
        return o->show = true, true;
    if (name == "online" && !hasValue)
        return o->processorOnline = true, true;
    if (name == "hwfail") {
        o->hardwareFailure = true;
        return !hasValue || ParseU32(value, &o->hwFailDelay);
    }
    if (!hasValue)
        return false;
    if (name == "log")
        return o->logPath = value, !value.empty();
    if (name == "fail")
        return ParseFail(value, o);
    if (name == "die")
        return ParseDie(value, o);
    if (name == "slow")
        return ParseSlow(value, o);
    if (name == "preload")
        return ParsePreload(value, o);
    if (name == "lock") {
        uint32_t port = SimPortIndex(value);
        return port != 0 && (o->lockedPorts.push_back(port), true);
    }
    if (name == "allmute")
        return ParseI16(value, &o->allMute);
    if (name == "select")
        return ParseI16(value, &o->engineSelect);
    if (name == "busy")
        return ParseTimes(value, &o->times);
    // Value form is CODE[:ID]. Both numbers are parsed before either is stored, and a missing ID
    // sets compileErrorId back to 0.
    if (name == "compileerror") {
        std::string id;
        uint32_t code, idValue = 0;
        if (!ParseU32(Head(value, &id), &code) || (!id.empty() && !ParseU32(id, &idValue)))
            return false;
        o->compileError = code;
        o->compileErrorId = idValue;
        return true;
    }
    // Names are added to the default entry, not put in its place.
    if (name == "badalg")
        return o->badAlgorithms.push_back(Lower(value)), true;
    if (name == "test")
        return ParseTest(value, o);
    // Repeated switches append, so a long text can be built from several; no line break is put
    // between them.
    if (name == "kernel")
        return o->kernelText += DecodeEscapes(value), true;
    if (name == "rt450")
        return ParseProcessor(value, &o->processor);
    // True whatever happens inside: ParseScript records its own problems, and false here would log
    // the same switch twice.
    if (name == "script")
        return ParseScript(value, o), true;
    return false;
}

}  // namespace

uint32_t SimPortIndex(const std::string &name) {
    struct Kind {
        const char *prefix;
        uint32_t first, count;
    };
    // Each row maps unit numbers to a run of indexes: "net20" is 31 + 20 - 1 = 50. SimPortName
    // holds the same ranges for the way back, so the two must change together.
    static const Kind kinds[] = {{"com", 1, 10}, {"loc", 11, 10}, {"alt", 21, 10}, {"net", 31, 20}};
    std::string n = Lower(name);
    for (const Kind &k : kinds) {
        uint32_t unit;
        // The prefix test must come first: it fails for names shorter than three characters, for
        // which substr(3) would throw. A leading zero is refused, so "loc1" is the one spelling of
        // index 11 apart from case.
        if (n.compare(0, 3, k.prefix) == 0 && n.size() <= 5 && ParseU32(n.substr(3), &unit) &&
            n[3] != '0' && unit >= 1 && unit <= k.count)
            return k.first + unit - 1;
    }
    return 0;
}

std::string SimPortName(uint32_t port) {
    if (port >= 1 && port <= 10)
        return "com" + std::to_string(port);
    if (port >= 11 && port <= 20)
        return "loc" + std::to_string(port - 10);
    if (port >= 21 && port <= 30)
        return "alt" + std::to_string(port - 20);
    if (port >= 31 && port <= 50)
        return "net" + std::to_string(port - 30);
    return "????";
}

std::string DecodeEscapes(const std::string &text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // A backslash at the very end has nothing to escape and is kept as it is.
        if (c != '\\' || i + 1 == text.size()) {
            out += c;
            continue;
        }
        char e = text[++i];
        switch (e) {
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'a': out += '\a'; break;
        case 'x':
            // Exactly two hex digits are used: \x414 gives "A" followed by "4". With fewer, the
            // backslash and x are copied and the characters after them are read as plain text.
            if (i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
                std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
                out += static_cast<char>(std::strtoul(text.substr(i + 1, 2).c_str(), nullptr, 16));
                i += 2;
            } else {
                out += "\\x";
            }
            break;
        // Any other escaped character stands for itself, which is how a doubled backslash becomes
        // one.
        default: out += e; break;
        }
    }
    return out;
}

void ParseSimSwitch(const std::string &arg, SimOptions *options) {
    if (arg.size() < 2 || (arg[0] != '-' && arg[0] != '/')) {
        options->problems.push_back("not a switch: " + arg);
        return;
    }
    // Only the first equals sign splits, so a value may contain more of them. In "-log=a=b" it is
    // at 4, giving the name "log" (3 characters) and the value "a=b".
    size_t eq = arg.find('=');
    std::string name = Lower(arg.substr(1, eq == std::string::npos ? std::string::npos : eq - 1));
    std::string value = eq == std::string::npos ? std::string() : arg.substr(eq + 1);
    // Whether an equals sign was seen is passed separately, since "-log=" and "-log" both have an
    // empty value.
    if (!Apply(name, value, eq != std::string::npos, options))
        options->problems.push_back("bad switch: " + arg);
}

void ParseSimArguments(const std::vector<std::string> &args, SimOptions *options) {
    for (const std::string &a : args)
        ParseSimSwitch(a, options);
}
