/*
 * Turns a message box request without a handler into a precondition failure.
 */
#include "foundation/shellhooks.h"
#include "qv/precond.h"

int DefaultMessageBox(void *, const char *, const char *, unsigned) {
    QvPreconditionFailed("a message box handler (none natively)", __FILE__, __LINE__);
}
