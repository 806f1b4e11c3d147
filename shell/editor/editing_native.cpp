#include "shell/editor/viewtype.h"

// No windows to scroll.
void ScrollIntoView(QvView &, const QvRect &) {}
