// What the foundation asks of the application shell: the current user's privileges and
// help by keyword. The shell installs its functions at start-up; until then every
// privilege is granted and help does nothing.
#pragma once
#include <cstdint>

using UserPrivilegeTest = bool (*)(uint32_t bits);
using HelpHandler = void (*)(const char *keyword);

void SetPrivilegeTest(UserPrivilegeTest test);
// True when the current user has any of the bits.
bool CurrentUserHasPrivilege(uint32_t bits);

void SetHelpHandler(HelpHandler handler);
void ShowHelpTopic(const char *keyword);
