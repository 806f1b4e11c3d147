// What objects ask of the editor around them. The document model declares these interfaces;
// the view and the shell implement them, so objects build and are tested without windows.
#pragma once
#include <cstdint>
#include <string>

#include "foundation/settings.h"  // QvColor

class QvBitMap;
class QvObject;
class QvStyle;
class QvView;

// Services of the view an object sits in. The view module installs its implementation with
// SetObjectHost; until one is installed, an object asking for them is a defect of the caller.
class QvObjectHost {
public:
    virtual ~QvObjectHost();
    // The parent object whose child view this is, or null for a top-level view.
    virtual QvObject *GetOwnerObject(QvView *view) = 0;
};

void SetObjectHost(QvObjectHost *host);
QvObjectHost *GetObjectHost();

// The property editor's field helpers. One editor may serve several selected objects at once,
// so every get takes the field's current value and returns it where the dialog shows no single
// value (the mixed-value marker "~", no choice made, or no such control).
class PropertyEditor {
public:
    virtual ~PropertyEditor();
    virtual void SetInt(int control, int32_t value) = 0;
    virtual int32_t GetInt(int control, int32_t def) = 0;
    virtual void SetHex(int control, uint32_t value) = 0;
    virtual uint32_t GetHex(int control, uint32_t def) = 0;
    virtual void SetText(int control, const std::string &text) = 0;
    virtual void GetText(int control, std::string &text) = 0;  // unchanged for "~"
    virtual void SetCheckBox(int control, int state) = 0;
    virtual int GetCheckBox(int control, int def) = 0;
    virtual void SetLayer(int16_t layer) = 0;  // IDC_PROP_LAYER_LIST, "1".."8"
    virtual int16_t GetLayer(int16_t def) = 0;
    virtual void SetColor(QvColor color) = 0;  // IDC_PROP_COLOR_LIST
    virtual QvColor GetColor(QvColor def) = 0;
    virtual void SetFont(int index) = 0;  // IDC_PROP_FONT_LIST
    virtual int GetFont(int def) = 0;
    virtual void SetBlockLook(int index) = 0;  // IDC_PROP_BLOCK_LOOK_LIST
    virtual int GetBlockLook(int def) = 0;
    // A dialog without the control keeps what it was given, so these have that answer here.
    virtual void SetButtonState(int control, bool on) {}  // radio buttons
    virtual bool GetButtonState(int control, bool def) { return def; }
    virtual void SetStyle(const QvStyle *style) {}  // IDC_PROP_STYLE_LIST, by name
    virtual QvStyle *GetStyle(QvStyle *def) { return def; }
    // IDC_PROP_BITMAP shows the file name. The get finds the named bitmap (white transparent) and,
    // when it returns another one than `current`, has released `current`.
    virtual void SetBitmap(const QvBitMap *bitmap) {}
    virtual QvBitMap *GetBitmap(QvBitMap *current) { return current; }
};
