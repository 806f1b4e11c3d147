/*
 * Sets up and tears down the document's object classes in one place. Each InitClass makes its
 * class known, as QvProgramObject does by registering its id, creator and name, so this has to run
 * before objects are created by class id.
 */
#include "document/objtypes.h"

#include "document/objalg.h"
#include "document/objctrl.h"
#include "document/objinode.h"
#include "document/objnode.h"
#include "document/objparnt.h"
#include "document/objprety.h"
#include "document/objprog.h"
#include "document/objvprnt.h"
#include "document/objwire.h"
#include "document/objxnode.h"

void RegisterObjectTypes() {
    QvWireObject::InitClass();
    QvNodeObject::InitClass();
    QvExternalNodeObject::InitClass();
    QvInternalNodeObject::InitClass();
    // Registers three creators in one call, under ids 10, 11 and 12.
    QvInertObject::InitClass();
    QvControlObject::InitClass();
    QvParentObject::InitClass();
    QvAlgorithmObject::InitClass();
    QvHierarchialParentObject::InitClass();
    QvVirtualSetParentObject::InitClass();
    QvProgramObject::InitClass();
}

// Mirrors the list above in the same order; a class added to one belongs in both.
void UnregisterObjectTypes() {
    QvWireObject::TermClass();
    QvNodeObject::TermClass();
    QvExternalNodeObject::TermClass();
    QvInternalNodeObject::TermClass();
    QvInertObject::TermClass();
    QvControlObject::TermClass();
    QvParentObject::TermClass();
    QvAlgorithmObject::TermClass();
    QvHierarchialParentObject::TermClass();
    QvVirtualSetParentObject::TermClass();
    QvProgramObject::TermClass();
}
