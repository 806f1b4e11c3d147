#include "foundation/shellhooks.h"

namespace {
UserPrivilegeTest g_privilege = nullptr;
HelpHandler g_help = nullptr;
MessageBoxHandler g_box = nullptr;
CommandProbe g_probe = nullptr;
}  // namespace

void SetPrivilegeTest(UserPrivilegeTest test) { g_privilege = test; }
bool CurrentUserHasPrivilege(uint32_t bits) { return g_privilege ? g_privilege(bits) : true; }

void SetCommandProbe(CommandProbe probe) { g_probe = probe; }
bool CommandProceeds(int id) { return !g_probe || g_probe(id); }

void SetHelpHandler(HelpHandler handler) { g_help = handler; }
void ShowHelpTopic(const char *keyword) {
    if (g_help && keyword)
        g_help(keyword);
}

void SetMessageBoxHandler(MessageBoxHandler handler) { g_box = handler; }
int ShowMessageBox(void *owner, const char *text, const char *title, unsigned flags) {
    return g_box ? g_box(owner, text, title, flags) : DefaultMessageBox(owner, text, title, flags);
}
