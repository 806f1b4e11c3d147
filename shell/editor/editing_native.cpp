#include "shell/editor/editing.h"

// No windows to scroll and no dialogs to run.
void InstallEditingPlatform() {}
