/*
 * Binds the shared-memory link to object lifetime: constructors lock a client port or register a
 * server window, destructors undo that.
 */
#include <windows.h>

#include "qv/rif.h"
#include "qv/rpcdpu.h"

QvdpuRIFCS::QvdpuRIFCS(uint8_t side, uint32_t portIndex)
    : QvdpuRIFCB(new RPClinkShMem(side, portIndex)) {
    GetRpcShMem().LockClientPort(portIndex);
}

QvdpuRIFCS::~QvdpuRIFCS() { GetRpcShMem().UnlockClientPort(); }

QvdpuRIFSS::QvdpuRIFSS(QvdpuVirtual *implementation, void *window, QV_ERROR *err, uint8_t s)
    : QvdpuRIFSB(implementation, new RPClinkShMem(s, 0)), side(s) {
    // Whatever `err` receives, the object is made and its destructor unregisters.
    GetRpcShMem().RegisterServer(side, static_cast<uint32_t>(HandleToLong(window)), err);
}

QvdpuRIFSS::~QvdpuRIFSS() { GetRpcShMem().UnregisterServer(side, 0, nullptr); }
