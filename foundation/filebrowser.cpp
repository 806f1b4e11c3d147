/*
 * Builds the file dialog's filter string, picks the directory to remember and words the dialog's
 * errors, all by plain string work.
 */
#include "foundation/filebrowser.h"

std::string MakeFileFilter(const char *text) {
    std::string f = text ? text : "";
    // The added comma becomes the last entry's zero, and the zero appended after the loop ends the
    // list: "A,*.a" gives A\0*.a\0\0. Null or empty text gives just two zeros.
    f += ',';
    for (char &c : f)
        if (c == ',')
            c = '\0';
    f += '\0';
    return f;
}

std::string DirectoryToRemember(const std::string &path) {
    size_t slash = path.find_last_of("\\/");
    // A bare name such as "a.qvw" has neither separator nor drive and gives an empty string.
    if (slash == std::string::npos) {
        // "C:a.qvw": only the drive.
        return path.size() >= 2 && path[1] == ':' ? path.substr(0, 2) + "\\" : std::string();
    }
    std::string dir = path.substr(0, slash);
    if (dir.size() == 2 && dir[1] == ':')
        return dir + "\\";
    return dir;
}

const char *BrowseErrorWord(uint32_t code) {
    switch (code) {
    case 1: return "bad structure size";
    case 2: return "initialization";
    case 3: return "missing template";
    case 4: return "missing instance handle";
    case 5: return "load string";
    case 6: return "resource not found";
    case 7: return "load resource";
    case 8: return "lock resource";
    case 9: return "memory allocation";
    case 10: return "memory lock";
    case 11: return "missing hook function";
    case 0x3001: return "subclass";
    case 0x3002: return "invalid file name";
    case 0x3003: return "buffer too small";
    default: return "unrecognized";
    }
}

std::string BrowseErrorText(uint32_t code) {
    return std::string("The file browser call failed and reported a ") + BrowseErrorWord(code) + " error.";
}
