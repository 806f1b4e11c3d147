/*
 * Splits and searches command lines, formats text into bounded buffers, and holds small helpers
 * for INI values, hashing and comparing. There are two separate word readers: SplitCommandLine
 * understands quotes and builds a list, while AnyWord knows only blanks and hands each piece to a
 * test until one accepts it. The fixed-size formatting rests on Qvstrf, which stops the program on
 * a text that does not fit; AppendFormat cuts instead.
 */
#include "qv/strtools.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "qv/profile.h"

std::vector<std::string> SplitCommandLine(const std::string &text, const char *separators) {
    // strchr also finds the terminator of its string, so a zero character in the text would count
    // as a separator without the first test.
    auto separator = [separators](char c) { return c != '\0' && std::strchr(separators, c) != nullptr; };
    std::vector<std::string> words;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && separator(text[i]))
            ++i;
        std::string word;
        if (i < text.size() && text[i] == '"') {
            size_t close = text.find('"', i + 1);
            if (close == std::string::npos)
                close = text.size();
            // For "a b"c d the quoted part gives a b and i moves to the c; the loop below adds it,
            // so the words are a bc and d. Without a closing quote the rest of the text is taken.
            word = text.substr(i + 1, close - i - 1);
            i = close < text.size() ? close + 1 : close;
        }
        size_t from = i;
        while (i < text.size() && !separator(text[i]))
            ++i;
        word += text.substr(from, i - from);
        if (!word.empty())
            words.push_back(word);
    }
    return words;
}

QvArgcArgv::QvArgcArgv(const std::string &text) : argv(SplitCommandLine(text, " \t")) {
    argc = static_cast<int>(argv.size());
}

namespace {

constexpr size_t kWordPiece = 99;

bool EqualNoCase(const char *a, const char *b) {
    for (; *a && *b; ++a, ++b)
        if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b)))
            return false;
    // One of the two has ended here, so they are equal only if both have.
    return *a == *b;
}

// Calls `match` for each word of `text`: words end at one blank, and a long word comes in
// pieces of kWordPiece characters, as the stream extraction with a width did.
template <typename Match>
bool AnyWord(const char *text, Match match) {
    if (!text)
        return false;
    char piece[kWordPiece + 1];
    const char *p = text;
    while (*p) {
        if (*p == ' ') {
            ++p;
            continue;
        }
        size_t n = 0;
        // Testing p[n] first keeps the scan inside the text, and the limit leaves room in piece
        // for the terminator.
        while (p[n] && p[n] != ' ' && n < kWordPiece)
            ++n;
        std::memcpy(piece, p, n);
        piece[n] = '\0';
        p += n;
        if (match(piece))
            return true;
    }
    return false;
}

}  // namespace

bool FindCommandLineSwitch(const char *name, const char *text) {
    return AnyWord(text, [name](const char *w) {
        // A lone "-" or "/" is not a switch, even when the name is empty.
        return (w[0] == '-' || w[0] == '/') && w[1] && EqualNoCase(w + 1, name);
    });
}

bool FindCommandLineWord(const char *word, const char *text) {
    return AnyWord(text, [word](const char *w) { return EqualNoCase(w, word); });
}

Qvstrf::Qvstrf(size_t size, const char *format, va_list args) : buf_(size ? size : 1, '\0') {
    int ret = std::vsnprintf(buf_.data(), buf_.size(), format, args);
    size_t len = buf_.size();
    // vsnprintf returns the length the whole text needs, without the terminator, so a result equal
    // to len has already been cut: a buffer of 4 holds at most 3 characters.
    if (!(ret != (-1) && static_cast<size_t>(ret) < len))
        QvAssertionFailed("ret != (-1) && ret < len", "strtools", 131);
}

Qvstrf::Qvstrf(size_t size, const char *format, ...) : buf_(size ? size : 1, '\0') {
    va_list args;
    va_start(args, format);
    int ret = std::vsnprintf(buf_.data(), buf_.size(), format, args);
    va_end(args);
    size_t len = buf_.size();
    if (!(ret != (-1) && static_cast<size_t>(ret) < len))
        QvAssertionFailed("ret != (-1) && ret < len", "strtools", 139);
}

void AppendFormat(std::string &text, const char *format, ...) {
    char buf[100];
    va_list args;
    va_start(args, format);
    int ret = std::vsnprintf(buf, sizeof buf, format, args);
    va_end(args);
    // A result of 100 or more still leaves the first 99 characters in buf; only a formatting error
    // or an empty result adds nothing.
    if (ret > 0)
        text += buf;
}

int CopyToBuffer(const std::string &text, char *buf, int size) {
    if (!buf || size <= 0)
        return 0;
    size_t n = text.size() < static_cast<size_t>(size - 1) ? text.size() : static_cast<size_t>(size - 1);
    std::memcpy(buf, text.data(), n);
    buf[n] = '\0';
    return static_cast<int>(n);
}

void WriteFormatted(std::ostream &os, const char *format, ...) {
    va_list args;
    va_start(args, format);
    Qvstrf text(100, format, args);
    va_end(args);
    os << text.c_str();
}

std::string ReadIniFileText(const char *section, const char *key, const char *def) {
    // The longest value the profile functions hand back.
    std::vector<char> buf(32768);
    ReadSharedIniString(section, key, def ? def : "", buf.data(), static_cast<int>(buf.size()));
    return buf.data();
}

uint32_t HashString(const std::string &text) {
    uint32_t h = 2166136261u;  // FNV-1a
    // Taking the characters as unsigned keeps the hash of bytes above 0x7F the same whether char
    // is signed or not.
    for (unsigned char c : text) {
        h ^= c;
        h *= 16777619u;
    }
    return h;
}

bool EqualNoCase(const std::string &a, const std::string &b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}
