// Without windows there are no keys held and no cursors.
#include "shell/editor/editorshell.h"

bool EditorShell::IsShiftDown() { return false; }
bool EditorShell::IsControlDown() { return false; }
QvCursorHandle EditorShell::LoadModeCursor(const char *) { return nullptr; }
void EditorShell::FreeModeCursor(QvCursorHandle) {}
QvCursorHandle EditorShell::GetArrowCursor() { return nullptr; }
void EditorShell::SetViewCursor(QvCursorHandle) {}
bool PointerInView(QvView &, QvPoint *) { return false; }
