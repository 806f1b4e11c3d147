/*
 * Puts shared-memory marshalling on an RPClinkShMem and hands out that link's memory, failing with
 * QVE_INTERNAL otherwise.
 */
#include "qv/rif.h"
#include "qv/rpc.h"

RIFShMem::RIFShMem(uint8_t side, uint32_t portIndex) : RIFShMem(new RPClinkShMem(side, portIndex)) {}

QvRpcShMem &RIFShMem::GetRpcShMem() {
    auto *shm = dynamic_cast<RPClinkShMem *>(link);
    if (!shm)
        QV_THROW(Qverror(QVE_INTERNAL));
    return shm->GetRpcShMem();
}
