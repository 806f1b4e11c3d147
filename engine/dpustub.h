// One stub for each server call the console makes. A stub takes the link first, runs the call
// inside the call guard and returns 0 or an error code: 19 at once for a null or dead link,
// otherwise the server's code. It never lets a Qverror escape; codes 16, 19 and 34 mark the
// link dead on the way out. Results come back through out-parameters or a callback.
#pragma once
#include <cstdint>
#include <string>

#include "qv/qvdpuinfo.h"

class DpuLink;

// A value as the engine reports it: its id, the 16-bit value and the value's text.
using DpuValueCallback = void (*)(uint32_t id, int16_t value, const char *text, void *arg);

// Start-up and termination hooks of the link layer; the start-up reads the links' settings.
void DpuStubStartup();
void DpuStubOpenLinks();
void DpuStubCloseLinks();
// [Orvel] SetValueIgnoreAB, read by DpuStubStartup and passed with every value write.
bool GetSetValueIgnoreAB();

int32_t DpuStub_prm_setvalue(DpuLink *link, uint32_t id, int16_t value, DpuValueCallback callback,
                             void *arg);
// At most 31 characters of the text are sent; a null text is a defect of the caller.
int32_t DpuStub_prm_setstring(DpuLink *link, uint32_t id, const char *text,
                              DpuValueCallback callback, void *arg);
int32_t DpuStub_prm_getvalue(DpuLink *link, uint32_t id, int16_t *value, std::string *text);
int32_t DpuStub_pcg_create(DpuLink *link, uint32_t *handle, uint32_t kind);
// One callback per change record; *nearlyFull says whether the group may hold more.
// Without a callback the changes are read and dropped.
int32_t DpuStub_pcg_read(DpuLink *link, uint32_t handle, DpuValueCallback callback, void *arg,
                         int *nearlyFull);
int32_t DpuStub_pcg_invalidate(DpuLink *link, uint32_t handle);
int32_t DpuStub_pcg_addparms(DpuLink *link, uint32_t handle, const uint32_t *ids, uint32_t count);
int32_t DpuStub_pcg_removeparms(DpuLink *link, uint32_t handle, const uint32_t *ids,
                                uint32_t count);
int32_t DpuStub_pcg_destroy(DpuLink *link, uint32_t handle);
int32_t DpuStub_cc_createAlg(DpuLink *link, uint32_t first, uint32_t id, const char *text,
                             const void *records, uint32_t count);
int32_t DpuStub_cc_compile(DpuLink *link, uint32_t mode, const char *name);
int32_t DpuStub_cc_decompile(DpuLink *link, uint32_t arg);
int32_t DpuStub_cc_start(DpuLink *link, uint32_t arg);
int32_t DpuStub_info_get(DpuLink *link, uint32_t what, QvdpuInfo *info);
int32_t DpuStub_info_getStatus(DpuLink *link, QvdpuStatus *status);
int32_t DpuStub_dgs_runTest(DpuLink *link, uint32_t operation, uint32_t test);
// The device's own result is returned as it came and never marks the link dead.
int32_t DpuStub_devctl(DpuLink *link, uint32_t device, uint32_t operation, uint32_t inLength,
                       const void *in, uint32_t outCapacity, void *out, uint32_t *returnedLength);
int32_t DpuStub_tio_putchar(DpuLink *link, uint8_t c);
// *length holds the buffer's capacity (at least 1) on entry and the characters read on return;
// the text is always terminated.
int32_t DpuStub_tio_read(DpuLink *link, char *buffer, uint32_t *length);
int32_t DpuStub_tio_putoutstr(DpuLink *link, const char *text);

// Wrappers with fixed arguments.
int32_t DpuStub_info_get_Lock(DpuLink *link, int *locked);
int32_t DpuStub_info_get_Unlock(DpuLink *link, int *flag);
int32_t DpuUnlockEngine(DpuLink *link);
// *same: the engine holds a configuration whose file name (no directory, no extension) is the
// given path's, any case.
int32_t DpuStub_info_get_ConfigName(DpuLink *link, int *same, const std::string &path);
int32_t DpuStub_info_getStatus_Locked(DpuLink *link, int *locked);
int DpuIsEngineLocked(DpuLink *link);
int32_t DpuStub_info_getStatus_Configured(DpuLink *link, int *configured);
int DpuIsEngineConfigured(DpuLink *link);
int32_t DpuStub_info_getStatus_HardwareFailed(DpuLink *link, int *failed);
int32_t DpuStub_devctl_LoadPreset(DpuLink *link, uint32_t preset, int flag);
int32_t DpuStub_devctl_SavePreset(DpuLink *link, uint32_t preset, int flag);
int32_t DpuStub_devctl_RecreatePresets(DpuLink *link);
int32_t DpuBeginTests(DpuLink *link);
int32_t DpuRunTest(DpuLink *link, uint32_t test);
int32_t DpuStopTest(DpuLink *link);
int32_t DpuEndTests(DpuLink *link);

// The file name of a path without its directory and extension.
std::string ConfigBaseName(const std::string &path);
