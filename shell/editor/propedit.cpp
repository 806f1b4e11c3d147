/*
 * Carries property values between a dialog page and the objects being edited. Setup fills the
 * lists, then lets a single object write its values, or marks the fields as mixed when there are
 * several. Ok lets each object read the page back through the getters, which fall back on the
 * object's own value where a field is missing or mixed. Reads during Ok go through a cache, so a
 * value needed by many objects is asked of the page once.
 */
#include "shell/editor/propedit.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "document/qvobject.h"
#include "document/style.h"
#include "document/view.h"
#include "foundation/bitmap.h"
#include "foundation/blocklook.h"
#include "foundation/fonts.h"
#include "foundation/palette.h"
#include "resources/propedit_ids.h"

const char *const kMixedMarker = "~";

// Only the first character counts, so "~abc" is mixed too.
bool IsMixedText(const std::string &text) { return !text.empty() && text[0] == '~'; }

// Base 0 lets the prefix choose the number system: "0x10" is 16 and "010" is 8. Reading stops at
// the first character that does not fit, so "12 px" gives 12. At most 31 characters are looked at,
// and on failure the value is left untouched.
bool ScanInt(const std::string &text, int32_t *value) {
    std::string t = text.substr(0, 31);
    const char *p = t.c_str();
    char *end = nullptr;
    errno = 0;
    long long n = std::strtoll(p, &end, 0);
    // No digits, overflow of the wide type, and a number too big for 32 bits all count as failure.
    // The range has to be checked before the cast, which would otherwise cut the number down
    // silently.
    if (end == p || errno == ERANGE || n < INT32_MIN || n > INT32_MAX)
        return false;
    *value = static_cast<int32_t>(n);
    return true;
}

bool ScanHex(const std::string &text, uint32_t *value) {
    std::string t = text.substr(0, 31);
    size_t i = t.find_first_not_of(" \t");
    // strtoull accepts a minus sign and wraps the result round to a huge number, so signs are
    // turned away first.
    if (i == std::string::npos || t[i] == '-' || t[i] == '+')
        return false;
    const char *p = t.c_str() + i;
    char *end = nullptr;
    errno = 0;
    unsigned long long n = std::strtoull(p, &end, 16);
    if (end == p || errno == ERANGE || n > 0xFFFFFFFFull)
        return false;
    *value = static_cast<uint32_t>(n);
    return true;
}

// Upper case without a prefix, so 255 becomes "FF", which ScanHex reads back as 255.
std::string FormatHex(uint32_t value) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%lX", static_cast<unsigned long>(value));
    return buf;
}

// For one object the box just toggles, and a state of 2 goes to 1. For several it runs 0, 1, 2, 0,
// so the user can get back to the mixed state that leaves each object as it is.
int NextCheckState(int state, bool several) {
    if (!several)
        return state == 1 ? 0 : 1;
    return state == 0 ? 1 : state == 1 ? 2 : 0;
}

