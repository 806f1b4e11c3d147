// The terminal's text: what each received character does, the chunk chain, the log file.
#include <gtest/gtest.h>


#include "engine/termbuf.h"
#include "tests/qv/scratch.h"

namespace {

// The tests feed strings to TerminalText and compare the stored text with a literal, and drive the
// chunked buffer, the character queue, the log file and the menu states directly. The host they
// pass in counts beeps and clears, and its time stamp is constant, so expected lines can be
// written out in full. Most tests build their own host and text, and turn stamps off where these
// would disturb the character counts.
class FixedHost : public TerminalHost {
public:
    void Beep() override { ++beeps; }
    void Cleared() override { ++clears; }
    std::string TimeStamp() override { return "[12/19/26 06:30] "; }
    int beeps = 0;
    int clears = 0;
};

// Must stay the same as what FixedHost::TimeStamp returns, since the expected texts are built from
// it.
const char kStamp[] = "[12/19/26 06:30] ";

}  // namespace

TEST(TerminalText, ControlCharactersDoWhatATerminalShows) {
    // Stamps and prefixes belong to lines begun by a control character, so the first text in a new
    // buffer has neither: "k1\nk2" with the prefix (loc1) gives a bare k1, then the stamp, the
    // prefix and k2.
    struct Case {
        const char *name;
        std::string input;
        bool stamps;
        std::string prefix;
        std::string expected;
    } cases[] = {
        {"bell stores nothing", "a\ab", false, "", "ab"},
        {"carriage return erases the line and its stamp", "abc\rxy", true, "",
         std::string(kStamp) + "xy"},
        {"carriage return on an empty buffer", "\r", false, "", ""},
        {"carriage return keeps earlier lines", "one\ntwo\rZ", false, "", "one\nZ"},
        {"backspace removes the marker and the character before it", "ab\x02\b", false, "", "a"},
        {"backspace on an empty buffer is kept", "\bq", false, "", "\bq"},
        {"backspace takes one visible character", "abc\b\bd", false, "", "ad"},
        {"backspace after a line break takes the break alone", "ab\n\b", false, "", "ab"},
        {"backspace after a tab takes the tab alone", "x\t\b", false, "", "x"},
        {"backspace over both markers", "ab\x02\x03\b", false, "", "a"},
        {"form feed leaves one stamp", "junk\nmore\f", true, "", kStamp},
        {"line feed starts a stamped, prefixed line", "k1\nk2", true, "(loc1)",
         std::string("k1\n") + kStamp + "(loc1)k2"},
        {"empty lines are stamped too", "k1\n\nk2", true, "",
         std::string("k1\n") + kStamp + "\n" + kStamp + "k2"},
        {"highlight markers are stored", "\x02red\x03 black", false, "", "\x02red\x03 black"},
        {"tabs are stored", "a\tb", false, "", "a\tb"},
    };
    for (const Case &c : cases) {
        FixedHost host;
        TerminalText t(&host);
        t.timeStamp = c.stamps;
        t.linkPrefix = c.prefix;
        t.AppendText(c.input);
        EXPECT_EQ(t.buffer.Text(), c.expected) << c.name;
        // The text's own count must follow the buffer through erasures too, and the insertion
        // point stays at the end.
        EXPECT_EQ(t.count, t.buffer.Size()) << c.name;
        EXPECT_EQ(t.insertion, t.count) << c.name;
    }
}

TEST(TerminalText, ALineCarriesThePrefixOfTheLinkThatSentIt) {
    FixedHost host;
    TerminalText t(&host);
    t.linkPrefix = "(loc1)";
    t.AppendText("one\n");
    // The stamp and prefix wait for the first character of the new line. After "one\n" nothing has
    // been written for the next line yet, so (loc2) is the prefix it gets, and no stamp trails the
    // final line break.
    t.linkPrefix = "(loc2)";
    t.AppendText("two\n");
    t.linkPrefix.clear();
    EXPECT_EQ(t.buffer.Text(), std::string("one\n") + kStamp + "(loc2)two\n");
}

