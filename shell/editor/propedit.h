// The property editor: one modal page of controls that fills itself from the objects of a
// batch and reads back into each of them. With several objects the page starts with the
// mixed-value marker in every edit and grey check boxes, and a field left so keeps every
// object's own value. The page's controls are reached through PageControls, so the rules run
// against the dialog in the product and against a plain store in tests.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "document/objhost.h"
#include "shell/users/security.h"

extern const char *const kMixedMarker;  // "~"
bool IsMixedText(const std::string &text);

// "%i" over at most 31 characters: "0x" reads hexadecimal, a leading "0" octal; false when
// nothing scans or the number leaves 32 bits.
bool ScanInt(const std::string &text, int32_t *value);
// "%lX": hexadecimal digits, with or without "0x".
bool ScanHex(const std::string &text, uint32_t *value);
std::string FormatHex(uint32_t value);

// The next state of a check box on a click: two states with one object, three with several.
int NextCheckState(int state, bool several);

// The item a list selects for a text: the first whose whole name equals it (ignoring case),
// else the first that begins with it; searched from `start` round to the item before it.
// -1 for none.
int FindListItem(const std::vector<std::string> &items, const std::string &text, int start);

// Told of each control a field of an object asks for that the page lacks. Such a field keeps
// the object's value, so a page and the objects it serves could part unseen; nothing listens
// in the product, tests do. An empty listener stops listening.
using MissingFieldListener = std::function<void(int control)>;
void ListenForMissingFields(MissingFieldListener listener);

class PageControls {
public:
    virtual ~PageControls();
    virtual bool Has(int id) const = 0;
    virtual std::string Text(int id) const = 0;
    virtual void SetText(int id, const std::string &text) = 0;
    // Check boxes and radio buttons: 0 clear, 1 ticked, 2 indeterminate.
    virtual int Check(int id) const = 0;
    virtual void SetCheck(int id, int state) = 0;
    virtual void AddItem(int id, const std::string &text, uint32_t data) = 0;
    virtual int ItemCount(int id) const = 0;
    virtual std::string ItemText(int id, int index) const = 0;
    virtual uint32_t ItemData(int id, int index) const = 0;
    virtual int Selection(int id) const = 0;  // -1 for none
    virtual void Select(int id, int index) = 0;
};

// A page whose reads are kept while `remember` is on: OK reads the same controls for every
// object, and each read of a dialog's control is a call to the window server. A write forgets
// what was kept.
class RememberedPage : public PageControls {
public:
    explicit RememberedPage(PageControls &page) : page_(page) {}
    void Remember(bool on) {
        remember_ = on;
        Forget();
    }
    bool Has(int id) const override;
    std::string Text(int id) const override;
    void SetText(int id, const std::string &text) override;
    int Check(int id) const override;
    void SetCheck(int id, int state) override;
    void AddItem(int id, const std::string &text, uint32_t data) override;
    int ItemCount(int id) const override;
    std::string ItemText(int id, int index) const override;
    uint32_t ItemData(int id, int index) const override;
    int Selection(int id) const override;
    void Select(int id, int index) override;

private:
    void Forget() {
        has_.clear(), text_.clear(), check_.clear(), count_.clear(), itemText_.clear(), itemData_.clear();
        selection_.clear();
    }
    PageControls &page_;
    bool remember_ = false;
    mutable std::map<int, bool> has_;
    mutable std::map<int, std::string> text_;
    mutable std::map<int, int> check_, count_, selection_;
    mutable std::map<std::pair<int, int>, std::string> itemText_;
    mutable std::map<std::pair<int, int>, uint32_t> itemData_;
};

class PropertyEditorCore : public PropertyEditor {
public:
    // The editor refers to the objects; it owns none of them.
    PropertyEditorCore(PageControls &page, std::vector<QvObject *> objects);

    void Setup();
    void ClickCheckBox(int id);
    // Every object reads the page, first to last; the list is then empty.
    void Ok();
    bool several() const { return objects_.size() > 1; }

    void SetInt(int control, int32_t value) override;
    int32_t GetInt(int control, int32_t def) override;
    void SetHex(int control, uint32_t value) override;
    uint32_t GetHex(int control, uint32_t def) override;
    void SetText(int control, const std::string &text) override;
    void GetText(int control, std::string &text) override;
    void SetCheckBox(int control, int state) override;
    int GetCheckBox(int control, int def) override;
    void SetButtonState(int control, bool on) override;
    bool GetButtonState(int control, bool def) override;
    void SetLayer(int16_t layer) override;
    int16_t GetLayer(int16_t def) override;
    void SetColor(QvColor color) override;
    QvColor GetColor(QvColor def) override;
    void SetFont(int index) override;
    int GetFont(int def) override;
    void SetBlockLook(int index) override;
    int GetBlockLook(int def) override;
    void SetStyle(const QvStyle *style) override;
    QvStyle *GetStyle(QvStyle *def) override;
    void SetBitmap(const QvBitMap *bitmap) override;
    QvBitMap *GetBitmap(QvBitMap *current) override;

private:
    // Whether the page has the control a field asks for; one it lacks is told to the listener.
    bool Asked(int control) const;
    void SelectByName(int list, const std::string &name, int start);
    std::string SelectedText(int list) const;

    RememberedPage page_;
    std::vector<QvObject *> objects_;
};

// The window-title picker's OK: the text after the first blank of the chosen line, or false
// when there is no line or it holds no blank.
bool TitleFromWindowLine(const std::string &line, std::string *title);

// The caption of a page template; empty for one that has none.
const char *PropertyPageCaption(const std::string &templateName);

// Edit mode's Properties: runs the page over the objects; true on OK.
bool RunPropertyEditor(ParentWindow parent, const std::string &templateName, const std::vector<QvObject *> &objects);