namespace {

// Compares the first n characters only; a string shorter than n never matches. The unsigned char
// casts are needed because tolower is undefined for negative char values.
bool EqualNoCase(const std::string &a, const std::string &b, size_t n) {
    if (a.size() < n || b.size() < n)
        return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

}  // namespace

// Searches circularly from start, ignoring case, first for a whole name and then for an item
// beginning with the text. With items "Arial Narrow" and "Arial", looking for "arial" from 0 gives
// 1, while "arial n" gives 0. A start out of range counts as 0, and -1 means no match.
int FindListItem(const std::vector<std::string> &items, const std::string &text, int start) {
    const int n = static_cast<int>(items.size());
    if (n == 0)
        return -1;
    if (start < 0 || start >= n)
        start = 0;
    // A whole name wins over a name that merely begins with it ("Arial" before "Arial Narrow").
    for (int k = 0; k < n; ++k) {
        int i = (start + k) % n;
        if (items[i].size() == text.size() && EqualNoCase(items[i], text, text.size()))
            return i;
    }
    for (int k = 0; k < n; ++k) {
        int i = (start + k) % n;
        if (EqualNoCase(items[i], text, text.size()))
            return i;
    }
    return -1;
}

PageControls::~PageControls() = default;

PropertyEditorCore::PropertyEditorCore(PageControls &page, std::vector<QvObject *> objects)
    : page_(page), objects_(std::move(objects)) {}

// The lists have to be filled before any value is transferred, because the setters select among
// items that are already there.
void PropertyEditorCore::Setup() {
    struct Filler {
        PageControls *page;
        int list;
    };
    // The enumerators take a plain function and one untyped argument, so the lambda captures
    // nothing and the page and list id travel in a Filler on the stack.
    auto add = [](const char *name, void *arg) {
        auto *f = static_cast<Filler *>(arg);
        f->page->AddItem(f->list, name ? name : "", 0);
    };
    if (page_.Has(IDC_PROP_STYLE_LIST)) {
        Filler f{&page_, IDC_PROP_STYLE_LIST};
        EnumStyleNames(add, &f);
    }
    if (page_.Has(IDC_PROP_LAYER_LIST)) {
        Filler f{&page_, IDC_PROP_LAYER_LIST};
        QvView::EnumLayerNames(add, &f);
    }
    // Items are added in palette order, so an item's index is its palette index, which SetColor
    // relies on. The colour itself is the item's data, which GetColor reads.
    if (page_.Has(IDC_PROP_COLOR_LIST))
        for (int k = 0; k < kPaletteSize; ++k)
            page_.AddItem(IDC_PROP_COLOR_LIST, "", PaletteEntryColor(k));
    if (page_.Has(IDC_PROP_FONT_LIST)) {
        Filler f{&page_, IDC_PROP_FONT_LIST};
        ForEachFont(add, &f);
    }
    if (page_.Has(IDC_PROP_BLOCK_LOOK_LIST)) {
        Filler f{&page_, IDC_PROP_BLOCK_LOOK_LIST};
        EnumBlockLooks(add, &f);
    }
    // A single object shows its real values; otherwise every edit field and check box on the page
    // starts as mixed.
    if (objects_.size() == 1) {
        objects_.front()->TransferToDialog(*this);
        return;
    }
    for (int id = IDC_PROP_FIRST_EDIT; id <= IDC_PROP_LAST_EDIT; ++id)
        if (page_.Has(id))
            page_.SetText(id, kMixedMarker);
    for (int id = IDC_PROP_FIRST_CHECK; id <= IDC_PROP_LAST_CHECK; ++id)
        if (page_.Has(id))
            page_.SetCheck(id, 2);
}

void PropertyEditorCore::ClickCheckBox(int id) {
    if (page_.Has(id))
        page_.SetCheck(id, NextCheckState(page_.Check(id), several()));
}

// Swapping the objects out first means a second Ok finds none and transfers nothing. Answers are
// remembered only during the loop, while the objects read the same page one after another.
void PropertyEditorCore::Ok() {
    std::vector<QvObject *> objects;
    objects.swap(objects_);
    page_.Remember(true);
    for (QvObject *o : objects)
        o->TransferFromDialog(*this);
    page_.Remember(false);
}

namespace {

// The kept answer to a read, asked of the page the first time.
template <typename Map, typename Key, typename Read>
auto Kept(bool remember, Map &map, const Key &key, Read read) -> typename Map::mapped_type {
    // While remembering is off, each read goes straight to the page and nothing is stored.
    if (!remember)
        return read();
    auto found = map.find(key);
    if (found != map.end())
        return found->second;
    return map.emplace(key, read()).first->second;
}

}  // namespace

bool RememberedPage::Has(int id) const {
    return Kept(remember_, has_, id, [&] { return page_.Has(id); });
}
std::string RememberedPage::Text(int id) const {
    return Kept(remember_, text_, id, [&] { return page_.Text(id); });
}
int RememberedPage::Check(int id) const {
    return Kept(remember_, check_, id, [&] { return page_.Check(id); });
}
int RememberedPage::ItemCount(int id) const {
    return Kept(remember_, count_, id, [&] { return page_.ItemCount(id); });
}
// Item answers are kept under list id and index together, since the same index occurs in several
// lists.
std::string RememberedPage::ItemText(int id, int index) const {
    return Kept(remember_, itemText_, std::make_pair(id, index), [&] { return page_.ItemText(id, index); });
}
uint32_t RememberedPage::ItemData(int id, int index) const {
    return Kept(remember_, itemData_, std::make_pair(id, index), [&] { return page_.ItemData(id, index); });
}
int RememberedPage::Selection(int id) const {
    return Kept(remember_, selection_, id, [&] { return page_.Selection(id); });
}
// Like the other three writers, this drops the kept answers before passing the change on, so a
// later read cannot return a value from before the write.
void RememberedPage::SetText(int id, const std::string &text) {
    Forget();
    page_.SetText(id, text);
}
void RememberedPage::SetCheck(int id, int state) {
    Forget();
    page_.SetCheck(id, state);
}
void RememberedPage::AddItem(int id, const std::string &text, uint32_t data) {
    Forget();
    page_.AddItem(id, text, data);
}
void RememberedPage::Select(int id, int index) {
    Forget();
    page_.Select(id, index);
}

namespace {
MissingFieldListener g_missingFieldListener;
}  // namespace

void ListenForMissingFields(MissingFieldListener listener) { g_missingFieldListener = std::move(listener); }

// The gate in front of the setters and getters. A control missing from the page is reported to the
// listener, if one is set; the setter then does nothing and the getter keeps its default.
bool PropertyEditorCore::Asked(int control) const {
    if (page_.Has(control))
        return true;
    if (g_missingFieldListener)
        g_missingFieldListener(control);
    return false;
}

void PropertyEditorCore::SetInt(int control, int32_t value) {
    if (Asked(control))
        page_.SetText(control, std::to_string(value));
}

// The mixed marker needs no test of its own: "~" has no digits, so ScanInt fails and the default
// comes back. GetHex works the same way.
int32_t PropertyEditorCore::GetInt(int control, int32_t def) {
    int32_t v;
    return Asked(control) && ScanInt(page_.Text(control), &v) ? v : def;
}

void PropertyEditorCore::SetHex(int control, uint32_t value) {
    if (Asked(control))
        page_.SetText(control, FormatHex(value));
}

uint32_t PropertyEditorCore::GetHex(int control, uint32_t def) {
    uint32_t v;
    return Asked(control) && ScanHex(page_.Text(control), &v) ? v : def;
}

void PropertyEditorCore::SetText(int control, const std::string &text) {
    if (Asked(control))
        page_.SetText(control, text);
}

// The caller's text stays as it was for a missing or mixed field, but an emptied field does
// replace it.
void PropertyEditorCore::GetText(int control, std::string &text) {
    if (!Asked(control))
        return;
    std::string t = page_.Text(control);
    if (!IsMixedText(t))
        text = t;
}

void PropertyEditorCore::SetCheckBox(int control, int state) {
    // Brought into the range 0 to 2, so -1 clears the box and 5 shows it as mixed.
    if (Asked(control))
        page_.SetCheck(control, state < 0 ? 0 : state > 2 ? 2 : state);
}

int PropertyEditorCore::GetCheckBox(int control, int def) {
    if (!Asked(control))
        return def;
    int s = page_.Check(control);
    // State 2 means mixed, so the object keeps its own setting.
    return s == 2 ? def : s;
}

void PropertyEditorCore::SetButtonState(int control, bool on) {
    if (Asked(control))
        page_.SetCheck(control, on ? 1 : 0);
}

bool PropertyEditorCore::GetButtonState(int control, bool def) {
    return Asked(control) ? page_.Check(control) == 1 : def;
}

// Copies the item texts out so that FindListItem can search them. Without a match the list's
// selection stays as it was.
void PropertyEditorCore::SelectByName(int list, const std::string &name, int start) {
    if (!Asked(list))
        return;
    std::vector<std::string> items;
    for (int i = 0; i < page_.ItemCount(list); ++i)
        items.push_back(page_.ItemText(list, i));
    int i = FindListItem(items, name, start);
    if (i >= 0)
        page_.Select(list, i);
}

// Does not check that the list exists; the getters that call it do so first, along with checking
// for a selection.
std::string PropertyEditorCore::SelectedText(int list) const {
    int i = page_.Selection(list);
    return i < 0 ? std::string() : page_.ItemText(list, i);
}

// The search starts at the second item and wraps round, so the first item is tried last in each
// pass. The font and block look lists are searched the same way.
void PropertyEditorCore::SetLayer(int16_t layer) {
    SelectByName(IDC_PROP_LAYER_LIST, QvView::GetLayerName(layer), 1);
}

int16_t PropertyEditorCore::GetLayer(int16_t def) {
    if (!Asked(IDC_PROP_LAYER_LIST) || page_.Selection(IDC_PROP_LAYER_LIST) < 0)
        return def;
    int layer = QvView::LayerFromName(SelectedText(IDC_PROP_LAYER_LIST).c_str());
    // A selected name that is no known layer also gives the default.
    return layer < 0 ? def : static_cast<int16_t>(layer);
}

void PropertyEditorCore::SetColor(QvColor color) {
    // A colour that is not in the palette selects its nearest entry, and GetColor then returns
    // that entry's colour.
    if (Asked(IDC_PROP_COLOR_LIST))
        page_.Select(IDC_PROP_COLOR_LIST, NearestPaletteIndex(color));
}

QvColor PropertyEditorCore::GetColor(QvColor def) {
    if (!Asked(IDC_PROP_COLOR_LIST))
        return def;
    int i = page_.Selection(IDC_PROP_COLOR_LIST);
    return i < 0 ? def : page_.ItemData(IDC_PROP_COLOR_LIST, i);
}

void PropertyEditorCore::SetFont(int index) {
    const char *name = GetFontName(index);
    SelectByName(IDC_PROP_FONT_LIST, name ? name : "", 1);
}

int PropertyEditorCore::GetFont(int def) {
    if (!Asked(IDC_PROP_FONT_LIST) || page_.Selection(IDC_PROP_FONT_LIST) < 0)
        return def;
    return FindFontByName(SelectedText(IDC_PROP_FONT_LIST).c_str());
}

void PropertyEditorCore::SetBlockLook(int index) {
    const char *name = GetBlockLookName(index);
    SelectByName(IDC_PROP_BLOCK_LOOK_LIST, name ? name : "", 1);
}

int PropertyEditorCore::GetBlockLook(int def) {
    if (!Asked(IDC_PROP_BLOCK_LOOK_LIST) || page_.Selection(IDC_PROP_BLOCK_LOOK_LIST) < 0)
        return def;
    return GetBlockLookIndex(SelectedText(IDC_PROP_BLOCK_LOOK_LIST).c_str());
}

void PropertyEditorCore::SetStyle(const QvStyle *style) {
    if (style)
        SelectByName(IDC_PROP_STYLE_LIST, style->name, 0);
}

// The selected name is turned into a style id and the id into the style; with nothing selected the
// object's own style is kept.
QvStyle *PropertyEditorCore::GetStyle(QvStyle *def) {
    if (!Asked(IDC_PROP_STYLE_LIST) || page_.Selection(IDC_PROP_STYLE_LIST) < 0)
        return def;
    return GetStyleById(GetStyleIdByName(SelectedText(IDC_PROP_STYLE_LIST).c_str()));
}

void PropertyEditorCore::SetBitmap(const QvBitMap *bitmap) {
    if (Asked(IDC_PROP_BITMAP))
        page_.SetText(IDC_PROP_BITMAP, bitmap ? bitmap->name : std::string());
}

// Trades the object's bitmap for the one named on the page. The current one is released here, so
// the caller must go on with the returned pointer only. An empty name returns null, which leaves
// the object without a bitmap.
QvBitMap *PropertyEditorCore::GetBitmap(QvBitMap *current) {
    if (!Asked(IDC_PROP_BITMAP))
        return current;
    std::string name = page_.Text(IDC_PROP_BITMAP);
    // For a mixed field the current bitmap is looked up again under its own name, so it goes
    // through the same find and release as a new one.
    if (IsMixedText(name))
        name = current ? current->name : std::string();
    // Found before the old one is released, so a bitmap kept by name is never dropped between.
    QvBitMap *found = name.empty() ? nullptr : FindBitmap(name.c_str(), 0xFFFFFF);
    if (current)
        ReleaseBitmap(current);
    return found;
}

// Takes everything after the first blank: "VIEW Main Panel" gives "Main Panel". Without a blank it
// returns false and leaves the title untouched.
bool TitleFromWindowLine(const std::string &line, std::string *title) {
    size_t blank = line.find(' ');
    if (blank == std::string::npos)
        return false;
    *title = line.substr(blank + 1);
    return true;
}

const char *PropertyPageCaption(const std::string &name) {
    static const struct {
        const char *name, *caption;
    } pages[] = {
        {"GRAPHIC_PROPEDITDLG", "Graphic Object Properties"},
        {"BLOCK_PROPEDITDLG", "Block Object Properties"},
        {"VIRTUAL_PARENT_PROPEDITDLG", "Virtual Set Object Properties"},
        {"ALGORITHM_PROPEDITDLG", "Algorithm Object Properties"},
        {"CONTROL_PROPEDITDLG", "Control Object Properties"},
        {"PROGRAM_PROPEDITDLG", "Program Launcher Object Properties"},
    };
    // Names must match exactly, including case; an unknown page gets an empty caption, not null.
    for (const auto &p : pages)
        if (name == p.name)
            return p.caption;
    return "";
}
