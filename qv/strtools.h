// Small text services: command-line words and switches, bounded formatting.
// The text field of the file formats (WriteString, ReadString) lives in bytestream.h.
#pragma once
#include "qv/precond.h"
#include <cstdarg>
#include <cstdint>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

// The words of a command line, split at runs of the characters of `separators`. A word that
// begins with a double quote runs to the next one, blanks and all, and goes on to the next
// separator after it; its quotes are not part of it (a file name with blanks, as the platform
// passes it). A quote inside a word is a character of the word. Empty words are dropped.
std::vector<std::string> SplitCommandLine(const std::string &text, const char *separators);

// The words of a command line, split at runs of blanks and tabs (SplitCommandLine).
class QvArgcArgv {
public:
    explicit QvArgcArgv(const std::string &text);
    int argc = 0;
    std::vector<std::string> argv;
};

// True at the first word of `text` that is "-" or "/" followed by `name` (any case). Words
// are split at single blanks and read in pieces of at most 99 characters.
bool FindCommandLineSwitch(const char *name, const char *text);
// The same search for a word equal to `word`, without a switch character.
bool FindCommandLineWord(const char *word, const char *text);

// Equal texts when ASCII letters are compared without case, as the platform compares file
// names and profile keys.
bool EqualNoCase(const std::string &a, const std::string &b);

// A formatted text in a buffer of a fixed size. A text that does not fit is a caller error:
// the program stops with "Assertion failed: ret != (-1) && ret < len".
class Qvstrf {
public:
    Qvstrf(size_t size, const char *format, va_list args);
    Qvstrf(size_t size, const char *format, ...) __attribute__((format(printf, 3, 4)));
    const char *c_str() const { return buf_.data(); }
    operator const char *() const { return buf_.data(); }

private:
    std::vector<char> buf_;
};

// Appends at most 99 formatted characters to `text`. Longer results are cut, not fatal: the
// texts carry port names and command-line arguments that come from outside.
void AppendFormat(std::string &text, const char *format, ...) __attribute__((format(printf, 2, 3)));

// At most 99 formatted characters written to the stream; a longer result stops the program
// as Qvstrf does.
void WriteFormatted(std::ostream &os, const char *format, ...) __attribute__((format(printf, 2, 3)));

// A text stream that collects what is written to it, for composing messages.
class QvdynaStream : public std::ostringstream {
public:
    std::string Text() const { return str(); }
};

// The value of a key in the located INI file (the default when the key is missing).
std::string ReadIniFileText(const char *section, const char *key, const char *def);

// The hash of a text for tables keyed by text; letter case counts.
uint32_t HashString(const std::string &text);

// Copies `text` into a caller's buffer of `size` bytes, cut to size-1 characters and terminated;
// returns the characters copied (0, and nothing written, without a buffer or room).
int CopyToBuffer(const std::string &text, char *buf, int size);
