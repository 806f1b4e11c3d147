// Help files: topic sources, the keyword index with its partial-key search, and the container,
// damaged ones included.
#include "foundation/helpfile.h"

#include <gtest/gtest.h>

#include "qv/zipkit.h"
#include "tests/qv/scratch.h"

namespace {

// Builds a topic whose body is made from its title. Keywords and links default to none, so a call
// with just an id and a title adds one entry to the index, the title itself.
HelpTopic Topic(const std::string &id, const std::string &title, std::vector<std::string> keywords = {},
                std::vector<std::string> related = {}) {
    HelpTopic t;
    t.id = id;
    t.title = title;
    t.keywords = std::move(keywords);
    t.related = std::move(related);
    t.text = "About " + title + ".\nSecond line.\n";
    return t;
}

// A help file that passes CheckHelpFile, which the other tests copy and then spoil or write out.
// The order of the topics matters: the tests reach them by position (0 is "log-on", 1 "users", 2
// "hw"), and one removes the using-help topic with pop_back, so it has to stay last.
HelpFile SmallFile() {
    HelpFile f;
    f.title = "Small Help";
    f.topics = {Topic("log-on", "Log On Dialog", {"logging on", "password"}, {"users"}),
                Topic("users", "Users and Privileges", {"Log Off"}, {"log-on"}),
                Topic("hw", "Hardware Failure Dialog", {"Hardware Diagnostics"}),
                Topic(kUsingHelpTopic, "Using Help")};
    // Contents entries are positions in `topics`, not ids: 1 is "users" and 3 the using-help
    // topic. A topic inserted before them would shift what they mean.
    f.contents = {1, 3};
    // The index is made from the titles and keywords, so it can be built only after the topics are
    // filled in.
    f.BuildIndex();
    return f;
}

// FindPartialKey gives the position of the first index entry that begins with the text, while
// ResolveKeyword gives a topic only when the text leads to a single one. "Log O" begins both "Log
// Off" of "users" and "Log On Dialog" of "log-on", so the first call stops at "Log Off" and the
// second returns -1. "Hardware" also begins two entries, but both belong to "hw", so that topic
// opens.
TEST(HelpIndex, PartialKeySearch) {
    HelpFile f = SmallFile();
    struct Case {
        const char *text;
        const char *firstKeyword;  // null: no keyword begins with the text
        const char *opens;         // the topic opened at once; null: the search is shown
    } cases[] = {
        {"Log On Dialog", "Log On Dialog", "log-on"},   // exact
        {"log on dialog", "Log On Dialog", "log-on"},   // letter case does not count
        {"  Log On Dialog ", "Log On Dialog", "log-on"},  // surrounding blanks dropped
        {"Log O", "Log Off", nullptr},                  // two keywords of two topics
        {"Log On", "Log On Dialog", "log-on"},          // the only keyword beginning with it
        {"Hardware", "Hardware Diagnostics", "hw"},     // two keywords, one topic
        {"pass", "password", "log-on"},
        {"Printer Setup Dialog", nullptr, nullptr},     // unknown
        {"zzz", nullptr, nullptr},                       // beyond the last keyword
        {"", "Hardware Diagnostics", nullptr},           // empty: the search at the top
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        int at = f.FindPartialKey(c.text);
        if (c.firstKeyword) {
            // Has to be fatal: a -1 cast to size_t in the next line would index far outside the
            // vector. It ends the whole test, so later cases do not run after such a failure.
            ASSERT_GE(at, 0);
            EXPECT_EQ(f.index[static_cast<size_t>(at)].keyword, c.firstKeyword);
        } else {
            EXPECT_EQ(at, -1);
        }
        int topic = f.ResolveKeyword(c.text);
        if (c.opens) {
            ASSERT_GE(topic, 0);
            EXPECT_EQ(f.topics[static_cast<size_t>(topic)].id, c.opens);
        } else {
            EXPECT_EQ(topic, -1);
        }
    }
}

// The keyword "BETA" equals the title "beta" but for letter case, so the two share one entry,
// spelled as in the title. Plain byte order would put "Delta" before "beta"; ignoring case puts it
// after.
TEST(HelpIndex, HoldsEveryTitleAndKeywordOnceInOrderIgnoringCase) {
    HelpFile f;
    f.topics = {Topic("a", "beta", {"Alpha", "BETA", "gamma"}), Topic("b", "Delta")};
    f.BuildIndex();
    std::vector<std::string> keys;
    for (const HelpIndexEntry &e : f.index)
        keys.push_back(e.keyword);
    EXPECT_EQ(keys, (std::vector<std::string>{"Alpha", "beta", "Delta", "gamma"}));
}

// The id is passed in beside the source, since the source text does not hold it. The first blank
// line ends the header; after it the body is kept byte for byte, its CRLF pairs and its own blank
// line included. The empty keyword between the two semicolons is dropped.
TEST(HelpTopicSource, ParsesAndFormatsBack) {
    HelpTopic t;
    std::string error;
    ASSERT_TRUE(ParseHelpTopic("log-on",
                               "Title: Log On Dialog\r\nKeywords: a; b ;; c\r\nRelated: users\r\n\r\nText\r\n\r\nMore\n",
                               &t, &error))
        << error;
    EXPECT_EQ(t.title, "Log On Dialog");
    EXPECT_EQ(t.keywords, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(t.related, (std::vector<std::string>{"users"}));
    EXPECT_EQ(t.text, "Text\r\n\r\nMore\n");
    EXPECT_FALSE(t.rtf);
    HelpTopic again;
    ASSERT_TRUE(ParseHelpTopic("log-on", FormatHelpTopic(t), &again, &error));
    EXPECT_EQ(again.keywords, t.keywords);
    EXPECT_EQ(again.text, t.text);

    // Header lines ending in a bare LF are accepted like the CRLF ones above. A body that starts
    // with {\rtf1 sets the flag that the plain text left false.
    ASSERT_TRUE(ParseHelpTopic("r", "Title: R\n\n{\\rtf1 {\\b bold}}", &t, &error));
    EXPECT_TRUE(t.rtf);
}

// In order: a header without a title, a header name that is not known, an empty source, and a
// control character in the body. Topic and error are new for each source, so the message has to
// come from that very call.
TEST(HelpTopicSource, RefusesWhatItCannotShow) {
    const char *bad[] = {
        "Keywords: a\n\nno title",
        "Title: T\nColour: red\n\ntext",
        "",
        "Title: T\n\nbell \a here",
    };
    for (const char *source : bad) {
        SCOPED_TRACE(source);
        HelpTopic t;
        std::string error;
        EXPECT_FALSE(ParseHelpTopic("x", source, &t, &error));
        EXPECT_FALSE(error.empty());
    }
}

TEST(HelpFileCheck, FindsWhatWouldLeaveAUserStranded) {
    // `what` is both the trace label and a piece of the expected error, so rewording a message of
    // CheckHelpFile means changing it here too. Some cases break more than they name: renaming
    // topic 1 also leaves the link from "log-on" to "users" without a target, and removing the
    // using-help topic leaves contents entry 3 past the end. The error must still mention the text
    // given here.
    struct Case {
        const char *what;
        void (*spoil)(HelpFile &);
    } cases[] = {
        {"related topic", [](HelpFile &f) { f.topics[0].related.push_back("gone"); }},
        {"another topic", [](HelpFile &f) { f.topics[2].keywords.push_back("LOGGING ON"); }},
        {"using-help", [](HelpFile &f) { f.topics.pop_back(); }},
        {"repeated topic id", [](HelpFile &f) { f.topics[1].id = "log-on"; }},
        {"bad", [](HelpFile &f) { f.topics[1].id = "../users"; }},
        {"contents", [](HelpFile &f) { f.contents.push_back(9); }},
    };
    std::string error;
    EXPECT_TRUE(CheckHelpFile(SmallFile(), &error)) << error;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case spoils a new copy, so damage does not add up from one to the next.
        HelpFile f = SmallFile();
        c.spoil(f);
        EXPECT_FALSE(CheckHelpFile(f, &error));
        EXPECT_NE(error.find(c.what), std::string::npos) << error;
    }
}

TEST(HelpContainer, WritesAndReadsBack) {
    ScratchFolder dir("help_container");
    HelpFile f = SmallFile();
    std::string error;
    ASSERT_TRUE(WriteHelpFile(dir.Path("small.hlp"), f, &error)) << error;
    HelpFile back;
    ASSERT_TRUE(LoadHelpFile(dir.Path("small.hlp"), &back, &error)) << error;
    EXPECT_EQ(back.title, "Small Help");
    ASSERT_EQ(back.topics.size(), f.topics.size());
    for (size_t i = 0; i < f.topics.size(); ++i) {
        EXPECT_EQ(back.topics[i].id, f.topics[i].id);
        EXPECT_EQ(back.topics[i].title, f.topics[i].title);
        EXPECT_EQ(back.topics[i].keywords, f.topics[i].keywords);
        EXPECT_EQ(back.topics[i].related, f.topics[i].related);
        EXPECT_EQ(back.topics[i].text, f.topics[i].text);
    }
    EXPECT_EQ(back.contents, f.contents);
    // Nothing here calls BuildIndex on `back`, so equal sizes show that loading supplies the index
    // as well.
    EXPECT_EQ(back.index.size(), f.index.size());

    // A file that fails its check is not written, and one already there stays.
    f.topics[0].related = {"gone"};
    EXPECT_FALSE(WriteHelpFile(dir.Path("small.hlp"), f, &error));
    EXPECT_TRUE(LoadHelpFile(dir.Path("small.hlp"), &back, &error)) << error;
}

TEST(HelpContainer, MissingDamagedOrForeignFilesAreRefusedWithTheirReason) {
    ScratchFolder dir("help_damaged");
    std::string error;
    HelpFile out;
    EXPECT_FALSE(LoadHelpFile(dir.Path("none.hlp"), &out, &error));
    EXPECT_EQ(error, "The help file " + dir.Path("none.hlp") + " is missing.");

    ASSERT_TRUE(WriteHelpFile(dir.Path("good.hlp"), SmallFile(), &error));
    std::vector<uint8_t> good = ReadBytes(dir.Path("good.hlp"));
    // Every cut and a flipped byte at many places: a refusal or a readable file, never a crash.
    for (size_t cut = 0; cut < good.size(); cut += 7) {
        std::vector<uint8_t> part(good.begin(), good.begin() + static_cast<long>(cut));
        EXPECT_FALSE(ParseHelpFile(part.data(), part.size(), &out, &error)) << cut;
    }
    for (size_t at = 0; at < good.size(); at += 3) {
        std::vector<uint8_t> spoilt = good;
        // XOR with a value other than zero changes the byte whatever it was, so each round really
        // tests altered data.
        spoilt[at] ^= 0x5A;
        if (!ParseHelpFile(spoilt.data(), spoilt.size(), &out, &error))
            EXPECT_FALSE(error.empty());
    }

    // A ZIP archive without the contents member is not a help file.
    WriteBytes(dir.Path("notes.txt"), {'h', 'i'});
    ZipSource member;
    member.path = dir.Path("notes.txt");
    member.name = "notes.txt";
    ASSERT_EQ(CreateZipArchive(dir.Path("other.zip"), {member}), ZipStatus::Ok);
    EXPECT_FALSE(LoadHelpFile(dir.Path("other.zip"), &out, &error));
    EXPECT_NE(error.find("not a help file"), std::string::npos) << error;
}

// The archive is put together by hand because WriteHelpFile refuses a file with a link to a
// missing topic. Reading is more lenient: "gone" has no member, so it disappears from both the
// contents and the links. The member "only.txt" becomes the topic "only" at position 0, which is
// why the contents end up as {0}.
TEST(HelpContainer, LinksAndContentsToMissingTopicsAreDropped) {
    ZipSource contents, topic;
    contents.name = "contents";
    contents.inMemory = true;
    contents.content = "Title: T\ngone\nonly\n";
    topic.name = "only.txt";
    topic.inMemory = true;
    topic.content = "Title: Only\nRelated: gone; only\n\ntext";
    std::vector<uint8_t> bytes;
    ASSERT_EQ(BuildZipArchive({contents, topic}, &bytes), ZipStatus::Ok);
    HelpFile f;
    std::string error;
    ASSERT_TRUE(ParseHelpFile(bytes.data(), bytes.size(), &f, &error)) << error;
    EXPECT_EQ(f.contents, (std::vector<int>{0}));
    EXPECT_EQ(f.topics[0].related, (std::vector<std::string>{"only"}));
}

}  // namespace
