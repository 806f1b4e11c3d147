/*
 * Turns calls on a bare server client into plain return codes. A null client is answered before
 * anything is sent, and whatever the client throws is caught and mapped to a code.
 */
#include "cinema/cinlink.h"

#include "qv/rpcdpu.h"

CinemaLink::~CinemaLink() = default;

int32_t ClientCinemaLink::Devctl(uint32_t device, uint32_t operation, uint32_t inLength,
                                 const void *in, uint32_t outLength, void *out, uint32_t *returned) {
    if (!client_)
        return QVE_INTERFACE_DISABLED;
    try {
        return client_->devctl(device, operation, inLength, in, outLength, out, returned);
    } catch (const Qverror &e) {
        // A caught error with code 0 would read as success to the caller, so it becomes
        // QVE_NOT_RESPONDING.
        return e.code ? e.code : QVE_NOT_RESPONDING;
    } catch (...) {
        return QVE_UNKNOWN_EXCEPTION;
    }
}

int32_t ClientCinemaLink::GetState(QvdpuInfoHead *head) {
    if (!client_)
        return QVE_INTERFACE_DISABLED;
    QV_ERROR err = 0;
    try {
        client_->info_get(0, head, &err);
    } catch (const Qverror &e) {
        return e.code ? e.code : QVE_NOT_RESPONDING;
    } catch (...) {
        return QVE_UNKNOWN_EXCEPTION;
    }
    return static_cast<int32_t>(err);
}

int32_t ClientCinemaLink::GetStatus(QvdpuStatus *status) {
    if (!client_)
        return QVE_INTERFACE_DISABLED;
    QV_ERROR err = 0;
    QvdpuStatus s;
    try {
        s = client_->info_getStatus(&err);
    } catch (const Qverror &e) {
        return e.code ? e.code : QVE_NOT_RESPONDING;
    } catch (...) {
        return QVE_UNKNOWN_EXCEPTION;
    }
    // The answer arrives in a local first, so neither a throw nor an error code disturbs the
    // caller's status.
    if (err == 0)
        *status = s;
    return static_cast<int32_t>(err);
}
