/*
 * Holds one host pointer, not owned here; ParentHost requires it to be set, HasParentHost merely
 * tests it.
 */
#include "document/parenthost.h"

#include "qv/precond.h"

namespace {
QvParentHost *g_host = nullptr;
}

QvParentHost::~QvParentHost() = default;

void SetParentHost(QvParentHost *host) { g_host = host; }

QvParentHost &ParentHost() {
    QV_REQUIRE(g_host != nullptr, "host != NULL");
    return *g_host;
}

bool HasParentHost() { return g_host != nullptr; }
