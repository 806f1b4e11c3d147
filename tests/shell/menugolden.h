// The menus as a person sees them, per edition, bar and privilege level (levels 0-4 with
// the default operator mask 1), held as one table: every row is a line as ui::MenuText writes
// it, with the bars, the least level and the modes that show it. The native tests build the
// menus and the live tests read them back from the frame; both compare them with these texts.
// Without the device library neither the Device popup nor the object classes appear.
#pragma once
#include <cstring>
#include <string>
#include <vector>

namespace golden {

// The menu a row is in: a bar, or the view window's popup menu.
enum Bar : unsigned { View = 1, Terminal = 2, Bars = View | Terminal, Context = 4 };

// What the frame is in besides a level. InConsole is set for every console menu: the cinema
// popup the console shows in develop mode has an item the cinema edition's own bar lacks.
enum Mode : unsigned { Develop = 1, Switches = 2, ProhibitCompile = 4, DeviceLibrary = 8, InConsole = 16 };

// A row shows when its menu is one of its bars, the level is at least its own, every mode it
// needs is on and none it is hidden by; a row inside a popup shows only with its popup.
// Shown rows make the menu as the frame's rules do: a separator stands only between two items,
// and a popup with nothing left in it goes.
struct Row {
    const char *line;
    unsigned bars = Bars;
    int level = 0;
    unsigned needs = 0;
    unsigned hides = 0;
};

// The popup the console shows in develop mode holds the cinema edition's bars; the cinema
// edition shows its content as its own bar, to every level.
constexpr const char *kCinemaPopup = "Solvantic >";

// The "device library" rows stand in one-item popups for the Device popup and the object
// classes to show where they go.
inline const Row kRows[] = {
    {"&File >"},
    {"  &New [105]", Bars, 3},
    {"  &Open... [106]", Bars, 3},
    {"  Open And Co&mpile... [102]", Bars, 3, 0, ProhibitCompile},
    {"  Open And Ac&tivate... [103]", Bars, 3, Switches},
    {"  S&witch... [104]", Bars, 2, 0, ProhibitCompile},
    {"  -----"},
    {"  &Focus... [121]", View, 3, Switches},
    {"  &Compile [117]", View, 3, 0, ProhibitCompile},
    {"  Compile &Results... [120]", View, 3, 0, ProhibitCompile},
    {"  Acti&vate [118]", View, 3, Switches},
    {"  &Deactivate [119]", View, 3, Switches},
    {"  &Break Lock... [122]", View, 3, Switches},
    {"  -----"},
    {"  &Print... [110]", View, 3},
    {"  Printer Setup... [111]", View, 3},
    {"  -----"},
    {"  &Save [112]", View, 3},
    {"  Save &As... [113]", View, 3},
    {"  Save Al&l [100]", View, 3},
    {"  E&xit [24310]", Bars, 2},
    {"  -----"},
    {"  &1  [130]", Bars, 3},
    {"  &2  [131]", Bars, 3},
    {"  &3  [132]", Bars, 3},
    {"  &4  [133]", Bars, 3},
    {"  &5  [134]", Bars, 3},

    {"&Edit >", View},
    {"  &Undo\\tCtrl+Z [24321]", View, 3},
    {"  -----"},
    {"  Cu&t\\tCtrl+X [24322]", View, 1},
    {"  &Copy\\tCtrl+C [24323]", View, 1},
    {"  &Paste\\tCtrl+V [24324]", View, 1},
    {"  &Delete\\tDelete [24325]", View, 3},
    {"  Select Al&l\\tCtrl+A [151]", View, 1},
    {"  Dupl&icate\\tCtrl+D [150]", View, 3},
    {"  -----"},
    {"  &Align >", View, 3},
    {"    &Left [650]"},
    {"    &Top [651]"},
    {"    &Right [652]"},
    {"    &Bottom [653]"},
    {"  Pac&k >", View, 3},
    {"    &Left\\tCtrl+L [654]"},
    {"    &Top\\tCtrl+T [655]"},
    {"    &Right [656]"},
    {"    &Bottom [657]"},
    {"  -----"},
    // Its texts come from the zoom rows as it opens.
    {"  &Zoom >", View, 3},
    {"     [625]"}, {"     [626]"}, {"     [627]"}, {"     [628]"}, {"     [629]"},
    {"     [630]"}, {"     [631]"}, {"     [632]"}, {"     [633]"}, {"     [634]"},
    {"     [635]"}, {"     [636]"}, {"     [637]"}, {"     [638]"}, {"     [639]"},
    {"     [640]"}, {"     [641]"}, {"     [642]"}, {"     [643]"}, {"     [644]"},

    {"Te&rminal >", Terminal, 2},
    {"  &Clear Buffer [56]"},
    {"  &Log to File... [51]"},
    {"  Log to &Printer [52]"},
    {"  &Time Stamp [53]"},
    {"  Line &Wrap [54]"},
    {"  Te&xt Font... [55]"},
    {"  &Focus... [121]", Bars, 0, Switches},

    {"&Device >", View, 3, DeviceLibrary},
    {"  Again [210]"},

    {"&Mode >", View, 3},
    {"  &Control Mode\\tCtrl+G [600]"},
    {"  &Wire Mode\\tCtrl+W [601]"},
    {"  &Edit Mode\\tCtrl+E [602]"},
    {"  &Paint Mode\\tCtrl+P [603]"},

    {"&Tools >"},
    {"  &Group [450]", View, 3},
    {"  &Ungroup [451]", View, 3},
    {"  -----"},
    {"  &Properties...\\tAlt+Enter [152]", View, 3},
    {"  &Window Properties... [153]", View, 3},
    {"  -----"},
    {"  De&fine Device... [201]", View, 3},
    {"  Re&move Devices... [202]", View, 3},
    {"  Refresh De&vice Menu [203]", View, 3},
    {"  Auto Define Devices... [204]", View, 4},
    {"  Auto Define All... [205]", Bars, 4},
    {"  Auto UpRev Meters [206]", View, 4},
    {"  Auto Number Devices [207]", View, 4},
    {"  Dump device menu catalog [208]", View, 4},
    {"  -----"},
    {"  Sound Engine &Options... [501]", Bars, 3},
    {"  User &Interface Options... [502]", Bars, 3},
    {"  &Startup Options... [503]", Bars, 2},
    {"  &Diagnostics... [505]", Bars, 2, 0, ProhibitCompile},
    {"  -----"},
    {"  &Repaint [504]", Bars, 1},
    {"  -----"},
    {"  &New >", Bars, 4, DeviceLibrary},
    {"    Class [250]"},

    {"&User >"},
    {"  &Log On... [401]"},
    {"  Log O&ff [402]"},
    {"  Edit &User List... [404]", Bars, 2},
    {"  Edit &Operator Privileges... [405]", Bars, 2},

    {kCinemaPopup, Bars, 2, Develop},
    {"  &File >"},
    {"    Connect To Processor [801]", View},
    {"    Disconnect From Processor [802]", View},
    {"    -----"},
    {"    &New\\tCtrl+N [803]", View},
    {"    &Open...\\tCtrl+O [804]", View},
    {"    -----"},
    {"    &Save To File [805]", View},
    {"    Save To File &As... [806]", View},
    {"    Save To Processor...\\tCtrl+S [807]", View},
    {"    -----"},
    {"    E&xit [24310]"},
    {"  Te&rminal >", Terminal},
    {"    &Clear Buffer [56]"},
    {"    &Log to File... [51]"},
    {"    &Time Stamp [53]"},
    {"    Line &Wrap [54]"},
    {"    Te&xt Font... [55]"},
    {"  &Options >", View},
    {"    &Serial Port Setup... [808]"},
    {"    &Preferences... [809]", Bars, 0, InConsole},
    {"    &Upgrade Flash... [810]"},
    {"    -----"},
    {"    &Refresh Display [504]"},
    {"  &Help >"},
    {"    &Contents [700]"},
    {"    &Search for Help On... [702]"},
    {"    Using &Help [703]"},
    {"    -----"},
    {"    &About... [704]"},

    {"&Window >", Bars, 1},
    {"  &Cascade [24361]"},
    {"  &Tile [24362]"},
    {"  Arrange &Icons [24364]"},

    {"&Help >"},
    {"  &Contents [700]", Bars, 2},
    {"  &Device Reference [701]", Bars, 2},
    {"  &Search for Help On... [702]", Bars, 2},
    {"  Using &Help [703]", Bars, 2},
    {"  -----"},
    {"  &About... [704]"},

    {"Control Mode [600]", Context, 3},
    {"Wire Mode [601]", Context, 3},
    {"Edit Mode [602]", Context, 3},
    {"Paint Mode [603]", Context, 3},
    {"-----", Context},
    {"Cut [24322]", Context, 1},
    {"Copy [24323]", Context, 1},
    {"Paste [24324]", Context, 1},
    {"Delete [24325]", Context, 3},
    {"Select All [151]", Context, 1},
    {"Duplicate [150]", Context, 3},
    {"-----", Context},
    {"Properties... [152]", Context, 3},
};

// A golden menu by the frame state that makes it.
struct Case {
    const char *name;
    bool cinema;
    Bar bar;
    int level;
    unsigned modes = 0;
};

inline const Case kCases[] = {
    {"console view level 0", false, View, 0},
    {"console view level 1", false, View, 1},
    {"console view level 2", false, View, 2},
    {"console view level 3", false, View, 3},
    {"console view level 4", false, View, 4},
    {"console terminal level 0", false, Terminal, 0},
    {"console terminal level 1", false, Terminal, 1},
    {"console terminal level 2", false, Terminal, 2},
    {"console terminal level 3", false, Terminal, 3},
    {"console terminal level 4", false, Terminal, 4},
    {"cinema view", true, View, 0},
    {"cinema terminal", true, Terminal, 0},
    {"console view level 2 develop", false, View, 2, Develop},
    {"console terminal level 2 develop", false, Terminal, 2, Develop},
    {"console view level 1 develop", false, View, 1, Develop},
    {"console view level 3 switches", false, View, 3, Switches},
    {"console terminal level 3 switches", false, Terminal, 3, Switches},
    {"console view level 4 prohibit compile", false, View, 4, ProhibitCompile},
    {"console view level 4 device library", false, View, 4, DeviceLibrary},
    {"console view level 2 device library", false, View, 2, DeviceLibrary},
    {"context level 3", false, Context, 3},
    {"context level 1", false, Context, 1},
    {"context level 0", false, Context, 0},
};

constexpr size_t kRowCount = sizeof kRows / sizeof kRows[0];

inline int Depth(const Row &r) { return static_cast<int>(strspn(r.line, " ")) / 2; }
inline const char *Text(const Row &r) { return r.line + 2 * Depth(r); }
inline bool IsSeparator(const Row &r) { return strcmp(Text(r), "-----") == 0; }
inline bool IsPopup(const Row &r) {
    size_t n = strlen(r.line);
    return n >= 2 && strcmp(r.line + n - 2, " >") == 0;
}
// The row after the subtree of row i.
inline size_t SubtreeEnd(size_t i) {
    size_t j = i + 1;
    while (j < kRowCount && Depth(kRows[j]) > Depth(kRows[i]))
        ++j;
    return j;
}

// The menu of the siblings among rows [begin, end), its lines indented by `indent` levels.
inline std::string MenuOf(size_t begin, size_t end, int indent, Bar bar, int level, unsigned modes) {
    std::string out, pad(2 * static_cast<size_t>(indent), ' ');
    bool separator = false;
    for (size_t i = begin; i < end; i = SubtreeEnd(i)) {
        const Row &r = kRows[i];
        if (!(r.bars & bar) || level < r.level || (r.needs & ~modes) || (r.hides & modes))
            continue;
        if (IsSeparator(r)) {
            separator = !out.empty();
            continue;
        }
        std::string lines = pad + Text(r) + "\n";
        if (IsPopup(r)) {
            std::string content = MenuOf(i + 1, SubtreeEnd(i), indent + 1, bar, level, modes);
            if (content.empty())
                continue;
            lines += content;
        }
        if (separator)
            out += pad + "-----\n";
        separator = false;
        out += lines;
    }
    return out;
}

inline std::string MenuOf(const Case &c) {
    if (!c.cinema)
        return MenuOf(0, kRowCount, 0, c.bar, c.level, c.modes | InConsole);
    size_t popup = 0;
    while (strcmp(kRows[popup].line, kCinemaPopup) != 0)
        ++popup;
    return MenuOf(popup + 1, SubtreeEnd(popup), 0, c.bar, 0, c.modes);
}

}  // namespace golden

struct GoldenMenu {
    const char *name;
    std::string text;
};

// Every golden text, under the name of its case.
inline const std::vector<GoldenMenu> kGoldenMenus = [] {
    std::vector<GoldenMenu> all;
    for (const golden::Case &c : golden::kCases)
        all.push_back({c.name, golden::MenuOf(c)});
    return all;
}();

inline const char *GoldenMenuText(const char *name) {
    for (const GoldenMenu &g : kGoldenMenus)
        if (std::string(g.name) == name)
            return g.text.c_str();
    return nullptr;
}
