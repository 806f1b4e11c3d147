#include "foundation/shellhooks.h"

#include "qv/facts.h"

int DefaultMessageBox(void *, const char *, const char *, unsigned) { return kIdOk; }
