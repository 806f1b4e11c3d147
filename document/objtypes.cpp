#include "document/objtypes.h"

#include "document/objctrl.h"
#include "document/objinode.h"
#include "document/objnode.h"
#include "document/objprety.h"
#include "document/objwire.h"
#include "document/objxnode.h"

void RegisterObjectTypes() {
    QvWireObject::InitClass();
    QvNodeObject::InitClass();
    QvExternalNodeObject::InitClass();
    QvInternalNodeObject::InitClass();
    QvInertObject::InitClass();
    QvControlObject::InitClass();
}

void UnregisterObjectTypes() {
    QvWireObject::TermClass();
    QvNodeObject::TermClass();
    QvExternalNodeObject::TermClass();
    QvInternalNodeObject::TermClass();
    QvInertObject::TermClass();
    QvControlObject::TermClass();
}
