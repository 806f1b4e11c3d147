#include "foundation/shellhooks.h"

int DefaultMessageBox(void *, const char *, const char *, unsigned) { return 1; }
