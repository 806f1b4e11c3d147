// deps: foundation
// Arbitrary bytes read as a help file: the container, every topic's source, the contents and
// the keyword index, then searches over what was read.
#include <cstddef>
#include <cstdint>
#include <string>

#include "foundation/helpfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    HelpFile file;
    std::string error;
    if (!ParseHelpFile(data, size, &file, &error))
        return 0;
    for (const HelpTopic &t : file.topics) {
        file.ResolveKeyword(t.title);
        file.FindPartialKey(t.title.substr(0, t.title.size() / 2));
        HelpTopic again;
        ParseHelpTopic(t.id, FormatHelpTopic(t), &again, &error);
    }
    for (int c : file.contents)
        if (c < 0 || c >= static_cast<int>(file.topics.size()))
            __builtin_trap();
    return 0;
}
