// What the editing commands and modes show while they work: texts in status pane 1 (never
// highlighted) and the hourglass over a step.
#pragma once
#include "document/config.h"
#include "foundation/statusbar.h"

inline void ShowEditStatus(const char *text) { SetStatusText(kProgressPane, text, 0); }
// What a command did ("Cut"), shown for a moment; an empty outcome clears the pane at once.
inline void ShowEditOutcome(const char *text) {
    if (*text)
        SetStatusNotice(kProgressPane, text);
    else
        ShowEditStatus(text);
}

// The hourglass for a scope; the cursor before it comes back at the end.
class EditWaitCursor {
public:
    EditWaitCursor() : shell_(GetConfigShell()) {
        if (shell_)
            shell_->WaitCursor();
    }
    ~EditWaitCursor() {
        if (shell_)
            shell_->RestoreCursor();
    }
    EditWaitCursor(const EditWaitCursor &) = delete;
    EditWaitCursor &operator=(const EditWaitCursor &) = delete;

private:
    QvConfigShell *shell_;
};
