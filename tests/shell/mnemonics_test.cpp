// Every dialog template in resources/ gives each of its mnemonics to one control only: with two,
// Alt+letter reaches the first and the other can never be reached from the keyboard.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Dialog {
    std::string file;
    std::string name;
    std::map<char, std::vector<std::string>> mnemonics;  // upper-cased letter: the texts using it
};

// The letter after the first single "&" ("&&" is a literal ampersand); 0 when there is none.
char MnemonicOf(const std::string &text) {
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&')
            continue;
        if (text[i + 1] == '&') {
            ++i;
            continue;
        }
        return static_cast<char>(std::toupper(static_cast<unsigned char>(text[i + 1])));
    }
    return 0;
}

// The controls' texts of every DIALOG/DIALOGEX template, one control per line as the scripts are
// written. Hidden controls and statics drawn without prefixes take no part in the keyboard.
std::vector<Dialog> ReadDialogs(const fs::path &dir) {
    static const std::regex header(R"(^(\w+)\s+DIALOG(EX)?\s)");
    static const std::regex quoted(R"re("((?:[^"]|"")*)")re");
    std::vector<Dialog> dialogs;
    for (const auto &entry : fs::directory_iterator(dir)) {
        if (entry.path().extension() != ".rc")
            continue;
        std::ifstream in(entry.path());
        std::string line;
        Dialog *open = nullptr;
        bool inBody = false;
        while (std::getline(in, line)) {
            std::smatch m;
            size_t first = line.find_first_not_of(" \t\r");
            std::string trimmed =
                first == std::string::npos ? "" : line.substr(first, line.find_last_not_of(" \t\r") - first + 1);
            if (!open && std::regex_search(line, m, header)) {
                dialogs.push_back({entry.path().filename().string(), m[1].str(), {}});
                open = &dialogs.back();
                continue;
            }
            if (!open)
                continue;
            if (trimmed == "BEGIN") {
                inBody = true;
                continue;
            }
            if (trimmed == "END") {
                open = nullptr;
                inBody = false;
                continue;
            }
            if (!inBody || line.find("NOT WS_VISIBLE") != std::string::npos ||
                line.find("SS_NOPREFIX") != std::string::npos)
                continue;
            if (std::regex_search(line, m, quoted)) {
                if (char c = MnemonicOf(m[1].str()))
                    open->mnemonics[c].push_back(m[1].str());
            }
        }
    }
    return dialogs;
}

TEST(DialogTemplates, NoMnemonicIsUsedTwice) {
    std::vector<Dialog> dialogs = ReadDialogs(fs::path(QV_SOURCE_DIR) / "resources");
    ASSERT_GE(dialogs.size(), 20u);
    for (const Dialog &d : dialogs) {
        for (const auto &[letter, texts] : d.mnemonics) {
            std::string all;
            for (const std::string &t : texts)
                all += " \"" + t + "\"";
            EXPECT_EQ(texts.size(), 1u) << d.file << " " << d.name << ": Alt+" << letter << " on" << all;
        }
    }
}

// The reader sees what a user reaches: the Sound Engine Options keep Alt+H for the base address
// and its Help button takes another letter.
TEST(DialogTemplates, ReaderFindsTheKnownMnemonics) {
    std::vector<Dialog> dialogs = ReadDialogs(fs::path(QV_SOURCE_DIR) / "resources");
    const Dialog *options = nullptr;
    for (const Dialog &d : dialogs)
        if (d.name == "SOUNDENGINEOPTIONS")
            options = &d;
    ASSERT_NE(options, nullptr);
    struct Case {
        char letter;
        const char *text;
    } cases[] = {{'H', "&Hardware Base Address"}, {'L', "He&lp"}, {'X', "E&xternal Sync"}, {'R', "Sample &Rate"}};
    for (const Case &c : cases) {
        auto it = options->mnemonics.find(c.letter);
        ASSERT_NE(it, options->mnemonics.end()) << c.letter;
        EXPECT_EQ(it->second, std::vector<std::string>{c.text});
    }
    EXPECT_EQ(MnemonicOf("Save && &Close"), 'C');
    EXPECT_EQ(MnemonicOf("Tom && Jerry"), 0);
}

}  // namespace
