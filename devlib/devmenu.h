// The menus the device library fills, behind one small interface: the Win32 menu of the
// product (devmenu_win.cpp) and a platform-free model that tests read back.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The platform's item flags.
enum : uint32_t {
    kMenuString = 0x0000,
    kMenuGrayed = 0x0001,
    kMenuChecked = 0x0008,
    kMenuPopup = 0x0010,
    kMenuBarBreak = 0x0020,
};

class DevMenu {
public:
    virtual ~DevMenu();
    // A new, empty popup menu of the same kind; it belongs to the caller until appended.
    virtual std::unique_ptr<DevMenu> CreatePopup() = 0;
    virtual void AppendItem(uint32_t flags, int id, const std::string &text) = 0;
    virtual void AppendPopup(uint32_t flags, std::unique_ptr<DevMenu> popup, const std::string &text) = 0;
    virtual void AppendSeparator() = 0;
    // By command id, anywhere in this menu and its popups.
    virtual void ModifyItem(int id, const std::string &text) = 0;
    virtual void EnableItem(int id, bool enabled) = 0;
    virtual void CheckItem(int id, bool checked) = 0;
};

// Items as data. Dump writes one line per item, popups indented under their item:
//   "Text [id] grayed checked break" with only the parts that apply; "---" for a separator.
class DevMenuModel : public DevMenu {
public:
    struct Item {
        bool separator = false;
        uint32_t flags = 0;
        int id = 0;
        std::string text;
        std::unique_ptr<DevMenuModel> popup;
    };

    std::unique_ptr<DevMenu> CreatePopup() override;
    void AppendItem(uint32_t flags, int id, const std::string &text) override;
    void AppendPopup(uint32_t flags, std::unique_ptr<DevMenu> popup, const std::string &text) override;
    void AppendSeparator() override;
    void ModifyItem(int id, const std::string &text) override;
    void EnableItem(int id, bool enabled) override;
    void CheckItem(int id, bool checked) override;

    // The item of a command id, searched depth first; null when none has it.
    Item *FindItem(int id);
    std::string Dump(const std::string &indent = "") const;

    std::vector<Item> items;
};

// One line of a menu dump; shared with the read-back of the Win32 menu.
std::string DumpMenuLine(const std::string &indent, bool separator, uint32_t flags, int id, const std::string &text,
                         bool popup);

// Rows per column of a category popup: the screen height over the check-mark height plus 5,
// never below 1.
int ComputeMenuRows(int screenHeight, int checkMarkHeight);
// Items per column for n items: as many columns as R rows need, filled evenly; at least 1.
unsigned ItemsPerColumn(unsigned rows, unsigned n);
// Rows of the screen this run; measured at the first call and kept.
int MenuRowsPerColumn();
// Replaces the kept value (0 measures again at the next call).
void SetMenuRowsForTest(int rows);
// The platform's measurement: screen height and check-mark height.
void MeasureMenuScreen(int *screenHeight, int *checkMarkHeight);
