#include "foundation/shellhooks.h"

namespace {
UserPrivilegeTest g_privilege = nullptr;
HelpHandler g_help = nullptr;
}  // namespace

void SetPrivilegeTest(UserPrivilegeTest test) { g_privilege = test; }
bool CurrentUserHasPrivilege(uint32_t bits) { return g_privilege ? g_privilege(bits) : true; }

void SetHelpHandler(HelpHandler handler) { g_help = handler; }
void ShowHelpTopic(const char *keyword) {
    if (g_help && keyword)
        g_help(keyword);
}
