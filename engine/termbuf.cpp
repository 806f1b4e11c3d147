/*
 * Turns incoming characters into the terminal's stored text. PutChar is the centre: it acts on
 * control characters, stamps new lines, wraps long ones, logs, and stores into TerminalBuffer, a
 * chain of chunks that must never be empty. The buffer's removals return how many characters went,
 * and PutChar subtracts that to keep count equal to the stored size. CharFifo is an independent
 * ring, TerminalLog opens its file on demand, and the last functions work out layout and menu
 * state.
 */
#include "engine/termbuf.h"

#include <ctime>

// ---- the chunk chain ----------------------------------------------------------------------

void TerminalBuffer::Put(char c) {
    if (chunks_.back().used == kChunkSize)
        chunks_.emplace_back();
    TBFileBuffer &last = chunks_.back();
    last.text[last.used++] = c;
    if (c == '\n')
        ++last.lines;
}

// Returns false, with *removed untouched, when no text is left.
bool TerminalBuffer::RemoveLast(char *removed) {
    // An emptied chunk goes, except the first one.
    while (chunks_.back().used == 0 && chunks_.size() > 1)
        chunks_.pop_back();
    TBFileBuffer &last = chunks_.back();
    if (last.used == 0)
        return false;
    char c = last.text[--last.used];
    if (c == '\n')
        --last.lines;
    if (last.used == 0 && chunks_.size() > 1)
        chunks_.pop_back();
    *removed = c;
    return true;
}

namespace {
char LastOf(const std::list<TBFileBuffer> &chunks) {
    for (auto it = chunks.rbegin(); it != chunks.rend(); ++it)
        if (it->used)
            return it->text[it->used - 1];
    return 0;
}
}  // namespace

// Characters 2 and 3 are highlight marks that take no column, so trailing ones go together with
// the visible character before them. Text ending in "ab" and a 3 loses the 3 and the b, and 2 is
// returned.
uint32_t TerminalBuffer::Backspace() {
    uint32_t n = 0;
    char c;
    for (char last = LastOf(chunks_); !Empty() && (last == 2 || last == 3); last = LastOf(chunks_))
        n += RemoveLast(&c) ? 1 : 0;
    if (!Empty() && RemoveLast(&c))
        ++n;
    return n;
}

// Stops at the line feed and keeps it: "one\ntwo" becomes "one\n" and 3 is returned.
uint32_t TerminalBuffer::EraseLine() {
    uint32_t n = 0;
    char c;
    while (!Empty() && LastOf(chunks_) != '\n' && RemoveLast(&c))
        ++n;
    return n;
}

void TerminalBuffer::Clear() {
    chunks_.clear();
    chunks_.emplace_back();
}

// Frees a whole chunk at once, which may cut through a line.
uint32_t TerminalBuffer::DropOldest() {
    uint32_t n = chunks_.front().used;
    chunks_.pop_front();
    if (chunks_.empty())
        chunks_.emplace_back();
    return n;
}

uint32_t TerminalBuffer::Size() const {
    uint32_t n = 0;
    for (const TBFileBuffer &b : chunks_)
        n += b.used;
    return n;
}

int TerminalBuffer::LineCount() const {
    int n = 0;
    for (const TBFileBuffer &b : chunks_)
        n += b.lines;
    return n;
}

std::string TerminalBuffer::Text() const {
    std::string s;
    // Appended by length, since a chunk's text has no terminator.
    for (const TBFileBuffer &b : chunks_)
        s.append(b.text, b.used);
    return s;
}

// ---- ring buffer --------------------------------------------------------------------------

bool CharFifo::Put(char c) {
    // One slot stays free so that a full ring differs from an empty one, where both indexes are
    // equal; the ring thus holds kSize - 1 characters.
    if ((write_ + 1) % kSize == read_)
        return false;
    data_[write_] = c;
    write_ = (write_ + 1) % kSize;
    return true;
}

char CharFifo::Peek() const { return read_ == write_ ? 0 : data_[read_]; }

char CharFifo::Get() {
    if (read_ == write_)
        return 0;
    char c = data_[read_];
    read_ = (read_ + 1) % kSize;
    return c;
}

// ---- log file -----------------------------------------------------------------------------

bool TerminalLog::Open(const std::string &name, bool overwrite) {
    Close();
    name_ = name;
    if (overwrite) {
        if (FILE *f = std::fopen(name_.c_str(), "wb"))
            std::fclose(f);
    }
    // A trial open for appending creates the file and shows whether it can be written; Write opens
    // it again when the first character comes.
    FILE *f = std::fopen(name_.c_str(), "ab");
    logging_ = f != nullptr;
    if (f)
        std::fclose(f);
    return logging_;
}

void TerminalLog::Stop() {
    Close();
    logging_ = false;
}

void TerminalLog::Write(char c) {
    if (!logging_)
        return;
    // Close releases the file but leaves logging on, so the next character reopens it and appends.
    // If that fails, the character is dropped and the next one tries again.
    if (!file_)
        file_ = std::fopen(name_.c_str(), "ab");
    if (!file_)
        return;
    // Text mode: a line feed is stored as carriage return and line feed.
    if (c == '\n')
        std::fputc('\r', file_);
    std::fputc(static_cast<unsigned char>(c), file_);
}

