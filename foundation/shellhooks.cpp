/*
 * Keeps one function pointer per shell service and forwards each call to it. A missing privilege
 * test or help handler fails the precondition, while a missing message box handler falls back to
 * DefaultMessageBox.
 */
#include "foundation/shellhooks.h"

#include "qv/precond.h"

namespace {
UserPrivilegeTest g_privilege = nullptr;
HelpHandler g_help = nullptr;
MessageBoxHandler g_box = nullptr;
}  // namespace

void SetPrivilegeTest(UserPrivilegeTest test) { g_privilege = test; }
bool CurrentUserHasPrivilege(uint32_t bits) {
    QV_REQUIRE(g_privilege != nullptr, "the shell's privilege test (SetPrivilegeTest)");
    return g_privilege(bits);
}

void SetHelpHandler(HelpHandler handler) { g_help = handler; }
void ShowHelpTopic(const char *keyword) {
    // Tested before the keyword, so even a null keyword needs a handler installed.
    QV_REQUIRE(g_help != nullptr, "the shell's help (SetHelpHandler)");
    if (keyword)
        g_help(keyword);
}

void SetMessageBoxHandler(MessageBoxHandler handler) { g_box = handler; }
int ShowMessageBox(void *owner, const char *text, const char *title, unsigned flags) {
    return g_box ? g_box(owner, text, title, flags) : DefaultMessageBox(owner, text, title, flags);
}
