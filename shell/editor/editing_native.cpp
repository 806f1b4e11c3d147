#include "shell/editor/viewtype.h"

// No windows to scroll; the native typing tests type past the view's edge, so it stays silent.
void ScrollIntoView(QvView &, const QvRect &) {}
