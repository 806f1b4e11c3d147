#include "qv/precond.h"
#include "shell/editor/viewedit.h"
#include "shell/editor/viewtype.h"

// No windows to scroll; the native typing tests type past the view's edge, so it stays silent.
void ScrollIntoView(QvView &, const QvRect &) {}

bool RunPropertyPage(QvView &, const std::string &, const std::vector<QvObject *> &) {
    QvPreconditionFailed("a property dialog, which only the Windows build has (SetPropertyPageForTest)", __FILE__,
                         __LINE__);
}
