// QvPrettyObject: a rectangle that shows any mix of a text, a control style, a bitmap and a block
// look, in a colour. The base of everything visible a designer places besides nodes and wires.
// Controls feed the style their live value and text through GetValue and GetDisplayText.
//
// QvInertObject is the passive graphic (class id 10), made by the creators "Graphic", "Label"
// and "Bitmap"; all three are saved as id 10 with their settings in the fields.
#pragma once
#include <cstdint>
#include <string>

#include "document/objrect.h"

class QvBitMap;
class QvStyle;

class QvPrettyObject : public QvRectangleObject {
public:
    enum : uint16_t { FlagText = 0x01, FlagStyle = 0x02, FlagBitmap = 0x04, FlagBlock = 0x08, FlagFixedSize = 0x10 };
    enum : int16_t {
        kTagFlags = 1002,
        kTagLabel = 6001,
        kTagStyle = 1003,
        kTagBitmap = 6002,
        kTagColor = 5000,
        kTagFont = 1004,
        kTagJustify = 1010,
        kTagTextColor = 1011,
        kTagBlockLook = 1008,
        kTagFixedSize = 4005,
    };
    enum : int32_t { JustifyCenter = 0, JustifyLeft = 1, JustifyRight = 2 };
    enum : int32_t { TextObjectColor = 0, TextContrast = 1, TextBackground = 2, TextInk = 3 };
    static constexpr QvColor kDefaultColor = 0x02000000;
    // Picture files named by views are found with white transparent.
    static constexpr QvColor kBitmapKey = 0x00FFFFFF;

    QvPrettyObject() = default;
    ~QvPrettyObject() override;
    QvPrettyObject(const QvPrettyObject &) = delete;
    QvPrettyObject &operator=(const QvPrettyObject &) = delete;

    void SaveFields(SaveInfo &info) const override;
    void RestoreField(int16_t tag, RestoreInfo &info) override;
    QvObject &CopyTo(QvObject &other) const override;

    QvSize GetPreferredSize() override;
    void Paint(const PaintInfo &info) override;
    void AccessText(ChangeStringInfo &info) override;
    bool Query(int32_t code) override;
    QvColor GetColor() const override { return color_; }
    void SetColor(QvColor color) override;
    void TransferToDialog(PropertyEditor &editor) override;
    void TransferFromDialog(PropertyEditor &editor) override;

    // What the style paints and the text shows: 0 and the label here; controls give theirs.
    virtual int16_t GetValue() const { return 0; }
    virtual std::string GetDisplayText() const { return label_; }

    // Lines split at newlines: the widest line's pixel width plus its character count, and the
    // sum of the line heights, each at least the font's cell height. An empty line is measured as "!".
    static QvSize MeasureText(const std::string &text, int font);

    uint16_t GetFlags() const { return flags_; }
    void SetFlags(uint16_t flags) { flags_ = flags; }
    bool HasFlag(uint16_t flag) const { return (flags_ & flag) != 0; }
    const std::string &GetLabel() const { return label_; }
    void SetLabel(const std::string &label) { label_ = label; }
    QvStyle *GetStyle() const { return style_; }
    void SetStyle(QvStyle *style) { style_ = style; }
    QvBitMap *GetBitmap() const { return bitmap_; }
    // Takes over one counted reference (or none); the previous one is released.
    void SetBitmap(QvBitMap *bitmap);
    int16_t GetFont() const { return font_; }
    void SetFont(int16_t font) { font_ = font; }
    int16_t GetBlockLook() const { return blockLook_; }
    void SetBlockLook(int16_t look) { blockLook_ = look; }
    int32_t GetJustify() const { return justify_; }
    void SetJustify(int32_t justify) { justify_ = justify; }
    int32_t GetTextColor() const { return textColor_; }
    void SetTextColor(int32_t mode) { textColor_ = mode; }
    // A fixed size typed in the property page is held to 1..kMaxFixedSize.
    static constexpr int32_t kMaxFixedSize = 32767;
    QvSize GetFixedSize() const { return {fixedWidth_, fixedHeight_}; }
    void SetFixedSize(int32_t w, int32_t h) { fixedWidth_ = w, fixedHeight_ = h; }

private:
    uint16_t flags_ = FlagText;
    std::string label_;
    QvStyle *style_ = nullptr;
    QvBitMap *bitmap_ = nullptr;
    QvColor color_ = kDefaultColor;
    int16_t font_ = 0;
    int16_t blockLook_ = 0;
    int32_t justify_ = JustifyCenter;
    int32_t textColor_ = TextObjectColor;
    int32_t fixedWidth_ = 0, fixedHeight_ = 0;
};

class QvInertObject : public QvPrettyObject {
public:
    enum : int16_t { kShortHand = 10, kLabelCreator = 11, kBitmapCreator = 12 };
    static constexpr int16_t kBitmapLayer = 0x7FFF;  // beneath every other layer

    int16_t GetShortHand() const override { return kShortHand; }
    std::unique_ptr<QvObject> NewInstance() const override { return std::make_unique<QvInertObject>(); }
    void GetPropertyDialogName(std::string &name) const override;

    // Registers the creators "Graphic", "Label" and "Bitmap" (ids 10, 11, 12).
    static void InitClass();
    static void TermClass() {}
};

QvCollectable *NewGraphicObject();
QvCollectable *NewLabelObject();
QvCollectable *NewBitmapObject();
