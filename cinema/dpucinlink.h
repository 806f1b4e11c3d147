// The processor calls over a server link of the engine: each call goes through the link's call
// stub, which runs it in the call guard and marks the link dead on a lost-link code.
#pragma once
#include "cinema/cinlink.h"

class DpuLink;

class DpuCinemaLink : public CinemaLink {
public:
    // A null link answers every call with 19, as the stubs do.
    explicit DpuCinemaLink(DpuLink *link) : link_(link) {}
    int32_t Devctl(uint32_t device, uint32_t operation, uint32_t inLength, const void *in,
                   uint32_t outLength, void *out, uint32_t *returned) override;
    int32_t GetState(QvdpuInfoHead *head) override;
    int32_t GetStatus(QvdpuStatus *status) override;

private:
    DpuLink *link_;
};

// The primary server link as the processor calls use it, looked up at each call (the link
// comes and goes with the server links).
CinemaLink *GetPrimaryCinemaLink();