void TerminalLog::Close() {
    if (file_)
        std::fclose(file_);
    file_ = nullptr;
}

// ---- received characters ------------------------------------------------------------------

std::string TerminalHost::TimeStamp() {
    std::time_t now = std::time(nullptr);
    char text[256] = "";
    if (const std::tm *t = std::localtime(&now))
        std::strftime(text, sizeof text, "[%m/%d/%y %H:%M] ", t);
    return text;
}

void TerminalText::PutChar(char c) {
    if (c == 7) {
        host_->Beep();
        return;
    }
    if (lineStartPending && c != 12 && c != 13) {
        // Cleared before the stamp is written, because the stamp itself comes back through PutChar
        // and would otherwise recurse without end. Form feed and carriage return are left out
        // above: the first writes its own stamp in Clear, the second erases the line anyway.
        lineStartPending = false;
        WriteTimeStamp();
        WriteLinkPrefix();
    }
    if (c == 2)
        highlight = true;
    else if (c == 3)
        highlight = false;
    if (count >= kTerminalCapacity)
        count -= buffer.DropOldest();
    // With a wrapColumn of 80, the 81st character first gets a line break. The break goes to the
    // buffer but not to the log, and an open highlight is marked again on the new row.
    if (column >= wrapColumn) {
        buffer.Put('\n');
        ++count;
        if (highlight) {
            buffer.Put(2);
            ++count;
        }
        column = 0;
    }
    if (c != 2 && c != 3)
        log.Write(c);
    switch (c) {
    case 8:
        if (count) {
            count -= buffer.Backspace();
            if (column)
                --column;
            break;
        }
        buffer.Put(c);
        ++count;
        ++column;
        break;
    case 12:
        Clear();
        break;
    case 13:
        // The text that follows replaces the current line: "10%\r20%" leaves only "20%". The old
        // stamp is erased too, so a new one is made pending.
        count -= buffer.EraseLine();
        column = 0;
        highlight = false;
        lineStartPending = true;
        break;
    default:
        buffer.Put(c);
        ++count;
        if (c != 2 && c != 3)
            ++column;
    }
    insertion = count;
    if (c == '\n') {
        column = 0;
        highlight = false;
        // The stamp waits for the next character, so it shows when the line began to arrive.
        lineStartPending = true;
    }
    newText = true;
}

void TerminalText::AppendText(const std::string &text) {
    for (char c : text)
        PutChar(c);
}

// The state is reset before the stamp is written, since the stamp passes through PutChar and
// counts from zero. With no line start pending, it is not stamped twice.
void TerminalText::Clear() {
    buffer.Clear();
    count = 0;
    insertion = 0;
    highlight = false;
    column = 0;  // the stamp that follows starts a line
    lineStartPending = false;
    host_->Cleared();
    WriteTimeStamp();
}

void TerminalText::WriteTimeStamp() {
    if (timeStamp)
        AppendText(host_->TimeStamp());
}

void TerminalText::WriteLinkPrefix() {
    if (!linkPrefix.empty())
        AppendText(linkPrefix);
}

// ---- layout and menu ----------------------------------------------------------------------

uint32_t TerminalWrapColumn(bool autoWrap, int32_t clientWidth, int32_t charWidth) {
    // Falls back to 100 columns when wrapping is off or no whole character fits. Otherwise a
    // partial column is dropped: 650 / 8 gives 81.
    if (!autoWrap || charWidth <= 0 || clientWidth / charWidth < 1)
        return 100;
    return static_cast<uint32_t>(clientWidth / charWidth);
}

void TerminalCaretLine(const TerminalBuffer &b, uint32_t index, int *line, std::string *lineText) {
    std::string text = b.Text();
    if (index > text.size())
        index = static_cast<uint32_t>(text.size());
    int lines = 0;
    size_t start = 0;
    for (size_t i = 0; i < index; ++i)
        if (text[i] == '\n') {
            ++lines;
            start = i + 1;
        }
    *line = lines;
    *lineText = text.substr(start, index - start);
}

int32_t TerminalTabbedExtent(const std::string &line, int32_t tabWidth, int32_t charWidth,
                             const std::function<int32_t(const std::string &)> &measure) {
    int32_t x = 0;
    std::string run;
    for (char c : line) {
        if (c == 9) {
            x += measure(run);
            run.clear();
            // Moves to the next stop strictly beyond x: with a tab width of 64, both 64 and 70 go
            // to 128.
            if (tabWidth > 0)
                x = (x / tabWidth + 1) * tabWidth;
        } else if (TerminalDrawsNothing(c)) {
            x -= charWidth;  // measured with the text, yet draws nothing
            run += c;
        } else {
            run += c;
        }
    }
    return x + measure(run);
}

TerminalItemState TerminalCommandState(int id, bool logging, bool timeStamp, bool autoWrap) {
    TerminalItemState s;
    if (id < CM_LOG_TO_FILE || id > CM_TEXT_FONT)
        return s;  // 56 and everything else: the frame's own rule
    s.ours = true;
    // Other commands in the range are ours but stay unchecked.
    s.checked = (id == CM_LOG_TO_FILE && logging) || (id == CM_TIME_STAMP && timeStamp) ||
                (id == CM_LINE_WRAP && autoWrap);
    return s;
}
