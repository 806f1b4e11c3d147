// What the foundation and the document model ask of the application shell: the current user's
// privileges, help by keyword and the console's message box. The shell installs its functions
// at start-up; asking for privileges or help before is a defect of the caller, and message
// boxes are the plain platform box (owned by the main window, titled with the product-line
// name).
#pragma once
#include <cstdint>

using UserPrivilegeTest = bool (*)(uint32_t bits);
using HelpHandler = void (*)(const char *keyword);
// Owner window (null: the shell chooses), text, title (null: the product-line name) and the
// platform's message-box flags; returns the id of the button pressed.
using MessageBoxHandler = int (*)(void *owner, const char *text, const char *title, unsigned flags);

void SetPrivilegeTest(UserPrivilegeTest test);
// True when the current user has any of the bits.
bool CurrentUserHasPrivilege(uint32_t bits);

void SetHelpHandler(HelpHandler handler);
void ShowHelpTopic(const char *keyword);

void SetMessageBoxHandler(MessageBoxHandler handler);
int ShowMessageBox(void *owner, const char *text, const char *title, unsigned flags);
// The box shown while no handler is installed: the platform box. Natively there is none, and a
// caller that reaches one without a test's handler is at fault.
int DefaultMessageBox(void *owner, const char *text, const char *title, unsigned flags);