TEST(TerminalText, BellBeepsAndFormFeedRepaints) {
    FixedHost host;
    TerminalText t(&host);
    t.AppendText("\a\a\f");
    EXPECT_EQ(host.beeps, 2);
    EXPECT_EQ(host.clears, 1);
}

TEST(TerminalText, WrapsAtTheColumnAndCarriesTheHighlight) {
    FixedHost host;
    TerminalText t(&host);
    t.timeStamp = false;
    // The highlight marker takes no column: 100 of the 101 letters fill the first line. The wrap
    // then adds a line break and repeats the marker, and the last letter stands alone at column 1.
    t.AppendText("\x02" + std::string(101, 'x'));
    std::string expected = "\x02" + std::string(100, 'x') + "\n\x02" + "x";
    EXPECT_EQ(t.buffer.Text(), expected);
    EXPECT_EQ(t.column, 1u);
    t.AppendText("\n");
    EXPECT_FALSE(t.highlight) << "a line break ends the highlight";
}

TEST(TerminalText, NarrowWindowsDoNotBreakEveryCharacter) {
    EXPECT_EQ(TerminalWrapColumn(false, 800, 8), 100u);
    EXPECT_EQ(TerminalWrapColumn(true, 800, 8), 100u);
    // The column is the width divided by the character width, 200 / 8 = 25. Where that gives
    // nothing usable, as with 5 / 8 = 0 or a character width of 0, it falls back to 100.
    EXPECT_EQ(TerminalWrapColumn(true, 200, 8), 25u);
    EXPECT_EQ(TerminalWrapColumn(true, 5, 8), 100u);
    EXPECT_EQ(TerminalWrapColumn(true, 0, 0), 100u);
}

TEST(TerminalText, TheOldestChunkGoesAfter128KAndTheTextKeepsComing) {
    FixedHost host;
    TerminalText t(&host);
    t.timeStamp = false;
    // With its line break a line is 64 characters, which divides the capacity evenly, so the loop
    // fills the buffer exactly and no chunk has been dropped yet.
    std::string line = std::string(63, 'a') + "\n";
    for (uint32_t i = 0; i < kTerminalCapacity / line.size(); ++i)
        t.AppendText(line);
    EXPECT_EQ(t.count, kTerminalCapacity);
    EXPECT_EQ(t.buffer.Chunks().size(), 128u);
    t.AppendText("tail");
    // The four new characters need another chunk, so the oldest goes whole. With 128 chunks in
    // 128K a chunk is 1024 characters, or 16 of these lines, and 2048 - 16 = 2032 lines remain.
    EXPECT_EQ(t.count, kTerminalCapacity - kChunkSize + 4);
    EXPECT_EQ(t.buffer.Size(), t.count);
    EXPECT_EQ(t.buffer.LineCount(), static_cast<int>((kTerminalCapacity - kChunkSize) / line.size()));
    std::string text = t.buffer.Text();
    EXPECT_EQ(text.substr(text.size() - 5), "\ntail");
}

TEST(TerminalBuffer, RemovalCrossesChunksAndKeepsLineCounts) {
    TerminalBuffer b;
    // These letters and the line break fill the first chunk to its last place, so the x and the
    // marker after them open a second one.
    for (uint32_t i = 0; i < kChunkSize - 1; ++i)
        b.Put('a');
    b.Put('\n');
    b.Put('x');
    b.Put(2);
    EXPECT_EQ(b.Chunks().size(), 2u);
    // The marker and the x go together, and the chunk they leave empty is released.
    EXPECT_EQ(b.Backspace(), 2u);
    EXPECT_EQ(b.Chunks().size(), 1u);
    EXPECT_EQ(b.LineCount(), 1);
    EXPECT_EQ(b.EraseLine(), 0u) << "the last character is a line break";
    EXPECT_EQ(b.Backspace(), 1u) << "the line break alone";
    EXPECT_EQ(b.LineCount(), 0);
    // With the break gone the first line is open again, and erasing it reports the number of
    // characters removed.
    EXPECT_EQ(b.EraseLine(), kChunkSize - 1);
    EXPECT_TRUE(b.Empty());
    EXPECT_EQ(b.Backspace(), 0u);
}

