// Editing a profile file's text keeps every line but the one written; reading it finds what the
// platform's reader finds.
#include <gtest/gtest.h>

#include "qv/initext.h"
#include "tests/qv/inireadcases.h"

namespace {

// One edit and the complete text expected after it. A null value removes the key; a null key
// together with a null value removes the whole section.
struct Case {
    const char *name;
    const char *before;
    const char *section;
    const char *key;
    const char *value;
    const char *after;
};

// A written line takes the caller's spelling and loses its old spacing: "  x = 1" becomes "x=2". A
// new key goes after the section's last non-blank line, so the blank line before the next header
// stays there. A last line without an ending is given one before anything is added below it.
const Case kCases[] = {
    {"changed in place", "[A]\r\nx=1\r\ny=2\r\n[B]\r\nx=3\r\n", "a", "X", "9", "[A]\r\nX=9\r\ny=2\r\n[B]\r\nx=3\r\n"},
    {"second section", "[A]\r\nx=1\r\n[B]\r\nx=3\r\n", "B", "x", "4", "[A]\r\nx=1\r\n[B]\r\nx=4\r\n"},
    {"spaces around the name", "[A]\r\n  x = 1\r\n", "A", "x", "2", "[A]\r\nx=2\r\n"},
    {"comments and blanks kept", "; c\r\n[A]\r\n; note\r\nx=1\r\n\r\n[B]\r\n", "A", "x", "2",
     "; c\r\n[A]\r\n; note\r\nx=2\r\n\r\n[B]\r\n"},
    {"new key after the last line", "[A]\r\nx=1\r\n\r\n[B]\r\nz=0\r\n", "A", "y", "2",
     "[A]\r\nx=1\r\ny=2\r\n\r\n[B]\r\nz=0\r\n"},
    {"new key in the last section", "[A]\r\nx=1", "A", "y", "2", "[A]\r\nx=1\r\ny=2\r\n"},
    {"new section at the end", "[A]\r\nx=1", "B", "y", "2", "[A]\r\nx=1\r\n[B]\r\ny=2\r\n"},
    {"into an empty file", "", "A", "x", "1", "[A]\r\nx=1\r\n"},
    {"first of two keys", "[A]\r\nx=1\r\nx=2\r\n", "A", "x", "3", "[A]\r\nx=3\r\nx=2\r\n"},
    {"LF endings kept", "[A]\nx=1\ny=2\n", "A", "x", "3", "[A]\nx=3\ny=2\n"},
    {"key removed", "[A]\r\nx=1\r\ny=2\r\n", "A", "x", nullptr, "[A]\r\ny=2\r\n"},
    {"missing key removed", "[A]\r\nx=1\r\n", "A", "q", nullptr, "[A]\r\nx=1\r\n"},
    {"missing section removed", "[A]\r\nx=1\r\n", "Q", "x", nullptr, "[A]\r\nx=1\r\n"},
    {"section removed", "[A]\r\nx=1\r\n[B]\r\ny=2\r\n[C]\r\n", "b", nullptr, nullptr, "[A]\r\nx=1\r\n[C]\r\n"},
    {"a key of the same start is another key", "[A]\r\nxy=1\r\n", "A", "x", "2", "[A]\r\nxy=1\r\nx=2\r\n"},
};

TEST(IniText, EditsOnlyTheLineWritten) {
    for (const Case &c : kCases)
        EXPECT_EQ(EditIniText(c.before, c.section, c.key, c.value), c.after) << c.name;
}

}  // namespace


TEST(IniText, ReadsAsThePlatformReads) {
    for (const IniReadCase &c : kIniReadCases) {
        // No case expects this word, so a lookup that reports success without storing a value is
        // noticed.
        std::string value = "unset";
        bool found = IniReader(c.text).Find(c.section, c.key, &value);
        EXPECT_EQ(found, c.value != nullptr) << c.name;
        // Also tests the expected value for null, since a wrong "found" was already reported above
        // and a null pointer cannot be compared as text.
        if (found && c.value)
            EXPECT_EQ(value, c.value) << c.name;
    }
}

TEST(IniText, PlainTextIsAsciiWithoutNul) {
    EXPECT_TRUE(IsPlainIniText("[A]\r\nx=1\r\n"));
    EXPECT_FALSE(IsPlainIniText("\xEF\xBB\xBF[A]\r\nx=1\r\n"));  // a byte-order mark
    EXPECT_FALSE(IsPlainIniText("[A]\r\nx=caf\xE9\r\n"));
    // The length is given because the literal would otherwise be cut at the NUL. Ten characters
    // reach past it, as it is the ninth.
    EXPECT_FALSE(IsPlainIniText(std::string("[A]\r\nx=1\0\r\n", 10)));
}
