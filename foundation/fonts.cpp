/*
 * Keeps a fixed table of fonts, each slot pairing a description with its platform object and
 * measurements. InitFonts empties the table, tries to add the font file and then fills the slots
 * through DefineFont, which replaces whatever a slot held. The getters clamp their index, so they
 * take any int, and before InitFonts they return empty slots.
 */
#include "foundation/fonts.h"

#include <cctype>
#include <cstring>

#include "foundation/fndsettings.h"
#include "foundation/fonts_platform.h"
#include "qv/precond.h"
#include "foundation/settings.h"

namespace {

struct FontSlot {
    // The caller's pointer is kept, not a copy, so the text must outlive the slot; InitFonts
    // passes literals.
    const char *name = nullptr;
    QvFont font;
    QvTextMetrics metrics;
};

FontSlot g_fonts[kFontCount];
bool g_fontFileAdded = false;
QvColor g_highlight = 0x020000FF;

bool SameNoCase(const char *a, const char *b) {
    for (; *a && *b; ++a, ++b)
        if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b)))
            return false;
    // True only when both texts end together: "Arial" against "Arial - Tiny" stops at a terminator
    // and a blank.
    return *a == *b;
}

void ClearTable() {
    for (FontSlot &slot : g_fonts) {
        if (slot.font.native)
            DeletePlatformFont(slot.font.native);
        slot = FontSlot{};
    }
}

}  // namespace

int FontLimit(int index) {
    // The narrowing comes first: 65537 becomes 1, and 40000 becomes -25536 and so 0.
    int v = static_cast<int16_t>(index);
    return v < 0 ? 0 : v >= kFontCount ? kFontCount - 1 : v;
}

void DefineFont(int index, const char *name, int height, int weight, const char *faceName) {
    // Unlike the getters, this wants an index that is already in range.
    QV_REQUIRE(index == FontLimit(index), "font == FontLimit( font )");
    QV_REQUIRE(name != nullptr, "name != NULL");
    QV_REQUIRE(faceName != nullptr, "facename != NULL");
    FontSlot &slot = g_fonts[index];
    if (slot.font.native)
        DeletePlatformFont(slot.font.native);
    slot.name = name;
    slot.font = QvFont::Make(faceName, height, weight);
    // Zeroed first, because a platform that cannot make or measure the font leaves the metrics as
    // they are.
    slot.metrics = QvTextMetrics{};
    slot.font.native = CreatePlatformFont(slot.font, &slot.metrics);
}

void InitFonts() {
    ClearTable();
    // Once: a second add would hold the file past the one removal at release.
    if (!g_fontFileAdded)
        g_fontFileAdded = AddFontFile();
    if (g_fontFileAdded)
        DefineFont(2, "Fixed - Tiny", -7, 190, "Tessel");
    else
        DefineFont(2, "Arial - Tiny", 12, 400, "Arial");
    DefineFont(0, "Arial - Small", 12, 400, "Arial");
    DefineFont(1, "Arial - Medium", 16, 400, "Arial");
    DefineFont(3, "Arial - Large", 20, 400, "Arial");
    DefineFont(4, "Arial - Very Large", 40, 400, "Arial");
    g_highlight = Read(kHighlitColor);
}

void ReleaseFonts() {
    // The fonts go before the file that one of them may come from.
    ClearTable();
    RemoveFontFile();
    g_fontFileAdded = false;
}

void *GetFontHandle(int index) { return g_fonts[FontLimit(index)].font.native; }
const char *GetFontName(int index) { return g_fonts[FontLimit(index)].name; }
const QvFont &GetFontLogFont(int index) { return g_fonts[FontLimit(index)].font; }
const QvTextMetrics &GetFontMetrics(int index) { return g_fonts[FontLimit(index)].metrics; }

int FindFontByName(const char *name) {
    if (!name)
        return 0;
    for (int i = 0; i < kFontCount; ++i)
        if (g_fonts[i].name && SameNoCase(g_fonts[i].name, name))
            return i;
    return 0;
}

void ForEachFont(void (*callback)(const char *name, void *arg), void *arg) {
    if (!callback)
        return;
    // A slot not yet defined passes a null name to the callback.
    for (const FontSlot &slot : g_fonts)
        callback(slot.name, arg);
}

QvColor GetHighlightColor() { return g_highlight; }
bool IsFontFileAdded() { return g_fontFileAdded; }
