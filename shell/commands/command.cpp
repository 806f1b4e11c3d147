#include "shell/commands/command.h"

#include "document/view.h"
#include "qv/busy.h"
#include "qv/edition.h"
#include "shell/commands/command_testhooks.h"
#include "shell/users/user.h"

namespace {
CommandProbe g_probe = nullptr;

bool RowIsOfEdition(const Command &c, Edition edition) {
    return (c.editions & (edition == EditionCinema ? EditionBitCinema : EditionBitFull)) != 0;
}
}  // namespace

bool IsCommandOfEdition(int id, Edition edition) { return RowIsOfEdition(FindCommand(id), edition); }

Verdict JudgeRights(const Command &c, uint32_t userMask, Edition edition) {
    if (!RowIsOfEdition(c, edition))
        return Verdict::Ignore;
    if (c.bits != 0 && (userMask & c.bits) == 0)
        return c.refusal == Refusal::Silent ? Verdict::RefuseSilently : Verdict::Refuse;
    return Verdict::Run;
}

bool ShowsOnly(int id) {
    // The window list's entries (the platform's MDI ids) only bring a window forward.
    return FindCommand(id).showsOnly || (id >= kFirstWindowListId && id < kFrameSystemRows);
}

namespace {

// The row that judges the command in the moment: a view window's command carried where there
// is no view follows there the rule of every other id.
const Command &RuleOf(int id, const CommandContext &c) {
    const Command &row = FindCommand(id);
    return row.carrier == Carrier::View && !c.view && row.alsoWithoutView ? OtherCommandRule() : row;
}

}  // namespace

Verdict JudgeCommand(int id, const CommandContext &c) {
    const Command &row = RuleOf(id, c);
    // Quietly: a refusal's box would come up inside the operation or over the box.
    if (c.busy && !ShowsOnly(id))
        return Verdict::Ignore;
    Verdict v = JudgeRights(row, c.userMask, c.edition);
    if (v != Verdict::Run)
        return v;
    // A view window's command needs its view, whatever its test.
    if (row.carrier == Carrier::View && !c.view)
        return Verdict::Ignore;
    return !row.enabled || row.enabled(c, id) ? Verdict::Run : Verdict::Ignore;
}

bool IsCommandEnabled(int id, const CommandContext &c) { return JudgeCommand(id, c) == Verdict::Run; }

bool IsCommandChecked(int id, const CommandContext &c) {
    switch (id) {
    case CM_CONTROL_MODE: return c.mode == MODE_GESTURE;
    case CM_WIRE_MODE: return c.mode == MODE_WIRE;
    case CM_EDIT_MODE: return c.mode == MODE_EDIT;
    case CM_PAINT_MODE: return c.mode == MODE_PAINT;
    default: return false;
    }
}

bool MayRunCommand(int id, const CommandContext &c) {
    switch (JudgeCommand(id, c)) {
    case Verdict::Run:
        return !g_probe || g_probe(id);
    case Verdict::Refuse:
        ReportInsufficientPrivilege();
        return false;
    case Verdict::RefuseSilently:
    case Verdict::Ignore:
        return false;
    }
    return false;
}

bool RunCommand(int id, CommandContext &c) {
    const Command &row = RuleOf(id, c);
    if (!MayRunCommand(id, c) || !row.run)
        return false;
    row.run(c, id);
    return true;
}

void SetCommandProbe(CommandProbe probe) { g_probe = probe; }

bool IsTerminalCommandEnabled(int id) { return IsCommandEnabled(id, CurrentCommandContext()); }

bool MayRunTerminalCommand(int id) { return MayRunCommand(id, CurrentCommandContext()); }

uint32_t CurrentUserMask() { return GetCurrentUserMask(); }

Edition RunningEdition() { return GetEdition() == EditionCinema ? EditionCinema : EditionFull; }

CommandContext CurrentCommandContext() {
    CommandContext c;
    c.userMask = CurrentUserMask();
    c.edition = RunningEdition();
    c.mode = QvView::GetMode();
    c.busy = IsBusy();
    return c;
}

std::string RecentFileItemText(int id, const std::string &fileName) {
    return "&" + std::to_string(id - CM_RECENT_FILE1 + 1) + " " + fileName;
}
