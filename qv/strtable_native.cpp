/*
 * Finds a text by walking the built-in table from its start; the first entry with the code wins.
 */
#include <cstring>

#include "qv/qverror.h"
#include "qv/strtable.h"

int LoadTableString(int32_t id, char *buf, int size) {
    size_t n = 0;
    const ErrorTextEntry *t = ErrorTextTable(&n);
    for (size_t i = 0; i < n; ++i) {
        if (t[i].code != id)
            continue;
        size_t len = std::strlen(t[i].text);
        if (size <= 0)
            return 0;
        // One byte is kept for the terminator: size 4 takes three characters.
        if (len > static_cast<size_t>(size - 1))
            len = size - 1;
        std::memcpy(buf, t[i].text, len);
        buf[len] = '\0';
        return static_cast<int>(len);
    }
    return 0;
}
