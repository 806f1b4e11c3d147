// What the manual says of the menus holds: every menu path it names ("Window, Terminal",
// "File, Open") is in a bar of its edition, an item that a setting shows is named with that
// setting, and what it tells a newcomer of each level's bar is so; every text it quotes is the
// program's own.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "devlib/devgen/sampledevices.h"
#include "foundation/cmdkeys.h"
#include "help/helpgen.h"
#include "qv/facts.h"
#include "resources/command_ids.h"
#include "shell/frame/menu.h"
#include "ui/menurec.h"

namespace fs = std::filesystem;

namespace {

const fs::path kSource = QV_SOURCE_DIR;

uint32_t g_mask = 0;
bool HasMask(uint32_t bits) { return (g_mask & bits) != 0; }

// The Device popup is the device library's (its golden text is the library tests'): its fixed
// entries and the sample library's categories stand in for it.
std::unique_ptr<ui::Menu> SampleDeviceMenu(ui::Menu &parent, const MenuContext &, MenuBar) {
    std::unique_ptr<ui::Menu> m = parent.CreatePopup();
    m->AppendPopup(m->CreatePopup(), "Again");
    std::set<std::string> categories;
    for (const SampleDevice &d : SampleDevices())
        categories.insert(d.names.category);
    for (const std::string &c : categories)
        m->AppendPopup(m->CreatePopup(), c);
    m->AppendPopup(m->CreatePopup(), "Libraries");
    return m;
}

// An item's text as a person reads it: no mnemonic, no key, no dots, no trailing blank.
std::string Plain(const std::string &text) {
    std::string s;
    for (char c : text.substr(0, text.find('\t')))
        if (c != '&')
            s += c;
    while (!s.empty() && (s.back() == '.' || s.back() == ' '))
        s.pop_back();
    return s;
}

// The settings of the rt450.ini that show items, one at a time.
enum class Shown { ByDefault, Activate, BreakLock, Focus, Develop };
const char *SettingKey(Shown s) {
    switch (s) {
    case Shown::Activate: return "ACTIVATEENABLED";
    case Shown::BreakLock: return "BREAKLOCKENABLED";
    case Shown::Focus: return "FOCUSENABLED";
    case Shown::Develop: return "DevelopSolvantic";
    default: return "";
    }
}

// The view bar and the terminal bar side by side, as one list of popups; the platform adds the
// open windows to the Window popup, among them the terminal window, titled "Terminal".
std::vector<ui::MenuEntry> Bars(Edition edition, uint32_t mask, Shown shown) {
    g_mask = mask;
    MenuContext ctx;
    ctx.hasPrivilege = HasMask;
    ctx.activateEnabled = shown == Shown::Activate;
    ctx.breakLockEnabled = shown == Shown::BreakLock;
    ctx.focusEnabled = shown == Shown::Focus;
    ctx.developMode = shown == Shown::Develop;
    SetDeviceMenuBuilder(SampleDeviceMenu);
    std::vector<ui::MenuEntry> all;
    for (MenuBar which : {MenuBar::View, MenuBar::Terminal}) {
        ui::MenuRecorder bar;
        BuildMenuBar(bar, ctx, edition, which);
        all.insert(all.end(), bar.entries.begin(), bar.entries.end());
    }
    SetDeviceMenuBuilder(nullptr);
    for (ui::MenuEntry &popup : all)
        if (Plain(popup.text) == "Window")
            popup.children.push_back({ui::MenuEntry::Item, "1 Terminal", 0, 0, {}});
    return all;
}

bool IsWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

// The longest entry of `entries` that `text` begins with as whole words; for a popup, followed
// by ", " and one of its own entries as far as they go. Sets `*path` to what was matched.
bool MatchPath(const std::vector<ui::MenuEntry> &entries, const std::string &text, std::string *path) {
    const ui::MenuEntry *best = nullptr;
    std::string bestText;
    for (const ui::MenuEntry &n : entries) {
        std::string t = Plain(n.text);
        // The window list numbers its entries: "1 Terminal".
        if (t.size() > 2 && std::isdigit(static_cast<unsigned char>(t[0])) && t[1] == ' ')
            t = t.substr(2);
        if (t.empty() || text.compare(0, t.size(), t) != 0 || (text.size() > t.size() && IsWordChar(text[t.size()])))
            continue;
        if (!best || t.size() > bestText.size()) {
            best = &n;
            bestText = t;
        }
    }
    if (!best)
        return false;
    *path += bestText;
    std::string rest = text.substr(bestText.size());
    if (best->kind == ui::MenuEntry::Popup && rest.rfind(", ", 0) == 0) {
        std::string deeper = *path + ", ";
        if (MatchPath(best->children, rest.substr(2), &deeper))
            *path = deeper;
    }
    return true;
}

struct NamedPath {
    std::string topic, text;  // the topic's id, the words from the popup's name on
};

void CollectTexts(const std::vector<ui::MenuEntry> &entries, std::set<std::string> *texts) {
    for (const ui::MenuEntry &n : entries) {
        texts->insert(Plain(n.text));
        CollectTexts(n.children, texts);
    }
}

// Every place where a topic names a top-level popup of the bars followed by ", " and a capital,
// but not as one of a list ("Control, Wire, Edit, Paint") nor as the end of an item's text
// ("Log to File, Log to Printer").
std::vector<NamedPath> NamedPaths(const HelpTopic &topic, const std::vector<ui::MenuEntry> &bars) {
    std::set<std::string> popups, items;
    for (const ui::MenuEntry &n : bars)
        popups.insert(Plain(n.text));
    CollectTexts(bars, &items);
    std::vector<NamedPath> found;
    const std::string &s = topic.text;
    auto endsItem = [&](size_t at, const std::string &p) {
        for (const std::string &t : items)
            if (t.size() > p.size() && t.compare(t.size() - p.size(), p.size(), p) == 0 &&
                at >= t.size() - p.size() && s.compare(at - (t.size() - p.size()), t.size(), t) == 0)
                return true;
        return false;
    };
    for (const std::string &p : popups) {
        for (size_t at = s.find(p + ", "); at != std::string::npos; at = s.find(p + ", ", at + 1)) {
            size_t next = at + p.size() + 2;
            if ((at > 0 && IsWordChar(s[at - 1])) || next >= s.size() || !std::isupper(static_cast<unsigned char>(s[next])))
                continue;
            if ((at >= 2 && s.compare(at - 2, 2, ", ") == 0) || endsItem(at, p))
                continue;
            found.push_back({topic.id, s.substr(at, std::min<size_t>(80, s.size() - at))});
        }
    }
    return found;
}

const std::set<std::string> kCinemaTopics = {"cinema-edition", "serial-port-setup", "test-console"};

HelpFile Manual() {
    HelpFile f;
    std::string error;
    EXPECT_TRUE(LoadHelpFile((kSource / "help" / "rt450.hlp").string(), &f, &error)) << error;
    return f;
}

TEST(HelpMenus, EveryMenuPathTheManualNamesIsInABarOfItsEdition) {
    HelpFile manual = Manual();
    ASSERT_FALSE(manual.topics.empty());
    int paths = 0;
    for (const HelpTopic &topic : manual.topics) {
        Edition edition = kCinemaTopics.count(topic.id) ? EditionCinema : EditionFull;
        for (const NamedPath &named : NamedPaths(topic, Bars(edition, 0xFFFFFFFF, Shown::Develop))) {
            SCOPED_TRACE(topic.id + ": " + named.text);
            ++paths;
            std::string path;
            if (MatchPath(Bars(edition, 0xFFFFFFFF, Shown::ByDefault), named.text, &path) &&
                path.find(", ") != std::string::npos)
                continue;
            // Not there by default: a setting must show it, and the topic must name the setting.
            bool shown = false;
            for (Shown s : {Shown::Activate, Shown::BreakLock, Shown::Focus, Shown::Develop}) {
                path.clear();
                if (!MatchPath(Bars(edition, 0xFFFFFFFF, s), named.text, &path) || path.find(", ") == std::string::npos)
                    continue;
                shown = true;
                EXPECT_NE(topic.text.find(SettingKey(s)), std::string::npos)
                    << path << " is shown only with " << SettingKey(s) << ", which the topic does not name";
            }
            EXPECT_TRUE(shown) << "no bar of the edition has this path";
        }
    }
    EXPECT_GT(paths, 20) << "the manual names its menu paths as \"Menu, Item\"";
}

// Items that a setting shows, where the manual's topic on the menus lists them under their
// popup's name, come with that setting's name.
TEST(HelpMenus, TheMenusTopicNamesTheSettingOfEveryItemASettingShows) {
    HelpFile manual = Manual();
    int menus = manual.FindTopic("menus");
    ASSERT_GE(menus, 0);
    const std::string &text = manual.topics[static_cast<size_t>(menus)].text;
    auto wholeWords = [](const std::string &in, const std::string &words) {
        for (size_t at = in.find(words); at != std::string::npos; at = in.find(words, at + 1)) {
            size_t end = at + words.size();
            if ((at == 0 || !IsWordChar(in[at - 1])) && (end >= in.size() || !IsWordChar(in[end])))
                return true;
        }
        return false;
    };
    std::vector<ui::MenuEntry> plain = Bars(EditionFull, 0xFFFFFFFF, Shown::ByDefault);
    int checked = 0;
    for (Shown s : {Shown::Activate, Shown::BreakLock, Shown::Focus, Shown::Develop}) {
        for (const ui::MenuEntry &popup : Bars(EditionFull, 0xFFFFFFFF, s)) {
            // The popup's paragraph: the line after its name alone on a line.
            std::string name = Plain(popup.text);
            size_t at = text.find("\n" + name + "\n");
            if (at == std::string::npos)
                continue;
            size_t begin = at + name.size() + 2;
            std::string paragraph = text.substr(begin, text.find('\n', begin) - begin);
            std::set<std::string> before;
            for (const ui::MenuEntry &p : plain)
                if (p.text == popup.text)
                    for (const ui::MenuEntry &n : p.children)
                        before.insert(Plain(n.text));
            for (const ui::MenuEntry &n : popup.children) {
                std::string item = Plain(n.text);
                if (item.empty() || before.count(item) || !wholeWords(paragraph, item))
                    continue;
                SCOPED_TRACE(name + ", " + item);
                ++checked;
                EXPECT_TRUE(wholeWords(paragraph, SettingKey(s))) << paragraph;
            }
        }
    }
    EXPECT_GT(checked, 0);
}

// The paths above are found by their popup's name and a comma, so a wrong path is caught as a
// path; the finder itself, on texts of its own.
TEST(HelpMenus, ThePathFinderTellsAPathThatIsNotThere) {
    std::vector<ui::MenuEntry> bars = Bars(EditionFull, 0xFFFFFFFF, Shown::ByDefault);
    struct Case {
        const char *text;
        const char *path;  // null: not in the bars
        bool named = true;  // false: not taken for a path at all
    } cases[] = {
        {"Window, Terminal brings it to the front.", "Window, Terminal"},
        {"the mode (Control, Wire, Edit, Paint)", nullptr, false},
        {"Clear Buffer, Log to File, Log to Printer", nullptr, false},
        {"File, Show Terminal brings it to the front.", nullptr},
        {"File, Open And Compile opens", "File, Open And Compile"},
        {"Tools, Properties edits", "Tools, Properties"},
        {"Edit, Zoom, 100%", "Edit, Zoom"},
        {"Device, Libraries shows", "Device, Libraries"},
        {"User, Edit User List opens", "User, Edit User List"},
        {"File, Activate starts", nullptr},
        {"Help, Contents and", "Help, Contents"},
        {"Help, Cont", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        HelpTopic t;
        t.id = "t";
        t.text = std::string("See ") + c.text;
        std::vector<NamedPath> named = NamedPaths(t, bars);
        if (!c.named) {
            EXPECT_TRUE(named.empty());
            continue;
        }
        ASSERT_EQ(named.size(), 1u);
        std::string path;
        bool found = MatchPath(bars, named[0].text, &path) && path.find(", ") != std::string::npos;
        EXPECT_EQ(found, c.path != nullptr) << path;
        if (c.path)
            EXPECT_EQ(path, c.path);
    }
}

// What the manual tells a newcomer of the bars of each level, beside the bars themselves.
TEST(HelpMenus, WhatTheManualSaysOfEachLevelsBarIsSo) {
    HelpFile manual = Manual();
    std::string all;
    for (const HelpTopic &t : manual.topics)
        all += t.text + "\n";
    const uint32_t kOperatorDefault = PrivilegeControlMode;
    const uint32_t kOperatorSwitch = PrivilegeControlMode | PrivilegeCloseView;
    struct Case {
        const char *says;  // in the manual
        uint32_t mask;
        const char *path;
        bool there;
    } cases[] = {
        {"an operator's bar has no File menu", kOperatorDefault, "File", false},
        {"an operator's bar has no File menu", kOperatorDefault, "User, Log Off", true},
        {"opens views with File, Switch", kOperatorSwitch, "File, Switch", true},
        {"opens views with File, Switch", kOperatorSwitch, "File, Open", false},
        {"a supervisor opens views with File, Switch", 0x3FFFFFFF, "File, Switch", true},
        {"a supervisor opens views with File, Switch", 0x3FFFFFFF, "File, Open", false},
        {"User, Edit User List", 0x3FFFFFFF, "User, Edit User List", true},
        {"User, Edit Operator Privileges", 0x3FFFFFFF, "User, Edit Operator Privileges", true},
        {"File, Open", 0x7FFFFFFF, "File, Open", true},
        {"the Help menu holds only About, greyed", kOperatorDefault, "Help, About", true},
        {"the Help menu holds only About, greyed", kOperatorDefault, "Help, Contents", false},
        {"the Help menu holds only About, greyed", kOperatorDefault, "Help, Search for Help On", false},
        {"the Help menu holds only About, greyed", kOperatorDefault | PrivilegeHelp, "Help, Contents", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.says) + " / " + c.path);
        EXPECT_NE(all.find(c.says), std::string::npos) << "the manual no longer says it";
        std::string path;
        bool found = MatchPath(Bars(EditionFull, c.mask, Shown::ByDefault), c.path, &path) && path == c.path;
        EXPECT_EQ(found, c.there) << path;
    }
}

// Every key of the view windows' accelerators, as the manual writes it ("Ctrl+A", "Insert"),
// with its command.
std::map<std::string, int> AcceleratorKeys() {
    std::map<std::string, int> keys;
    const std::map<uint8_t, std::string> names = {
        {kKeyDelete, "Delete"}, {kKeyInsert, "Insert"}, {kKeyEnter, "Enter"}, {kKeyBackspace, "Backspace"}};
    for (Edition edition : {EditionFull, EditionCinema})
        for (const CommandKey &k : GetCommandKeys(edition)) {
            std::string held = std::string(k.held & kHeldCtrl ? "Ctrl+" : "") + (k.held & kHeldShift ? "Shift+" : "") +
                               (k.held & kHeldAlt ? "Alt+" : "");
            keys[held + (names.count(k.key) ? names.at(k.key) : std::string(1, static_cast<char>(k.key)))] = k.command;
        }
    return keys;
}

// What the manual says of the keys is what the accelerator tables hold, and a key a person
// expects from other programs is said to be missing where it is.
TEST(HelpKeys, EveryKeyTheManualNamesDoesWhatItSays) {
    HelpFile manual = Manual();
    std::string all;
    for (const HelpTopic &t : manual.topics)
        all += t.text + "\n";
    std::map<std::string, int> keys = AcceleratorKeys();
    ASSERT_EQ(keys["Ctrl+Z"], CM_UNDO) << "the tables are not read";
    struct Case {
        const char *says;
        const char *key;
        int command;  // 0: no table has the key
    } cases[] = {
        {"Control mode (Ctrl+G)", "Ctrl+G", CM_CONTROL_MODE},
        {"Wire mode (Ctrl+W)", "Ctrl+W", CM_WIRE_MODE},
        {"Edit mode (Ctrl+E)", "Ctrl+E", CM_EDIT_MODE},
        {"Paint mode (Ctrl+P)", "Ctrl+P", CM_PAINT_MODE},
        {"Ctrl+A is Edit, Select All", "Ctrl+A", CM_SELECT_ALL},
        {"The console has no help key: F1 does nothing", "F1", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.says);
        EXPECT_NE(all.find(c.says), std::string::npos) << "the manual no longer says it";
        auto found = keys.find(c.key);
        if (c.command)
            EXPECT_TRUE(found != keys.end() && found->second == c.command) << c.key;
        else
            EXPECT_TRUE(found == keys.end()) << c.key << " is " << found->second;
    }
}

// The string literals of a source file, escapes left as written.
void CollectLiterals(const fs::path &file, std::set<std::string> *literals) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    const std::string text = buffer.str();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '"')
            continue;
        std::string literal;
        for (++i; i < text.size() && text[i] != '"' && text[i] != '\n'; ++i) {
            if (text[i] == '\\' && i + 1 < text.size())
                literal += text[i++];
            literal += text[i];
        }
        literals->insert(literal);
    }
}

