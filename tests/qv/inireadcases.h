// Profile texts with the values the platform's reader finds in them: what the in-memory reader
// must answer alike (checked natively), and what the platform itself answers (checked under Wine).
#pragma once

// One lookup: the section and key asked for in a given text, and the answer. A null value differs
// from an empty one: "x=" is found and empty, while a line "x" without '=' is not found.
struct IniReadCase {
    const char *name;
    const char *text;
    const char *section;
    const char *key;
    const char *value;  // null: not found
};

// The first section and the first key of a name win, even if a later section of that name holds
// the key. Quotes come off only as a matching pair around the whole value, so a lone quote stays.
// A header lacking its closing bracket starts no section: in "[A]", "[B", "x=1" the key still
// belongs to A. Being inline, the table can be included by several source files and remain one
// object.
inline const IniReadCase kIniReadCases[] = {
    {"plain", "[A]\r\nx=1\r\n", "A", "x", "1"},
    {"names without regard to case", "[Orvel]\r\nMaximizeFrame=False\r\n", "ORVEL", "maximizeframe", "False"},
    {"blanks around name and value", "[A]\r\n  x \t=  two words \t\r\n", "A", "x", "two words"},
    {"asked names trimmed", "[A]\r\nx=1\r\n", " A ", " x ", "1"},
    {"empty value", "[A]\r\nx=\r\n", "A", "x", ""},
    {"no '=': no value", "[A]\r\nx\r\n", "A", "x", nullptr},
    {"missing key", "[A]\r\nx=1\r\n", "A", "y", nullptr},
    {"missing section", "[A]\r\nx=1\r\n", "B", "x", nullptr},
    {"key of another section", "[A]\r\nx=1\r\n[B]\r\ny=2\r\n", "A", "y", nullptr},
    {"first key of two", "[A]\r\nx=1\r\nx=2\r\n", "A", "x", "1"},
    {"only the first section of a name", "[A]\r\nx=1\r\n[A]\r\ny=2\r\n", "A", "y", nullptr},
    {"double quotes taken off", "[A]\r\nx=\"a b\"\r\n", "A", "x", "a b"},
    {"single quotes taken off", "[A]\r\nx='a'\r\n", "A", "x", "a"},
    {"unmatched quote kept", "[A]\r\nx=\"a\r\n", "A", "x", "\"a"},
    {"a lone quote kept", "[A]\r\nx=\"\r\n", "A", "x", "\""},
    {"inner quotes kept", "[A]\r\nx=a\"b\"\r\n", "A", "x", "a\"b\""},
    {"'=' in the value", "[A]\r\nx=a=b\r\n", "A", "x", "a=b"},
    {"LF endings", "[A]\nx=1\ny=2\n", "A", "y", "2"},
    {"no ending on the last line", "[A]\r\nx=1", "A", "x", "1"},
    {"blanks inside the brackets", "[ A ]\r\nx=1\r\n", "A", "x", "1"},
    {"text after the bracket", "[A] ; note\r\nx=1\r\n", "A", "x", "1"},
    {"indented header", "  [A]\r\nx=1\r\n", "A", "x", "1"},
    {"header without its bracket", "[A]\r\n[B\r\nx=1\r\n", "A", "x", "1"},
    {"comment line", "[A]\r\n;x=1\r\nx=2\r\n", "A", "x", "2"},
    {"blank lines", "\r\n\r\n[A]\r\n\r\n   \r\nx=1\r\n", "A", "x", "1"},
    {"end-of-file mark", "[A]\r\nx=1\r\n\x1a", "A", "x", "1"},
};
