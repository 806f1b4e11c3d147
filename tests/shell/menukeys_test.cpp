// The keys the menus show after a tab against the keys the view windows translate: a shown key
// is its command's accelerator, and a bar shows each command's first key.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <string>

#include "devlib/devagain.h"
#include "resources/command_ids.h"
#include "shell/frame/menu.h"
#include "tests/shell/editfixture.h"
#include "tests/shell/viewkeys.h"
#include "ui/menurec.h"

namespace {

uint32_t g_mask = 0;
bool HasMask(uint32_t bits) { return (g_mask & bits) != 0; }
const uint32_t kLevelMasks[] = {0, 1, 0x3FFFFFFF, 0x7FFFFFFF, 0xFFFFFFFF};

// The Device popup as the library makes its Again list, the one list of the library with a key.
std::unique_ptr<ui::Menu> DevicesWithAgainList(ui::Menu &parent, const MenuContext &, MenuBar) {
    QvdeviceCache cache;
    DevMenuIds ids{kAgainFirstId, kAgainEndId};
    std::unique_ptr<ui::Menu> devices = parent.CreatePopup();
    std::unique_ptr<ui::Menu> again = devices->CreatePopup();
    cache.AppendMenuItems(*again, ids);
    devices->AppendPopup(std::move(again), "Again");
    return devices;
}
std::unique_ptr<ui::Menu> OneClass(ui::Menu &parent, const MenuContext &, MenuBar) {
    std::unique_ptr<ui::Menu> m = parent.CreatePopup();
    m->AppendItem(250, "Class");
    return m;
}

// "Ctrl+Z", "Alt+Enter", "Ins" read back into the key they name; false for a caption no key has.
bool ParseCaption(std::string caption, CommandKey *key) {
    const std::pair<const char *, uint8_t> held[] = {{"Ctrl+", kHeldCtrl}, {"Shift+", kHeldShift}, {"Alt+", kHeldAlt}};
    key->held = kHeldNone;
    for (const auto &h : held)
        if (caption.rfind(h.first, 0) == 0) {
            key->held |= h.second;
            caption.erase(0, std::strlen(h.first));
        }
    const std::map<std::string, uint8_t> named = {
        {"Backspace", kKeyBackspace}, {"Enter", kKeyEnter}, {"Ins", kKeyInsert}, {"Delete", kKeyDelete}};
    if (caption.size() == 1 && caption[0] >= 'A' && caption[0] <= 'Z')
        key->key = static_cast<uint8_t>(caption[0]);
    else if (named.count(caption))
        key->key = named.at(caption);
    else
        return false;
    return true;
}

class MenuKeys : public ::testing::Test {
protected:
    void TearDown() override {
        SetDeviceMenuBuilder(nullptr);
        SetObjectMenuBuilder(nullptr);
    }

    // The command's first key in the view windows' accelerators of the edition, or null.
    const CommandKey *FirstKey(Edition edition, int command) {
        std::vector<CommandKey> &keys = keys_[edition];
        if (keys.empty())
            keys = ViewWindowKeys(edition);
        for (const CommandKey &k : keys)
            if (k.command == command)
                return &k;
        return nullptr;
    }

    void CheckItems(const std::vector<ui::MenuEntry> &entries, Edition keysOf, bool showsKeys, const std::string &at) {
        for (const ui::MenuEntry &e : entries) {
            std::string where = at + " / " + e.text;
            if (e.kind == ui::MenuEntry::Popup)
                // The console's develop submenu is the cinema bar, with the cinema edition's keys.
                CheckItems(e.children, e.text == "Solvantic" ? EditionCinema : keysOf, showsKeys, where);
            else if (e.kind == ui::MenuEntry::Item)
                CheckItem(e, showsKeys ? FirstKey(keysOf, e.id) : nullptr, showsKeys, where);
        }
    }

