// Help files: topics with keywords and links to related topics, kept in a ZIP container.
//
// A topic's source is its header lines, a blank line and its text:
//   Title: Log On Dialog
//   Keywords: Log On Dialog; logging on; password
//   Related: users; change-password
// The title is a keyword of its own; Related names other topics by their ids (the source's file
// name without extension). A text that begins with "{\rtf" is RTF, any other text is plain.
// The container holds the member "contents" (the line "Title: " and the file's title, then the
// ids of the contents topics in order) and one member per topic, its id with ".txt" or ".rtf".
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct HelpTopic {
    std::string id;
    std::string title;
    std::vector<std::string> keywords;
    std::vector<std::string> related;  // topic ids
    std::string text;
    bool rtf = false;
};

struct HelpIndexEntry {
    std::string keyword;
    int topic = -1;
};

// The topic the platform's "help on using help" opens; every container holds it.
inline constexpr char kUsingHelpTopic[] = "using-help";

class HelpFile {
public:
    std::string title;
    std::vector<HelpTopic> topics;
    std::vector<int> contents;        // topic indexes, in contents order
    std::vector<HelpIndexEntry> index;  // every keyword, sorted ignoring letter case

    int FindTopic(const std::string &id) const;
    // The first index entry whose keyword begins with the text, ignoring letter case; -1 when
    // none does. An empty text is the first entry.
    int FindPartialKey(const std::string &text) const;
    // The topic a keyword opens at once: the one whose keyword equals the text, else the only
    // one whose keyword begins with it (ignoring letter case, surrounding blanks dropped);
    // -1 when none or several, which the help window answers with its search.
    int ResolveKeyword(const std::string &text) const;
    // Fills `index` from the topics' titles and keywords.
    void BuildIndex();
};

// Parses one topic source; false with the reason. `id` is the file name without extension.
bool ParseHelpTopic(const std::string &id, const std::string &source, HelpTopic *topic, std::string *error);
// A topic's source form, which ParseHelpTopic reads back.
std::string FormatHelpTopic(const HelpTopic &topic);

// Checks a whole file: unique ids and keywords, contents and links naming existing topics,
// the using-help topic present. False with the first problem.
bool CheckHelpFile(const HelpFile &file, std::string *error);

// Writes the container; a failure leaves the path as it was. False with the reason.
bool WriteHelpFile(const std::string &path, const HelpFile &file, std::string *error);
// Reads a container; false with the reason (missing, not a help file, damaged). Links and
// contents entries that name no topic are dropped.
bool LoadHelpFile(const std::string &path, HelpFile *file, std::string *error);
bool ParseHelpFile(const uint8_t *data, size_t size, HelpFile *file, std::string *error);
