/*
 * Fetches the text from the string resources of the module that GetAppInstance names.
 */
#include <windows.h>

#include "qv/appctx_win.h"
#include "qv/strtable.h"

int LoadTableString(int32_t id, char *buf, int size) {
    if (size <= 0 || id < 0 || id > 0xFFFF)
        return 0;
    buf[0] = '\0';
    return LoadStringA(GetAppInstance(), static_cast<UINT>(id), buf, size);
}
