#include "devlib/devmenu.h"

namespace {
int g_rows = 0;
}

DevMenu::~DevMenu() = default;

std::unique_ptr<DevMenu> DevMenuModel::CreatePopup() { return std::make_unique<DevMenuModel>(); }

void DevMenuModel::AppendItem(uint32_t flags, int id, const std::string &text) {
    Item item;
    item.flags = flags;
    item.id = id;
    item.text = text;
    items.push_back(std::move(item));
}

void DevMenuModel::AppendPopup(uint32_t flags, std::unique_ptr<DevMenu> popup, const std::string &text) {
    Item item;
    item.flags = flags | kMenuPopup;
    item.text = text;
    item.popup.reset(static_cast<DevMenuModel *>(popup.release()));
    items.push_back(std::move(item));
}

void DevMenuModel::AppendSeparator() {
    Item item;
    item.separator = true;
    items.push_back(std::move(item));
}

DevMenuModel::Item *DevMenuModel::FindItem(int id) {
    for (Item &item : items) {
        if (item.popup) {
            if (Item *found = item.popup->FindItem(id))
                return found;
        } else if (!item.separator && item.id == id) {
            return &item;
        }
    }
    return nullptr;
}

void DevMenuModel::ModifyItem(int id, const std::string &text) {
    if (Item *item = FindItem(id))
        item->text = text;
}

void DevMenuModel::EnableItem(int id, bool enabled) {
    if (Item *item = FindItem(id))
        item->flags = enabled ? item->flags & ~kMenuGrayed : item->flags | kMenuGrayed;
}

void DevMenuModel::CheckItem(int id, bool checked) {
    if (Item *item = FindItem(id))
        item->flags = checked ? item->flags | kMenuChecked : item->flags & ~kMenuChecked;
}

std::string DumpMenuLine(const std::string &indent, bool separator, uint32_t flags, int id, const std::string &text,
                         bool popup) {
    if (separator)
        return indent + "---\n";
    std::string line = indent + text;
    if (!popup)
        line += " [" + std::to_string(id) + "]";
    if (flags & kMenuGrayed)
        line += " grayed";
    if (flags & kMenuChecked)
        line += " checked";
    if (flags & kMenuBarBreak)
        line += " break";
    return line + "\n";
}

std::string DevMenuModel::Dump(const std::string &indent) const {
    std::string out;
    for (const Item &item : items) {
        out += DumpMenuLine(indent, item.separator, item.flags, item.id, item.text, item.popup != nullptr);
        if (item.popup)
            out += item.popup->Dump(indent + "    ");
    }
    return out;
}

int ComputeMenuRows(int screenHeight, int checkMarkHeight) {
    int step = checkMarkHeight + 5;
    int rows = step > 0 ? screenHeight / step : screenHeight;
    return rows < 1 ? 1 : rows;
}

unsigned ItemsPerColumn(unsigned rows, unsigned n) {
    if (rows == 0)
        rows = 1;
    unsigned columns = (rows + n - 1) / rows;
    unsigned per = columns ? (n + columns - 1) / columns : 0;
    return per < 1 ? 1 : per;
}

int MenuRowsPerColumn() {
    if (g_rows == 0) {
        int screen = 0, check = 0;
        MeasureMenuScreen(&screen, &check);
        g_rows = ComputeMenuRows(screen, check);
    }
    return g_rows;
}

void SetMenuRowsForTest(int rows) { g_rows = rows; }
