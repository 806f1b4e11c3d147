/*
 * Decides the edition from the running program's name and caches it in g_edition, where
 * EditionUnknown also means not decided yet. The product-line name follows from the edition.
 */
#include "qv/edition.h"

#include <cctype>

#include "qv/appctx.h"
#include "qv/edition_testhooks.h"

namespace {

Edition g_edition = EditionUnknown;

// Only the characters of s are lowered, so prefix must be given in lower case. An s shorter than
// the prefix does not match.
bool StartsWithNoCase(const std::string &s, const char *prefix) {
    size_t i = 0;
    for (; prefix[i]; ++i) {
        if (i >= s.size() || std::tolower(static_cast<unsigned char>(s[i])) != prefix[i])
            return false;
    }
    return true;
}

}  // namespace

Edition EditionFromProgramName(const std::string &path) {
    // Either slash or a drive colon ends the folder part: "C:\bin\RT450.EXE" gives "RT450" once
    // the last dot and what follows are cut.
    size_t slash = path.find_last_of("\\/:");
    std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    size_t dot = base.rfind('.');
    if (dot != std::string::npos)
        base.resize(dot);
    if (StartsWithNoCase(base, "orvel"))
        return EditionFull;
    if (StartsWithNoCase(base, "rt450"))
        return EditionCinema;
    return EditionUnknown;
}

Edition GetEdition() {
    if (g_edition == EditionUnknown)
        g_edition = EditionFromProgramName(GetProgramFileName());
    return g_edition;
}

void ResetEditionForTest(Edition edition) { g_edition = edition; }

const char *GetProductLineName() { return GetEdition() != EditionFull ? "Solvantic" : "Halcyra"; }

std::string GetProductLineString() { return GetProductLineName(); }
