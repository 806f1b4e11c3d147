#include "document/objtypes.h"

#include "document/objinode.h"
#include "document/objnode.h"
#include "document/objxnode.h"

void RegisterObjectTypes() {
    QvNodeObject::InitClass();
    QvExternalNodeObject::InitClass();
    QvInternalNodeObject::InitClass();
}

void UnregisterObjectTypes() {
    QvNodeObject::TermClass();
    QvExternalNodeObject::TermClass();
    QvInternalNodeObject::TermClass();
}
