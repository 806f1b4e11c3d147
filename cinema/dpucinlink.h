// The processor calls over a server link of the engine: each call goes through its stub, so
// the link-loss codes mark the link dead as every other server call does.
#pragma once
#include "cinema/cinlink.h"

class DpuLink;

class DpuStubCinemaLink : public CinemaLink {
public:
    // The link may be null: every call then answers 19.
    explicit DpuStubCinemaLink(DpuLink *link) : link_(link) {}
    int32_t Devctl(uint32_t device, uint32_t operation, uint32_t inLength, const void *in,
                   uint32_t outLength, void *out, uint32_t *returned) override;
    int32_t GetState(QvdpuInfoHead *head) override;
    int32_t GetStatus(QvdpuStatus *status) override;

private:
    DpuLink *link_;
};
