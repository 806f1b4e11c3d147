// The terminal's text, without its window: the chain of 1024-byte chunks that holds about
// 128 KB of kernel text, what each received character does to it (control characters, wrap,
// time stamps and link prefixes), the log file, and the Terminal menu's enabling.
//
// Text control characters kept in the buffer: 10 line break, 9 tab, 2 highlight on, 3 off.
#pragma once
#include "resources/command_ids.h"
#include <cstdint>
#include <cstdio>
#include <functional>
#include <list>
#include <string>

constexpr uint32_t kChunkSize = 1024;
constexpr uint32_t kTerminalCapacity = 0x20000;  // characters kept before the oldest chunk goes

// One chunk of the text.
struct TBFileBuffer {
    char text[kChunkSize];
    uint32_t used = 0;
    int lines = 0;  // line breaks in the chunk
};

class TerminalBuffer {
public:
    TerminalBuffer() { Clear(); }
    void Put(char c);
    // Removes the trailing highlight markers (2 and 3, which take no room on screen) and the
    // one character before them, a line break or a tab included; returns how many went.
    uint32_t Backspace();
    // Removes the last line's characters back to its line break; returns how many went.
    uint32_t EraseLine();
    void Clear();
    // Drops the oldest chunk (a fresh empty one when it was the only one); returns its size.
    uint32_t DropOldest();

    uint32_t Size() const;
    int LineCount() const;  // line breaks held
    bool Empty() const { return Size() == 0; }
    std::string Text() const;
    const std::list<TBFileBuffer> &Chunks() const { return chunks_; }

private:
    bool RemoveLast(char *removed);
    std::list<TBFileBuffer> chunks_;
};

// The ring buffer the window keeps: 65279 characters fit.
class CharFifo {
public:
    static constexpr uint32_t kSize = 65280;
    bool Put(char c);
    char Peek() const;
    char Get();

private:
    char data_[kSize] = {};
    uint32_t write_ = 0, read_ = 0;
};

// The log file: open only while characters are written; line feeds go out as CR LF.
class TerminalLog {
public:
    ~TerminalLog() { Close(); }
    // Closes any log and takes the name; overwriting empties the file first. Logging is on
    // when the file can be opened for appending.
    bool Open(const std::string &name, bool overwrite);
    void Stop();
    void Write(char c);
    void Close();
    bool logging() const { return logging_; }
    const std::string &name() const { return name_; }
    void SetName(const std::string &name) { name_ = name; }

private:
    bool logging_ = false;
    std::string name_ = "terminal.log";
    FILE *file_ = nullptr;
};

// What the text asks of its window.
class TerminalHost {
public:
    virtual ~TerminalHost() = default;
    virtual void Beep() {}
    // The buffer was cleared: repaint with erasing.
    virtual void Cleared() {}
    // Local time as "[%m/%d/%y %H:%M] ".
    virtual std::string TimeStamp();
};

class TerminalText {
public:
    explicit TerminalText(TerminalHost *host) : host_(host) {}

    void PutChar(char c);
    void AppendText(const std::string &text);
    void Clear();
    void WriteTimeStamp();
    void WriteLinkPrefix();

    TerminalBuffer buffer;
    TerminalLog log;
    bool highlight = false;
    bool timeStamp = true;
    uint32_t wrapColumn = 100;
    uint32_t column = 0;
    uint32_t count = 0;
    uint32_t insertion = 0;
    bool newText = false;
    // "(name)" before each line while two links are read; empty otherwise.
    std::string linkPrefix;
    // A line break or carriage return asked for a stamp and prefix; they are written before
    // the line's first character, so the line carries the prefix of the link that sent it.
    bool lineStartPending = false;

private:
    TerminalHost *host_;
};

// A control character other than the line break and the tab (2 and 3 included): it is kept
// and logged as received, but it ends a run of text and draws nothing.
inline bool TerminalDrawsNothing(char c) {
    unsigned char u = static_cast<unsigned char>(c);
    return (u < 32 && u != 9 && u != 10) || u == 127;
}

// The wrap column: the window's width in characters with auto-wrap (100 when the window is
// narrower than one character), else 100.
uint32_t TerminalWrapColumn(bool autoWrap, int32_t clientWidth, int32_t charWidth);

// Lines before the character at `index`, and that line's text up to it.
void TerminalCaretLine(const TerminalBuffer &b, uint32_t index, int *line, std::string *lineText);
// The x extent of a line's text with tab stops every `tabWidth`, one character less for each
// 2 or 3; `measure` gives a run's width.
int32_t TerminalTabbedExtent(const std::string &line, int32_t tabWidth, int32_t charWidth,
                             const std::function<int32_t(const std::string &)> &measure);

struct TerminalItemState {
    bool ours = false;  // false: the frame's enabler decides
    bool checked = false;
};
// How an item of a popup opened over the terminal looks: whether it is one of the terminal's
// own (which it enables by its command rules) and its tick.
TerminalItemState TerminalCommandState(int id, bool logging, bool timeStamp, bool autoWrap);
