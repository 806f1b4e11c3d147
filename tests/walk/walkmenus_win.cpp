#include "tests/walk/walkmenus.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <sstream>

#include "shell/commands/command.h"
#include "tests/e2e/e2e_win.h"
#include "tests/support/menuprobe_win.h"
#include "tests/support/topwindows_win.h"
#include "tests/support/wait_win.h"

namespace {

constexpr int kCmExit = 24310, kCmLogOn = 401, kCmLogOff = 402;

std::vector<ConsoleMenuEntry> Parse(const std::string &text) {
    std::vector<ConsoleMenuEntry> entries;
    std::istringstream in(text);
    bool system = false;
    for (std::string line; std::getline(in, line);) {
        if (line == "system") {
            system = true;
            continue;
        }
        std::istringstream l(line);
        ConsoleMenuEntry e;
        std::string flags;
        if (!(l >> e.depth >> e.kind >> e.id >> flags >> e.rect.left >> e.rect.top >> e.rect.right >> e.rect.bottom))
            continue;
        e.greyed = flags.find('g') != std::string::npos;
        e.hilite = flags.find('h') != std::string::npos;
        std::getline(l >> std::ws, e.text);
        e.system = system;
        entries.push_back(e);
    }
    return entries;
}

// The entries one level below `parent` (every top-level entry of the part for SIZE_MAX).
std::vector<size_t> Children(const std::vector<ConsoleMenuEntry> &entries, size_t parent, bool system) {
    std::vector<size_t> out;
    int depth = parent == SIZE_MAX ? 0 : entries[parent].depth + 1;
    for (size_t i = parent == SIZE_MAX ? 0 : parent + 1; i < entries.size(); ++i) {
        if (entries[i].system != system || entries[i].depth < depth)
            break;
        if (entries[i].depth == depth)
            out.push_back(i);
    }
    if (parent == SIZE_MAX && system)
        for (size_t i = 0; i < entries.size(); ++i)
            if (entries[i].system && entries[i].depth == 0)
                out.push_back(i);
    return out;
}

char Mnemonic(const std::string &text) {
    for (size_t i = 0; i + 1 < text.size(); ++i)
        if (text[i] == '&') {
            if (text[i + 1] != '&')
                return static_cast<char>(std::toupper(static_cast<unsigned char>(text[i + 1])));
            ++i;
        }
    return 0;
}

bool Shown(const RECT &r) { return r.right > r.left && r.bottom > r.top; }

void Press(const std::vector<WORD> &held, WORD key) { Send(Chord(held, key), 80); }

// Moves the pointer to a point of the screen; false when the display does not put it there.
bool MoveMouse(int x, int y) {
    INPUT in{};
    in.type = INPUT_MOUSE;
    in.mi.dx = x * 65535 / (GetSystemMetrics(SM_CXSCREEN) - 1);
    in.mi.dy = y * 65535 / (GetSystemMetrics(SM_CYSCREEN) - 1);
    in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    SendInput(1, &in, sizeof in);
    return WaitUntil(
        [&] {
            POINT p{};
            return GetCursorPos(&p) && std::abs(p.x - x) <= 1 && std::abs(p.y - y) <= 1;
        },
        500);
}

void ClickMouse() {
    INPUT in[2]{};
    in[0].type = in[1].type = INPUT_MOUSE;
    in[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    in[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(2, in, sizeof *in);
    Sleep(80);  // a hand's pace after a click: the queue gives no word when it was taken
}

// Whether an entry may be chosen: Exit ends the walk, not the console's fault, and the system
// menu's Close is the same.
bool Choosable(const ConsoleMenuEntry &e) {
    if (e.kind == 'S' || e.text.empty())
        return false;
    return e.system ? (e.id & 0xFFF0) != SC_CLOSE : e.id != kCmExit;
}

}  // namespace

std::string ConsoleMenus::Ask(const char *request) const { return AskMenuProbe(pid_, request); }

bool ConsoleMenus::Attach(DWORD pid, std::string *why) {
    pid_ = pid;
    return LoadMenuProbe(pid, why);
}

std::vector<ConsoleMenuEntry> ConsoleMenus::Read(const char *what) const { return Parse(Ask(what)); }

std::vector<std::pair<char, int>> ConsoleMenus::Commands() const {
    std::vector<std::pair<char, int>> out;
    std::istringstream in(Ask("commands"));
    char kind;
    int id;
    while (in >> kind >> id)
        out.emplace_back(kind, id);
    return out;
}

bool MenuWalker::Attach(HWND frame, DWORD pid, std::string *why) {
    frame_ = frame, pid_ = pid;
    return menus_.Attach(pid, why);
}

std::vector<MenuItemState> MenuWalker::Items() const {
    std::vector<MenuItemState> items;
    for (const ConsoleMenuEntry &e : menus_.Read("bar"))
        if (e.kind == 'I' && e.depth > 0 && e.id > 0)
            items.push_back({e.id, !e.greyed});
    return items;
}

// A box that came up meanwhile (an opened file that is missing) takes the keys: no menu opens
// under it, for a user neither; the walk answers it next. The Alt the walk pressed may have put
// the box's own thread in menu mode, under which no answer to the box is taken: it is left first.
bool MenuWalker::BoxUp() {
    if (VisibleBoxes(pid_).empty())
        return false;
    log_.Add("  a box came up: no menu");
    CloseMenus();
    return true;
}

bool MenuWalker::BarChanged(const std::vector<ConsoleMenuEntry> &before) {
    std::vector<ConsoleMenuEntry> now = menus_.Read("bar");
    bool same = now.size() == before.size();
    for (size_t i = 0; same && i < now.size(); ++i)
        same = now[i].kind == before[i].kind && now[i].id == before[i].id && now[i].text == before[i].text;
    // A disabled frame is one a modal window (a progress of its own) has taken the keys from.
    if (same && IsWindowEnabled(frame_))
        return false;
    CloseMenus();
    log_.Add(same ? "  the frame takes no input: no menu" : "  the bar was rebuilt meanwhile (another user's): no menu");
    return true;
}

bool MenuWalker::MenuOpen() const { return TopWindowOf(pid_, "#32768") != nullptr; }

std::vector<ConsoleMenuEntry> MenuWalker::SubmenuOpen(size_t popup) {
    std::vector<ConsoleMenuEntry> open;
    WaitUntil(
        [&] {
            open = menus_.Read("open");
            for (size_t i : Children(open, popup, false))
                if (Shown(open[i].rect))
                    return true;
            return false;
        },
        3000, 50);
    return open;
}

bool MenuWalker::InLoop(DWORD flags) const {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    return GetGUIThreadInfo(GetWindowThreadProcessId(frame_, nullptr), &info) && (info.flags & flags);
}

// Escape closes a popup and leaves the bar highlighted; the next Escape leaves the bar too. A
// view's context menu left up by a right-click goes the same way.
void MenuWalker::CloseMenus() {
    for (int i = 0; i < 5 && (MenuOpen() || InLoop(GUI_INMENUMODE | GUI_INMOVESIZE)); ++i)
        Press({}, VK_ESCAPE);
}

bool MenuWalker::Step(bool levelZero, std::string *why) {
    CloseMenus();
    menus_.Commands();  // what came before this choice
    int r = Pick(20);
    if (r < 8)
        return Post(levelZero, why);
    if (r < 14)
        return ByKeyboard(why);
    if (r < 18 && mouse_)
        return ByMouse(why);
    return FromSystemMenu(why);
}

bool MenuWalker::Post(bool levelZero, std::string *why) {
    std::vector<int> enabled, all;
    for (const MenuItemState &i : Items()) {
        if (i.id == kCmExit)
            continue;  // leaving the program ends the walk
        all.push_back(i.id);
        if (i.enabled)
            enabled.push_back(i.id);
    }
    if (levelZero && !LevelZeroBarGreyed(why))
        return false;
    // Mostly what a person can choose; now and then an item the menu greys, as another program
    // could post it.
    const std::vector<int> &from = Pick(10) == 0 || enabled.empty() ? all : enabled;
    if (from.empty())
        return true;
    int id = from[Pick(static_cast<int>(from.size()))];
    // The cinema bar's own commands are few among its items; an operator uses them most.
    if (edition_ == EditionCinema && Pick(2) == 0) {
        std::vector<int> cinema;
        for (int i : from)
            if (i >= CM_CONNECT_TO_PROCESSOR && i <= CM_UPGRADE_FLASH)
                cinema.push_back(i);
        if (!cinema.empty())
            id = cinema[Pick(static_cast<int>(cinema.size()))];
    }
    cinemaCommands += id >= CM_CONNECT_TO_PROCESSOR && id <= CM_UPGRADE_FLASH;
    userChanged = userChanged || id == kCmLogOn || id == kCmLogOff;
    log_.Add("menu command " + std::to_string(id) + (&from == &all ? " (any)" : ""));
    PostMessageA(frame_, WM_COMMAND, MAKEWPARAM(id, 0), 0);
    return true;
}

bool MenuWalker::LevelZeroBarGreyed(std::string *why) const {
    // The device library's items keep rules of their own, and a maximised view's system menu
    // is the platform's. The cinema bar enables every item for anyone: its one account is the
    // start-up operator.
    if (edition_ == EditionCinema)
        return true;
    for (const MenuItemState &i : Items())
        if (i.enabled && i.id < 0xF000 && HasCommandRow(i.id) &&
            JudgeRights(FindCommand(i.id), 0, edition_) != Verdict::Run) {
            *why = "a level-0 user's bar enables command " + std::to_string(i.id) + ", which needs a right";
            return false;
        }
    return true;
}

MenuWalker::Opening MenuWalker::WaitOpen(const std::vector<ConsoleMenuEntry> &bar, size_t p, bool sameTitle,
                                         std::vector<ConsoleMenuEntry> *open) {
    if (WaitUntil(
            [&] {
                *open = menus_.Read("open");
                return MenuOpen() && p < open->size() && (*open)[p].hilite &&
                       (!sameTitle || (*open)[p].text == bar[p].text);
            },
            3000, 50))
        return Opening::Open;
    if (BoxUp() || BarChanged(bar))
        return Opening::PassedBy;
    CloseMenus();
    return Opening::Missing;
}

size_t MenuWalker::PickChild(const std::vector<ConsoleMenuEntry> &open, size_t parent, bool system, int anyOdds,
                             const std::function<bool(const ConsoleMenuEntry &)> &fits) {
    std::vector<size_t> choices, live;
    for (size_t i : Children(open, parent, system))
        if (Choosable(open[i]) && fits(open[i])) {
            choices.push_back(i);
            if (!open[i].greyed)
                live.push_back(i);
        }
    const std::vector<size_t> &from = !anyOdds || live.empty() || Pick(anyOdds) == 0 ? choices : live;
    return from.empty() ? SIZE_MAX : from[Pick(static_cast<int>(from.size()))];
}

bool MenuWalker::HighlightByKeys(size_t index, bool system) {
    // Each Down is waited for until the highlight has moved: one pressed while the last is still
    // unread would move it past the entry a read found there, and Enter would choose the next.
    auto highlighted = [&](const std::vector<ConsoleMenuEntry> &open, int *live) {
        size_t parent = SIZE_MAX;
        for (size_t i = index; index < open.size() && i-- > 0;)
            if (open[i].system != system || open[i].depth < open[index].depth) {
                parent = open[i].system == system ? i : SIZE_MAX;
                break;
            }
        size_t at = SIZE_MAX;
        *live = 0;
        for (size_t i : Children(open, parent, system)) {
            *live += open[i].kind != 'S' && !open[i].greyed;
            if (open[i].hilite)
                at = i;
        }
        return at;
    };
    for (int i = 0; i < 40; ++i) {
        std::vector<ConsoleMenuEntry> open = menus_.Read("open");
        if (index >= open.size())
            return false;
        if (open[index].hilite && open[index].system == system)
            return true;
        int live = 0;
        size_t at = highlighted(open, &live);
        // The arrows pass over greyed entries: with one live entry highlighted they stay on it,
        // and with none they highlight nothing.
        if (live == 0 || (at != SIZE_MAX && live < 2))
            return false;
        Press({}, VK_DOWN);
        if (!WaitUntil(
                [&] {
                    open = menus_.Read("open");
                    return index < open.size() && highlighted(open, &live) != at;
                },
                10000, 20))
            return false;
    }
    return false;
}

bool MenuWalker::Chosen(const ConsoleMenuEntry &e, const std::string &how, std::string *why) {
    char kind = e.system ? 's' : 'c';
    auto matches = [&](const std::pair<char, int> &c) {
        return c.first == kind && (e.system ? (c.second & 0xFFF0) == (e.id & 0xFFF0) : c.second == e.id);
    };
    bool came = false;
    std::string others;
    // A greyed item's wait is shorter: it is the absence of the command that is looked for.
    WaitUntil(
        [&] {
            for (const auto &c : menus_.Commands()) {
                came = came || matches(c);
                if (!matches(c))
                    others += std::string(" ") + c.first + " " + std::to_string(c.second);
            }
            return came;
        },
        e.greyed ? 600 : 15000, 50);
    userChanged = userChanged || (came && !e.system && (e.id == kCmLogOn || e.id == kCmLogOff));
    cinemaCommands += came && !e.system && e.id >= CM_CONNECT_TO_PROCESSOR && e.id <= CM_UPGRADE_FLASH;
    std::string item = "\"" + e.text + "\" (" + std::to_string(e.id) + ")";
    log_.Add("  chose " + item + (e.greyed ? " greyed" : "") + (came ? ": it came" : ": nothing came") +
             (others.empty() ? "" : ", others came:" + others));
    if (!e.greyed && !came) {
        *why = "chosen " + how + ", the item " + item + " sent the frame no command";
        return false;
    }
    if (e.greyed && came) {
        *why = "chosen " + how + ", the greyed item " + item + " sent its command";
        return false;
    }
    CloseMenus();
    return true;
}

bool MenuWalker::ByKeyboard(std::string *why) {
    std::vector<ConsoleMenuEntry> bar = menus_.Read("bar");
    std::vector<size_t> tops;
    for (size_t i : Children(bar, SIZE_MAX, false))
        if (bar[i].kind == 'P' && !bar[i].text.empty())
            tops.push_back(i);
    if (tops.empty())
        return true;
    size_t p = tops[Pick(static_cast<int>(tops.size()))];
    std::vector<size_t> row = Children(bar, SIZE_MAX, false);
    int position = static_cast<int>(std::find(row.begin(), row.end(), p) - row.begin());
    char m = Mnemonic(bar[p].text);
    int way = m ? Pick(3) : 2;
    static const char *const kWays[] = {"Alt+mnemonic", "Alt, then the mnemonic", "F10 and arrows"};
    log_.Add(std::string("menu by keyboard (") + kWays[way] + "): " + bar[p].text);
    ++keyed;
    SetForegroundWindow(frame_);
    if (way == 0) {
        Press({VK_MENU}, static_cast<WORD>(m));
    } else if (way == 1) {
        Press({}, VK_MENU);
        Press({}, static_cast<WORD>(m));
    } else {
        Press({}, VK_F10);
        for (int i = 0; i < position; ++i)
            Press({}, VK_RIGHT);
        Press({}, VK_DOWN);
    }
    std::vector<ConsoleMenuEntry> open;
    Opening opening = WaitOpen(bar, p, true, &open);
    if (opening != Opening::Open) {
        if (opening == Opening::Missing)
            *why = std::string("opened by ") + kWays[way] + ", the menu \"" + bar[p].text + "\" did not open";
        return opening == Opening::PassedBy;
    }
    // Down through the popup, and into a submenu now and then, to an item: mostly one the
    // console enables, sometimes a greyed one.
    size_t parent = p;
    for (int depth = 0; depth < 3; ++depth) {
        size_t target = PickChild(open, parent, false, 8, [depth](const ConsoleMenuEntry &e) {
            return e.kind == 'I' || depth < 2;
        });
        if (target == SIZE_MAX)
            break;
        ConsoleMenuEntry e = open[target];
        char key = Mnemonic(e.text);
        int same = 0;
        for (size_t i : Children(open, parent, false))
            same += key && Mnemonic(open[i].text) == key;
        if (e.kind == 'I' && same == 1 && Pick(2) == 0) {
            Press({}, static_cast<WORD>(key));
            return Chosen(e, "by its mnemonic", why);
        }
        if (!HighlightByKeys(target, false)) {
            // This Wine's arrows pass over greyed items: such a one is not reached by keys.
            log_.Add("  the arrows never reached \"" + e.text + "\"");
            CloseMenus();
            return true;
        }
        if (e.kind == 'I') {
            Press({}, VK_RETURN);
            return Chosen(e, "by the arrows and Enter", why);
        }
        Press({}, VK_RIGHT);
        open = SubmenuOpen(target);
        parent = target;
    }
    CloseMenus();
    return true;
}

bool MenuWalker::ByMouse(std::string *why) {
    std::vector<ConsoleMenuEntry> bar = menus_.Read("bar");
    std::vector<size_t> tops;
    for (size_t i : Children(bar, SIZE_MAX, false))
        if (bar[i].kind == 'P' && !bar[i].text.empty() && Shown(bar[i].rect))
            tops.push_back(i);
    if (tops.empty())
        return true;
    size_t p = tops[Pick(static_cast<int>(tops.size()))];
    const RECT &r = bar[p].rect;
    if (!MoveMouse((r.left + r.right) / 2, (r.top + r.bottom) / 2)) {
        log_.Add("the display does not move the pointer: no more menus by mouse");
        mouse_ = false;
        return true;
    }
    log_.Add("menu by mouse: " + bar[p].text);
    ++clicked;
    ClickMouse();
    std::vector<ConsoleMenuEntry> open;
    Opening opening = WaitOpen(bar, p, false, &open);
    if (opening == Opening::Missing) {
        // Under a loaded machine a click on the bar now and then opens nothing; a user clicks
        // again, and a second click that opens nothing is the console's.
        log_.Add("  the click opened nothing: once more");
        MoveMouse((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        ClickMouse();
        opening = WaitOpen(bar, p, false, &open);
    }
    if (opening != Opening::Open) {
        if (opening == Opening::Missing)
            *why = "clicked twice, the menu \"" + bar[p].text + "\" did not open";
        return opening == Opening::PassedBy;
    }
    size_t parent = p;
    for (int depth = 0; depth < 3; ++depth) {
        size_t target = PickChild(open, parent, false, 0, [depth](const ConsoleMenuEntry &e) {
            return Shown(e.rect) && (e.kind == 'I' || depth < 2);
        });
        if (target == SIZE_MAX)
            break;
        ConsoleMenuEntry e = open[target];
        MoveMouse((e.rect.left + e.rect.right) / 2, (e.rect.top + e.rect.bottom) / 2);
        if (e.kind == 'I') {
            ClickMouse();
            return Chosen(e, "by mouse", why);
        }
        // A submenu opens under the pointer after a moment.
        open = SubmenuOpen(target);
        parent = target;
    }
    CloseMenus();
    return true;
}

bool MenuWalker::FromSystemMenu(std::string *why) {
    bool iconic = IsIconic(frame_);
    log_.Add(std::string("the system menu (Alt+Space)") + (iconic ? " of the minimised frame" : ""));
    ++systemChoices;
    SetForegroundWindow(frame_);
    Press({VK_MENU}, VK_SPACE);
    std::vector<ConsoleMenuEntry> open;
    WaitUntil([&] { return MenuOpen(); }, 10000);
    if (!MenuOpen() && BoxUp())
        return true;
    if (!MenuOpen()) {
        *why = "Alt+Space opened no system menu";
        return false;
    }
    open = menus_.Read("open");
    size_t target = PickChild(open, SIZE_MAX, true, 6, [iconic](const ConsoleMenuEntry &e) {
        return !iconic || (e.id & 0xFFF0) == SC_RESTORE;
    });
    if (target == SIZE_MAX) {
        CloseMenus();
        return true;
    }
    ConsoleMenuEntry e = open[target];
    if (!HighlightByKeys(target, true)) {
        log_.Add("  the arrows never reached \"" + e.text + "\"");
        CloseMenus();
        return true;
    }
    Press({}, VK_RETURN);
    int sc = e.id & 0xFFF0;
    if (!e.greyed && (sc == SC_MOVE || sc == SC_SIZE)) {
        // Moving or sizing by keys: a few arrows, then Enter to keep it or Escape to undo it.
        if (!WaitUntil([&] { return InLoop(GUI_INMOVESIZE); }, 10000))
            log_.Add("  no move or size loop began");
        static const WORD kArrows[] = {VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN};
        for (int n = 1 + Pick(3); n > 0; --n)
            Press({}, kArrows[Pick(4)]);
        Press({}, Pick(2) ? VK_RETURN : VK_ESCAPE);
    }
    if (!Chosen(e, "from the system menu", why))
        return false;
    // A minimised console is given back at once, as its user would.
    return !IsIconic(frame_) || iconic || FromSystemMenu(why);
}
