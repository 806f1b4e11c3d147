// The console's commands as data. Every command id has one row: the privilege bits that let
// it run, how its handler refuses a user without them, its editions, the window that carries
// it, its enabled test and its handler. One function judges a row against a snapshot of the
// moment (the user, the edition, the view window's view and configuration, the frame's
// start-up state): the menus grey what it would not let run, and the same judgement guards
// the handler, so a command from an accelerator, a context menu or another program meets
// the rule of its menu item.
//
// The same judgement keeps commands from nesting: while the console is busy (qv/busy.h: an
// operation pumps messages, or a box or dialog of the console is up) only a command that just
// shows something runs; every other is ignored, as another program's posted command is.
//
// The system menus' commands have rows too: a view window's at the platform's ids, the frame's
// own at FrameSystemCommand's; the platform carries them out. The terminal window, below the
// shell, is given its rows' judgement by the frame that makes it (IsTerminalCommandEnabled,
// MayRunTerminalCommand).
//
// The rows are in cmdtable.cpp. The handlers of the rooms below this one are named there
// directly; those of the view window and the frame, above it, are declared in
// cmdhandlers.h and defined in their rooms.
#pragma once
#include <cstdint>
#include <string>

#include "qv/facts.h"
#include "resources/command_ids.h"

class QvConfig;
class QvFrameWindow;
class QvView;
class ViewWindowBase;

constexpr int kRecentFileCount = 5;
// The first id of the window list, the entries the MDI client adds to the Window menu.
constexpr int kFirstWindowListId = 0xFF00;
// The frame's own system menu shares its ids (the platform's system commands) with the view
// windows' system menus, not their rules: its items have rows of their own, at the system
// command's id past kFrameSystemRows, beyond every menu item's id.
constexpr int kFrameSystemRows = 0x10000;
constexpr int FrameSystemCommand(int sc) { return kFrameSystemRows + sc; }

// What a command is judged and run against, taken when it arrives or its popup opens.
struct CommandContext {
    uint32_t userMask = 0;  // the current user's level mask, 0 without a user
    void *owner = nullptr;  // the window the command runs in (its handle), owner of its boxes
    Edition edition = EditionFull;  // the console or the cinema edition
    int32_t mode = 0;       // the editor mode, for the ticks of the Mode items
    bool busy = false;      // something pumps messages or a box is up: only showing runs
    // The view window's commands: its view, configuration and window.
    QvView *view = nullptr;
    QvConfig *config = nullptr;
    ViewWindowBase *window = nullptr;
    bool nested = false;         // a block's window inside a configuration's
    bool hasNextWindow = false;  // there is a window to pass the focus to
    // The frame's commands.
    QvFrameWindow *frame = nullptr;
    bool starting = false;                       // the start-up chain is running
    bool recentFile[kRecentFileCount] = {};      // recent-file entry n exists
};

// The window that carries a command.
enum class Carrier : uint8_t {
    Frame,
    View,
    Other,  // a window of its own (the terminal), the platform's MDI frame, or nobody
};

// How a handler refuses a user without the bits of its command.
enum class Refusal : uint8_t {
    Report,  // ReportInsufficientPrivilege
    Silent,  // nothing happens, no message
};

using CommandTest = bool (*)(const CommandContext &c, int id);
using CommandRun = void (*)(CommandContext &c, int id);

// Edition bits of a command.
enum : uint32_t { EditionBitFull = 1, EditionBitCinema = 2, EditionBitBoth = 3 };

struct Command {
    int first, last;    // id range
    uint32_t bits;      // any of them lets the command run; 0: no bit is needed
    Refusal refusal;
    uint32_t editions;
    Carrier carrier;
    CommandTest enabled;  // null: enabled whenever the bits allow it
    CommandRun run;       // null: the carrier's window or the platform runs it
    bool keepsItem;       // its enabler leaves the item as it is
    bool showsOnly = false;  // it only shows something, so it may run while the console is busy
    // A view window's command that a bar without a view carries too (the terminal's): there it
    // meets the rule of every other id (bit 1) and runs nothing.
    bool alsoWithoutView = false;
};

// What JudgeCommand decides.
enum class Verdict : uint8_t {
    Run,
    Refuse,          // the user lacks the bits: the handler reports it
    RefuseSilently,  // the user lacks the bits of a command that refuses without a word
    Ignore,          // the moment does not allow it, or another edition's command
};

// The row of an id; an id without one gets the rule of every other id (bit 1, carried by
// nobody), which HasCommandRow tells apart.
const Command &FindCommand(int id);
bool HasCommandRow(int id);
// The rule of every id without a row: bit 1, carried by nobody.
const Command &OtherCommandRule();
// Every row, in table order (for sweeps).
const Command *CommandRowsBegin();
const Command *CommandRowsEnd();

// The bits and the edition of a row alone.
Verdict JudgeRights(const Command &c, uint32_t userMask, Edition edition);
// The one rule: nothing but what shows while busy, the rights, then the row's enabled test.
Verdict JudgeCommand(int id, const CommandContext &c);
bool IsCommandEnabled(int id, const CommandContext &c);
// Whether the item shows a check mark: the mode commands of the current mode.
bool IsCommandChecked(int id, const CommandContext &c);
bool IsCommandOfEdition(int id, Edition edition);
// Whether the command may run while the console is busy: its row shows only, or it is an
// entry of the window list.
bool ShowsOnly(int id);

// The guard of a handler: JudgeCommand, with a refusal for missing bits reported as the row
// says, and the shell's probe asked last. False when the command must not run.
bool MayRunCommand(int id, const CommandContext &c);
// Judges the command and runs its handler when it may run; a refusal for missing bits is
// reported as its row says. False when nothing ran.
bool RunCommand(int id, CommandContext &c);

// The terminal window's commands, judged by their rows in the moment's context: what the frame
// gives the terminal window to enable and guard them with (TerminalCommandRules).
bool IsTerminalCommandEnabled(int id);
bool MayRunTerminalCommand(int id);

// The current user's level mask (0 without a current user) and the running edition (the
// console while it is unknown).
uint32_t CurrentUserMask();
Edition RunningEdition();
// A context with the user and the edition of now; the window fills in its part.
CommandContext CurrentCommandContext();

// The text of recent-file item `id`: "&", the number, a blank and the file name.
std::string RecentFileItemText(int id, const std::string &fileName);
