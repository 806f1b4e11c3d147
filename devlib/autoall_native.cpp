// Without windows there is no one to ask: a caller that reaches the question without a test's
// answer is at fault.
#include "devlib/autoall.h"
#include "qv/precond.h"

bool AskSourceDirectory(std::string *) {
    QvPreconditionFailed("the source directory question (none natively)", __FILE__, __LINE__);
}
