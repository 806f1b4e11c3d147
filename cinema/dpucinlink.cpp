#include "cinema/dpucinlink.h"

#include "engine/dpustub.h"

int32_t DpuStubCinemaLink::Devctl(uint32_t device, uint32_t operation, uint32_t inLength,
                                  const void *in, uint32_t outLength, void *out, uint32_t *returned) {
    return DpuStub_devctl(link_, device, operation, inLength, in, outLength, out, returned);
}

int32_t DpuStubCinemaLink::GetState(QvdpuInfoHead *head) {
    QvdpuInfo info(0);  // the head alone
    int32_t code = DpuStub_info_get(link_, 0, &info);
    if (code == 0) {
        head->status = info.status;
        head->error = info.error;
        head->errorId = info.errorId;
        head->count = info.count;
        head->more = info.more;
    }
    return code;
}

int32_t DpuStubCinemaLink::GetStatus(QvdpuStatus *status) { return DpuStub_info_getStatus(link_, status); }
