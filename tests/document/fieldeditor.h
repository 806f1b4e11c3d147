// A property editor over plain maps: what a transfer shows is kept by control id (the names of
// resources/propedit_ids.h), and a read answers what the test put there, or the default for a
// control it left alone (as "~" does).
#pragma once
#include <map>
#include <string>

#include "document/objhost.h"
#include "resources/propedit_ids.h"

class FieldEditor : public PropertyEditor {
public:
    void SetInt(int c, int32_t v) override { ints[c] = v; }
    int32_t GetInt(int c, int32_t def) override { return Get(ints, c, def); }
    void SetHex(int c, uint32_t v) override { hexes[c] = v; }
    uint32_t GetHex(int c, uint32_t def) override { return Get(hexes, c, def); }
    void SetText(int c, const std::string &t) override { texts[c] = t; }
    void GetText(int c, std::string &t) override { t = Get(texts, c, t); }
    void SetCheckBox(int c, int v) override { checks[c] = v; }
    int GetCheckBox(int c, int def) override { return Get(checks, c, def); }
    void SetButtonState(int c, bool on) override { buttons[c] = on; }
    bool GetButtonState(int c, bool def) override { return Get(buttons, c, def); }
    void SetLayer(int16_t) override {}
    int16_t GetLayer(int16_t def) override { return def; }
    void SetColor(QvColor) override {}
    QvColor GetColor(QvColor def) override { return def; }
    void SetFont(int) override {}
    int GetFont(int def) override { return def; }
    void SetBlockLook(int) override {}
    int GetBlockLook(int def) override { return def; }

    // Forgets what was shown: every read answers its default until the test sets a value.
    void Clear() {
        ints.clear(), hexes.clear(), texts.clear(), checks.clear(), buttons.clear();
    }

    std::map<int, int32_t> ints;
    std::map<int, uint32_t> hexes;
    std::map<int, std::string> texts;
    std::map<int, int> checks;
    std::map<int, bool> buttons;

private:
    template <typename M, typename V>
    static V Get(const M &m, int c, V def) {
        auto it = m.find(c);
        return it == m.end() ? def : it->second;
    }
};