TEST(TerminalBuffer, CaretLineAndTabbedExtent) {
    TerminalBuffer b;
    for (char c : std::string("one\nt\two"))
        b.Put(c);
    int line = -1;
    std::string text;
    // Only 8 characters are stored, yet 9 is accepted and gives the last line; lines count from 0.
    TerminalCaretLine(b, 9, &line, &text);
    EXPECT_EQ(line, 1);
    EXPECT_EQ(text, "t\two");
    auto measure = [](const std::string &s) { return static_cast<int32_t>(s.size()) * 8; };
    // At 8 per character the t ends at 8, the tab moves on to the stop at 32, and the two letters
    // after it add 16.
    EXPECT_EQ(TerminalTabbedExtent(text, 32, 8, measure), 32 + 16);
    // Markers have no width. The literal is split because \x02ab would be read as one hexadecimal
    // escape.
    EXPECT_EQ(TerminalTabbedExtent("\x02" "ab\x03", 32, 8, measure), 16);
}

TEST(CharFifo, HoldsOneLessThanItsSize) {
    static CharFifo f;
    // An empty queue gives 0.
    EXPECT_EQ(f.Get(), 0);
    for (uint32_t i = 0; i < CharFifo::kSize - 1; ++i)
        ASSERT_TRUE(f.Put('a'));
    EXPECT_FALSE(f.Put('b'));
    // The refused character changes nothing: the first one put in is still at the front.
    EXPECT_EQ(f.Peek(), 'a');
}

TEST(TerminalLog, WritesLineEndsAsCrLfAndOverwritesOrAppends) {
    ScratchFolder dir("termlog");
    std::string path = dir.Path("Terminal.Log");
    FixedHost host;
    TerminalText t(&host);
    t.timeStamp = false;
    // With true the file starts empty; with false, further down, new text follows what is there.
    ASSERT_TRUE(t.log.Open(path, true));
    t.AppendText("one\ntwo\x02hi\x03\a\r\b\f");
    // Closed before reading, so that the whole text is in the file.
    t.log.Close();
    // Bell and highlight markers stay out; carriage return, backspace and form feed go in.
    EXPECT_EQ(ReadText(path), "one\r\ntwohi\r\b\f");

    ASSERT_TRUE(t.log.Open(path, false));
    t.AppendText("more\n");
    t.log.Close();
    EXPECT_EQ(ReadText(path), "one\r\ntwohi\r\b\fmore\r\n");

    ASSERT_TRUE(t.log.Open(path, true));
    EXPECT_EQ(ReadText(path), "");
    t.log.Stop();
    t.AppendText("not logged");
    EXPECT_EQ(ReadText(path), "");

    EXPECT_FALSE(t.log.Open(dir.Path("no/such/dir/x.log"), false));
    // A failed open leaves logging off.
    EXPECT_FALSE(t.log.logging());
}

TEST(TerminalMenu, ItsOwnItemsShowTheirFlags) {
    // Item 51 is ticked by logging, 53 by the stamp flag and 54 by the wrap flag. Items 52 and 55
    // are the terminal's own but bear no tick even with all flags set, and 50, 56 and 117 are not
    // claimed at all.
    struct Case {
        int id;
        bool logging, stamp, wrap;
        TerminalItemState expected;
    } cases[] = {
        {51, true, false, false, {true, true}},
        {51, false, false, false, {true, false}},
        {52, true, true, true, {true, false}},
        {53, false, true, false, {true, true}},
        {54, false, false, true, {true, true}},
        {54, false, true, false, {true, false}},
        {55, true, true, true, {true, false}},
        {56, false, false, false, {false, false}},
        {50, true, true, true, {false, false}},
        {117, true, true, true, {false, false}},
    };
    for (const Case &c : cases) {
        TerminalItemState s = TerminalCommandState(c.id, c.logging, c.stamp, c.wrap);
        EXPECT_EQ(s.ours, c.expected.ours) << c.id;
        EXPECT_EQ(s.checked, c.expected.checked) << c.id;
    }
}
