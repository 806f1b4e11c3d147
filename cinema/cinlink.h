// What the processor calls need of a server link: the device-control call and the two
// status calls, each answering 0 or an error code and never throwing. The server links of
// the engine answer through their call stubs; ClientCinemaLink answers through a bare client.
#pragma once
#include <cstdint>

#include "qv/qvdpuinfo.h"

class QvdpuVirtual;

class CinemaLink {
public:
    virtual ~CinemaLink();
    // `returned` may be null; on success it holds the bytes the server sent.
    virtual int32_t Devctl(uint32_t device, uint32_t operation, uint32_t inLength, const void *in,
                           uint32_t outLength, void *out, uint32_t *returned) = 0;
    // info_get with what 0; only the head travels.
    virtual int32_t GetState(QvdpuInfoHead *head) = 0;
    // info_getStatus: the three status bytes, left unchanged on failure.
    virtual int32_t GetStatus(QvdpuStatus *status) = 0;
};

// Over a client of the server calls, which the link does not own.
class ClientCinemaLink : public CinemaLink {
public:
    explicit ClientCinemaLink(QvdpuVirtual *client) : client_(client) {}
    int32_t Devctl(uint32_t device, uint32_t operation, uint32_t inLength, const void *in,
                   uint32_t outLength, void *out, uint32_t *returned) override;
    int32_t GetState(QvdpuInfoHead *head) override;
    int32_t GetStatus(QvdpuStatus *status) override;

private:
    QvdpuVirtual *client_;
};
