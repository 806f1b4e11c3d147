// Without windows there is no cancel box to show: a caller that reaches it without a test's
// answers is at fault.
#include "devlib/autodef.h"
#include "qv/precond.h"

AutoDefineUi &PlatformAutoDefineUi() {
    QvPreconditionFailed("the automatic definition's boxes (none natively)", __FILE__, __LINE__);
}