    void CheckItem(const ui::MenuEntry &e, const CommandKey *first, bool showsKeys, const std::string &where) {
        size_t tab = e.text.find('\t');
        if (!first) {
            EXPECT_EQ(tab, std::string::npos)
                << where << ": " << (showsKeys ? "a key its command has no accelerator for" : "this menu shows no keys");
            return;
        }
        if (tab == std::string::npos) {
            ADD_FAILURE() << where << ": its accelerator " << KeyCaption(*first) << " is not shown";
            return;
        }
        std::string caption = e.text.substr(tab + 1);
        CommandKey shown{};
        EXPECT_TRUE(ParseCaption(caption, &shown) && shown.held == first->held && shown.key == first->key)
            << where << ": shows " << caption << ", its accelerator is " << KeyCaption(*first);
        shownCommands_.insert(e.id);
    }

    std::map<Edition, std::vector<CommandKey>> keys_;
    std::set<int> shownCommands_;
};

// Every bar of both editions at every level, with and without the develop switch, the File
// switches, the compile prohibition and the device library, and the view's context menu.
TEST_F(MenuKeys, AShownKeyIsItsCommandsAcceleratorAndABarShowsEachCommandsFirstKey) {
    for (Edition edition : {EditionFull, EditionCinema})
        for (MenuBar bar : {MenuBar::View, MenuBar::Terminal})
            for (int level = 0; level < 5; ++level)
                for (int flags = 0; flags < 16; ++flags) {
                    g_mask = kLevelMasks[level];
                    MenuContext ctx;
                    ctx.hasPrivilege = HasMask;
                    ctx.developMode = flags & 1;
                    ctx.activateEnabled = ctx.breakLockEnabled = ctx.focusEnabled = flags & 2;
                    ctx.prohibitCompileEnabled = flags & 4;
                    SetDeviceMenuBuilder(flags & 8 ? DevicesWithAgainList : nullptr);
                    SetObjectMenuBuilder(flags & 8 ? OneClass : nullptr);
                    ui::MenuRecorder root;
                    BuildMenuBar(root, ctx, edition, bar);
                    std::string name = std::string(edition == EditionCinema ? "cinema" : "console") +
                                       (bar == MenuBar::View ? " view" : " terminal") + " level " +
                                       std::to_string(level) + " flags " + std::to_string(flags);
                    CheckItems(root.entries, edition, true, name);
                }
    for (int level = 0; level < 5; ++level) {
        g_mask = kLevelMasks[level];
        MenuContext ctx;
        ctx.hasPrivilege = HasMask;
        ui::MenuRecorder popup;
        BuildViewPopupMenu(popup, ctx);
        CheckItems(popup.entries, EditionFull, false, "context level " + std::to_string(level));
    }
    // The sweep met the keys of the edit menu, the device library and the cinema edition.
    for (int command : {CM_UNDO, CM_PROPERTIES, CM_AGAIN_FIRST, CM_CINEMA_NEW})
        EXPECT_EQ(shownCommands_.count(command), 1u) << command;
}

// A key taken twice in one table would leave its later command to no key at all.
TEST(ViewWindowKeys, NoKeyIsTakenTwiceInAnEdition) {
    for (Edition edition : {EditionFull, EditionCinema}) {
        std::map<std::pair<uint8_t, uint8_t>, int> taken;
        for (const CommandKey &k : ViewWindowKeys(edition)) {
            auto [at, fresh] = taken.insert({{k.held, k.key}, k.command});
            EXPECT_TRUE(fresh) << KeyCaption(k) << " is " << at->second << " and " << k.command;
        }
        EXPECT_FALSE(taken.empty()) << edition;
    }
}

class UndoItemKey : public EditingTest {};

// The text the enabler gives the Undo item.
TEST_F(UndoItemKey, IsTheUndoAcceleratorsKey) {
    std::vector<CommandKey> keys = ViewWindowKeys(EditionFull);
    auto first = std::find_if(keys.begin(), keys.end(), [](const CommandKey &k) { return k.command == CM_UNDO; });
    ASSERT_NE(first, keys.end());
    std::string text = UndoText();
    size_t tab = text.find('\t');
    ASSERT_NE(tab, std::string::npos) << text;
    CommandKey shown{};
    EXPECT_TRUE(ParseCaption(text.substr(tab + 1), &shown) && shown.held == first->held && shown.key == first->key)
        << text;
}

}  // namespace
