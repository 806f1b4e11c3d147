#include <windows.h>

#include <cstring>
#include <unordered_map>

#include "document/measure_platform.h"
#include "ui/gfx/gdidc_win.h"

namespace {

// A font's description (what its platform font is made from) and the text, as one key.
void MakeKey(std::string &key, const std::string &line, const QvFont &font) {
    const size_t face = strnlen(font.face, sizeof font.face);
    const void *native = font.native;
    key.assign(font.face, face);
    key.push_back('\0');
    key.append(reinterpret_cast<const char *>(&native), sizeof native);
    key.append(reinterpret_cast<const char *>(&font.height), sizeof font.height);
    key.append(reinterpret_cast<const char *>(&font.weight), sizeof font.weight);
    key.push_back(font.italic ? 1 : 0);
    key.append(line);
}

// Views repeat a few labels many times over and the platform's measure is costly; the screen's
// metrics do not change while the program runs. Bounded: it starts again when full.
constexpr size_t kMaxMeasures = 8192;

}  // namespace

// One context for every measure, made once: a screen context fetched and released per text
// cost more than the measure itself, and a view shows thousands of texts as it opens.
QvSize MeasureScreenText(const std::string &line, const QvFont &font) {
    static HDC measure = CreateCompatibleDC(nullptr);
    static std::unordered_map<std::string, QvSize> measures;
    static std::string key;
    if (!measure)
        return {};
    MakeKey(key, line, font);
    auto found = measures.find(key);
    if (found != measures.end())
        return found->second;
    QvGdiDC dc(measure);
    const QvSize size = dc.MeasureText(line, font);
    if (measures.size() >= kMaxMeasures)
        measures.clear();
    measures.emplace(key, size);
    return size;
}
