// A server implementation for the protocol tests: every result is a fixed function of the
// arguments, and the last call's arguments are kept as text, so a test can check both ways.
#pragma once
#include <string>

#include "qv/rpcdpu.h"

// Parameter id the engine does not know: the call's error word becomes 145.
constexpr uint32_t kUnknownParameter = 0xDEAD;

class EchoEngine : public QvdpuVirtual {
public:
    std::string last;  // "name arg arg ..." of the last call

    int32_t devctl(uint32_t device, uint32_t operation, uint32_t inLength, const void *in,
                   uint32_t outCapacity, void *out, uint32_t *returnedLength) override;
    int16_t prm_setvalue(uint32_t id, uint16_t value, char *valueText, QV_ERROR *err,
                         uint32_t ignoreAB, uint32_t *extra) override;
    int16_t prm_setstring(uint32_t id, char *text, QV_ERROR *err, uint32_t ignoreAB,
                          uint32_t *extra) override;
    int16_t prm_getvalue(uint32_t id, char *valueText, QV_ERROR *err) override;
    uint32_t pcg_create(uint32_t first, uint32_t *second, QV_ERROR *err) override;
    QV_ERROR pcg_destroy(uint32_t handle, QV_ERROR *err) override;
    uint32_t pcg_read(uint32_t handle, uint32_t mode, void *buffer, uint32_t *size,
                      QV_ERROR *err) override;
    uint32_t pcg_invalidate(uint32_t handle, QV_ERROR *err) override;
    QV_ERROR pcg_addparms(uint32_t handle, const uint32_t *ids, uint32_t *count, QV_ERROR *err) override;
    QV_ERROR pcg_parmsaddall(uint32_t handle, uint32_t second, uint32_t *count, QV_ERROR *err) override;
    QV_ERROR pcg_removeparms(uint32_t handle, const uint32_t *ids, uint32_t *count,
                             QV_ERROR *err) override;
    QV_ERROR cc_createAlg(uint32_t first, uint32_t id, const char *text, const void *records,
                          uint32_t count, QV_ERROR *err) override;
    QV_ERROR cc_destroyAlg(uint32_t first, uint32_t second, QV_ERROR *err) override;
    QV_ERROR cc_compile(uint32_t mode, const char *name, QV_ERROR *err) override;
    QV_ERROR cc_decompile(uint32_t arg, QV_ERROR *err) override;
    QV_ERROR cc_start(uint32_t arg, QV_ERROR *err) override;
    QV_ERROR info_get(uint32_t what, QvdpuInfoHead *info, QV_ERROR *err) override;
    QvdpuStatus info_getStatus(QV_ERROR *err) override;
    QV_ERROR dgs_runTest(uint32_t operation, uint32_t test, QV_ERROR *err) override;
    QV_ERROR pst_save(uint32_t arg, QV_ERROR *err) override;
    QV_ERROR pst_load(uint32_t arg, QV_ERROR *err) override;
    uint32_t tio_logon(QV_ERROR *err) override;
    QV_ERROR tio_logoff(uint32_t handle, QV_ERROR *err) override;
    uint32_t tio_write(uint32_t handle, const void *buffer, uint32_t length, QV_ERROR *err) override;
    uint32_t tio_read(uint32_t handle, void *buffer, uint32_t capacity, QV_ERROR *err) override;
    uint32_t tio_putchar(uint32_t handle, uint8_t c, QV_ERROR *err) override;
    uint32_t tio_putoutstr(const char *text, QV_ERROR *err) override;
};
