/*
 * Carries the processor calls over the engine's call stubs. The shared object behind
 * GetPrimaryCinemaLink stores no link: each call asks GetDpuLinks for the current primary and
 * wraps it in a temporary DpuCinemaLink. A caller can therefore keep the pointer while the links
 * change.
 */
#include "cinema/dpucinlink.h"

#include "engine/dpulink.h"
#include "engine/dpustub.h"

int32_t DpuCinemaLink::Devctl(uint32_t device, uint32_t operation, uint32_t inLength, const void *in,
                              uint32_t outLength, void *out, uint32_t *returned) {
    return DpuStub_devctl(link_, device, operation, inLength, in, outLength, out, returned);
}

int32_t DpuCinemaLink::GetState(QvdpuInfoHead *head) {
    QvdpuInfo info(0);  // the head alone
    int32_t code = DpuStub_info_get(link_, 0, &info);
    // The stub fills a whole QvdpuInfo, so the head's fields are copied across; on an error code
    // the caller's head stays as it was.
    if (code == 0) {
        head->status = info.status;
        head->error = info.error;
        head->errorId = info.errorId;
        head->count = info.count;
        head->more = info.more;
    }
    return code;
}

int32_t DpuCinemaLink::GetStatus(QvdpuStatus *status) { return DpuStub_info_getStatus(link_, status); }

namespace {

class PrimaryLink : public CinemaLink {
public:
    int32_t Devctl(uint32_t device, uint32_t operation, uint32_t inLength, const void *in,
                   uint32_t outLength, void *out, uint32_t *returned) override {
        return DpuCinemaLink(Primary()).Devctl(device, operation, inLength, in, outLength, out, returned);
    }
    int32_t GetState(QvdpuInfoHead *head) override { return DpuCinemaLink(Primary()).GetState(head); }
    int32_t GetStatus(QvdpuStatus *status) override { return DpuCinemaLink(Primary()).GetStatus(status); }

private:
    static DpuLink *Primary() {
        // Starts as null, so with no primary link the stubs answer with their error code.
        DpuLink *primary = nullptr, *secondary = nullptr;
        GetDpuLinks(&primary, &secondary);
        return primary;
    }
};

}  // namespace

CinemaLink *GetPrimaryCinemaLink() {
    // Static storage: callers may keep the pointer but must not delete it.
    static PrimaryLink link;
    return &link;
}