// A text the manual quotes ("Insufficient Privilege", "Default User") is one the program has
// among its literals; one the program composes (a new view's name, an engine's state) is checked
// by its parts.
TEST(HelpTexts, EveryTextTheManualQuotesIsTheProgramsOwn) {
    std::set<std::string> literals;
    for (const char *folder : {"qv", "ui", "foundation", "document", "engine", "shell", "devlib", "cinema", "resources"})
        for (const auto &e : fs::recursive_directory_iterator(kSource / folder)) {
            std::string ext = e.path().extension().string();
            if (ext == ".cpp" || ext == ".h" || ext == ".rc")
                CollectLiterals(e.path(), &literals);
        }
    auto inLiteral = [&literals](const std::string &text) {
        for (const std::string &l : literals)
            if (l.find(text) != std::string::npos)
                return true;
        return false;
    };
    struct Composed {
        const char *quoted;
        std::vector<const char *> parts;  // each in a literal
    } composed[] = {
        {"noname0.qvw", {"noname", ".qvw"}},  // the untitled counter between the two
        {"noname1.qvw", {"noname", ".qvw"}},
        {"Loc1(Compiled)", {"Loc1", "(Compiled)"}},  // the link's name and the state
        {"Loc1(Idle)", {"Loc1", "(Idle)"}},
        {"rt450.exe", {"rt450"}},  // the program's base name tells the edition
    };
    EXPECT_FALSE(inLiteral("Untitled")) << "the finder is fooled by the program's own words";
    HelpFile manual = Manual();
    int quoted = 0;
    for (const HelpTopic &topic : manual.topics) {
        const std::string &s = topic.text;
        for (size_t open = s.find('"'); open != std::string::npos; open = s.find('"', open + 1)) {
            size_t close = s.find('"', open + 1);
            ASSERT_NE(close, std::string::npos) << topic.id << ": a quote that does not end";
            std::string text = s.substr(open + 1, close - open - 1);
            open = close;
            SCOPED_TRACE(topic.id + ": \"" + text + "\"");
            ++quoted;
            const Composed *c = nullptr;
            for (const Composed &k : composed)
                if (text == k.quoted)
                    c = &k;
            if (!c) {
                EXPECT_TRUE(inLiteral(text)) << "the program has no such text";
                continue;
            }
            for (const char *part : c->parts)
                EXPECT_TRUE(inLiteral(part)) << part;
        }
    }
    EXPECT_GT(quoted, 10);
}

}  // namespace
