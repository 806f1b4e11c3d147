/*
 * Draws, measures, saves and edits a rectangle made of up to four optional layers: a block frame,
 * a bitmap, a style and text. The flag bits choose the layers, and saving, sizing and painting all
 * consult the same bits, so a new layer has to be handled in each of them. The object owns one
 * reference to its bitmap, which every replacement must hand back exactly once. Text set through
 * AccessText resizes and repaints the object, whereas values read from the property dialog are
 * only stored.
 */
#include "document/objprety.h"

#include <algorithm>

#include "document/measure_platform.h"
#include "document/objhost.h"
#include "document/style.h"
#include "document/view.h"
#include "foundation/bitmap.h"
#include "foundation/blocklook.h"
#include "foundation/fonts.h"
#include "foundation/palette.h"
#include "resources/propedit_ids.h"
#include "ui/gfx/dc.h"

QvPrettyObject::~QvPrettyObject() { ReleaseBitmap(bitmap_); }

// Takes over the reference the caller holds and releases the one held before. Null is allowed and
// leaves the object without a picture.
void QvPrettyObject::SetBitmap(QvBitMap *bitmap) {
    if (bitmap == bitmap_)
        return;
    ReleaseBitmap(bitmap_);
    bitmap_ = bitmap;
}

// ---- record

void QvPrettyObject::SaveFields(SaveInfo &info) const {
    QvRectangleObject::SaveFields(info);
    // The flags are always written, since they tell which of the optional fields below take part.
    // The cast is undone on loading: 0x8001 is stored as -32767 and read back as 0x8001.
    info.Short(kTagFlags, static_cast<int16_t>(flags_));
    if (!label_.empty())
        info.Text(kTagLabel, label_);
    // A style that is chosen but switched off is not saved, so after loading it is gone; the
    // bitmap is treated the same way.
    if (style_ && HasFlag(FlagStyle))
        info.Short(kTagStyle, static_cast<int16_t>(style_->id));
    if (bitmap_ && HasFlag(FlagBitmap))
        info.Text(kTagBitmap, bitmap_->name);
    // The default colour is left out, and an object loaded without this field keeps the one it was
    // built with.
    if (color_ != kDefaultColor)
        info.Colour(kTagColor, color_);
    if (HasFlag(FlagText)) {
        info.Short(kTagFont, font_);
        info.Short(kTagJustify, static_cast<int16_t>(justify_));
        info.Short(kTagTextColor, static_cast<int16_t>(textColor_));
    }
    if (HasFlag(FlagBlock))
        info.Short(kTagBlockLook, blockLook_);
    if (HasFlag(FlagFixedSize))
        info.Pair(kTagFixedSize, static_cast<int16_t>(fixedWidth_), static_cast<int16_t>(fixedHeight_));
}

void QvPrettyObject::RestoreField(int16_t tag, RestoreInfo &info) {
    switch (tag) {
    // The fields are simply stored as they arrive and do not consult the flags, so their order in
    // the record does not matter.
    case kTagFlags: flags_ = static_cast<uint16_t>(info.Short()); break;
    case kTagLabel: label_ = info.Text(); break;
    case kTagStyle: style_ = GetStyleById(info.Short()); break;
    case kTagBitmap: {
        // A name from the file: the cache reads it through the checked picture reader, and a
        // missing or damaged file gives its placeholder.
        const std::string name = info.Text();
        // Goes through SetBitmap so that a second bitmap field in one record releases the first
        // picture.
        SetBitmap(FindBitmap(name.c_str(), kBitmapKey));
        break;
    }
    case kTagColor: color_ = info.Colour(); break;
    case kTagFont: font_ = info.Short(); break;
    case kTagJustify: justify_ = info.Short(); break;
    case kTagTextColor: textColor_ = info.Short(); break;
    case kTagBlockLook: blockLook_ = info.Short(); break;
    case kTagFixedSize: {
        int16_t w = 0, h = 0;
        info.Pair(&w, &h);
        fixedWidth_ = w;
        fixedHeight_ = h;
        break;
    }
    default: QvRectangleObject::RestoreField(tag, info);
    }
}

QvObject &QvPrettyObject::CopyTo(QvObject &other) const {
    QvRectangleObject::CopyTo(other);
    QvPrettyObject &p = CopyTarget<QvPrettyObject>(other);
    p.flags_ = flags_;
    p.label_ = label_;
    p.style_ = style_;
    // Compared before a reference is added: SetBitmap returns at once for the same picture, and
    // the extra reference would then never be given back.
    if (p.bitmap_ != bitmap_)
        p.SetBitmap(AddBitmapRef(bitmap_));
    p.color_ = color_;
    p.font_ = font_;
    p.blockLook_ = blockLook_;
    p.justify_ = justify_;
    p.textColor_ = textColor_;
    p.fixedWidth_ = fixedWidth_;
    p.fixedHeight_ = fixedHeight_;
    return other;
}

// ---- size and painting

QvSize QvPrettyObject::MeasureText(const std::string &text, int font) {
    // Each piece between newlines is measured on its own; the widest gives the width and the
    // heights add up. "ab\ncd" thus makes two lines, and an empty text still makes one.
    const QvFont &f = GetFontLogFont(font);
    QvSize total;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find('\n', start);
        std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (line.empty())
            line = "!";
        const QvSize s = MeasureScreenText(line, f);
        // The width gets one spare unit per character: a line of five characters is measured five
        // units wider than its drawn text.
        total.cx = std::max(total.cx, s.cx + static_cast<int32_t>(line.size()));
        // A line is the font's cell and a unit below it: the screen may realise a font a pixel
        // shorter than its cell at one size and the whole cell at a zoomed size, and a zoomed
        // glyph, rounded apart from its cell, may reach a pixel below the cell; a box measured
        // at the one size would cut those descenders.
        total.cy += std::max(s.cy, f.height) + 1;
        // Tested after the line has been counted, so the last piece is included, and a text ending
        // in a newline gets a blank line at its end.
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return total;
}

QvSize QvPrettyObject::GetPreferredSize() {
    // A fixed size overrides everything else, including the frame's margins and the snapping.
    if (HasFlag(FlagFixedSize))
        return {fixedWidth_, fixedHeight_};
    QvSize size;
    // The layers lie on top of each other, so the largest one decides in each direction and
    // nothing is added up.
    auto grow = [&size](QvSize s) {
        size.cx = std::max(size.cx, s.cx);
        size.cy = std::max(size.cy, s.cy);
    };
    if (HasFlag(FlagBitmap) && bitmap_)
        grow({bitmap_->width, bitmap_->height});
    if (HasFlag(FlagStyle) && style_)
        grow(style_->face);
    if (HasFlag(FlagText))
        grow(MeasureText(GetDisplayText(), font_));
    if (HasFlag(FlagBlock)) {
        int32_t l = 0, t = 0, r = 0, b = 0;
        GetBlockMargins(blockLook_, &l, &t, &r, &b);
        // The frame is added around the contents, with at least 12 units overall. With margins of
        // 3 on each side, contents 2 wide become max(2, 6) + 6 = 12, and contents 20 wide become
        // 26. The result is then rounded up to the view's snap positions.
        size.cx = std::max(size.cx, 12 - l - r) + l + r;
        size.cy = std::max(size.cy, 12 - t - b) + t + b;
        const QvPoint snapped = QvView::SnapPointUp(size.cx, size.cy);
        size = {snapped.x, snapped.y};
    }
    return size;
}

namespace {

// On white paper, an object painted in the view's background colour takes the paper's colour
// instead, so that it still blends in. The comparison is by nearest palette entry, so two slightly
// different shades of one entry count as equal.
QvColor PrintedColor(const PaintInfo &info, QvColor color) {
    if (info.whitePaper && NearestPaletteIndex(color) == NearestPaletteIndex(info.viewBackground))
        return info.background;
    return color;
}

}  // namespace

void QvPrettyObject::Paint(const PaintInfo &info) {
    if (!info.dc)
        return;
    QvDC &dc = *info.dc;
    QvRect r = GetBounds();
    const QvColor color = PrintedColor(info, color_);
    // Layers are painted from back to front. The frame comes first and shrinks the rectangle by
    // its margins, so that the other layers are drawn inside it.
    if (HasFlag(FlagBlock)) {
        PaintBlock(blockLook_, dc, r.left, r.top, r.right, r.bottom, color, info.background);
        int32_t l = 0, t = 0, rm = 0, b = 0;
        GetBlockMargins(blockLook_, &l, &t, &rm, &b);
        r = {r.left + l, r.top + t, r.right - rm, r.bottom - b};
    }
    if (HasFlag(FlagBitmap) && bitmap_) {
        // Only a fixed size stretches the picture to the rectangle; otherwise it is drawn in its
        // own size from the top left corner.
        if (HasFlag(FlagFixedSize))
            bitmap_->StretchDraw(dc, r.left, r.top, r.right, r.bottom, info.memDC);
        else
            bitmap_->DrawAtPoint(dc, r.left, r.top, info.memDC);
    }
    if (HasFlag(FlagStyle) && style_)
        style_->Paint(dc, GetValue(), r.left, r.top, GetDisplayText(), color, info.memDC);
    if (HasFlag(FlagText)) {
        // The object's own colour is the starting value, so it also serves for any mode not named
        // in the switch, such as an unexpected number from a record.
        QvColor ink = color;
        switch (textColor_) {
        case TextContrast: ink = GetContrastTextColor(color); break;
        case TextBackground: ink = info.background; break;
        case TextInk: ink = info.ink; break;
        }
        uint32_t format = kDtTop | kDtNoPrefix;
        // Anything other than left or right is centred, again covering unknown values.
        if (justify_ == JustifyLeft)
            format |= kDtLeft;
        else if (justify_ == JustifyRight)
            format |= kDtRight;
        else
            format |= kDtCenter;
        const std::string text = GetDisplayText();
        if (!text.empty())
            dc.DrawTextIn(text, r, format, GetFontLogFont(font_), ink);
    }
    // Comes last so that marks for the object's state lie above all layers. Derived classes add
    // their own by overriding it.
    PaintState(info);
}

// ---- editing

void QvPrettyObject::AccessText(ChangeStringInfo &info) {
    // Every operation other than Get stores the text.
    if (info.op == ChangeStringInfo::Get) {
        info.text = label_;
        return;
    }
    // Unchanged text stops here, which keeps a repeated or final call from resizing the object for
    // nothing.
    if (info.text == label_)
        return;
    label_ = info.text;
    // The size is settled before the repaint is asked for. In a block with pins this call also
    // moves the pins to the new edges.
    SizeToPreferred();
    Invalidate();
}

bool QvPrettyObject::Query(int32_t code) {
    if (code == QueryIsPaintable)
        return true;
    // A style counts as well, because it is handed the display text when painted.
    if (code == QueryCanTypeText)
        return HasFlag(FlagText) || HasFlag(FlagStyle);
    return QvRectangleObject::Query(code);
}

void QvPrettyObject::SetColor(QvColor color) {
    if (color == color_)
        return;
    color_ = color;
    Invalidate();
}

void QvPrettyObject::TransferToDialog(PropertyEditor &editor) {
    QvRectangleObject::TransferToDialog(editor);
    editor.SetText(IDC_PROP_TEXT, label_);
    editor.SetCheckBox(IDC_PROP_TEXT_CHECK, HasFlag(FlagText));
    editor.SetFont(font_);
    editor.SetButtonState(IDC_PROP_LEFT, justify_ == JustifyLeft);
    editor.SetButtonState(IDC_PROP_CENTER, justify_ == JustifyCenter);
    editor.SetButtonState(IDC_PROP_RIGHT, justify_ == JustifyRight);
    // Relies on the four button ids following one another in the order of the text colour values 0
    // to 3; the same holds when they are read back.
    for (int mode = 0; mode < 4; ++mode)
        editor.SetButtonState(IDC_PROP_PAINTED_COLOR + mode, textColor_ == mode);
    editor.SetCheckBox(IDC_PROP_STYLE_CHECK, HasFlag(FlagStyle));
    editor.SetStyle(style_);
    editor.SetCheckBox(IDC_PROP_BITMAP_CHECK, HasFlag(FlagBitmap));
    editor.SetBitmap(bitmap_);
    editor.SetCheckBox(IDC_PROP_BLOCK_CHECK, HasFlag(FlagBlock));
    editor.SetBlockLook(blockLook_);
    editor.SetColor(color_);
    const bool fixed = HasFlag(FlagFixedSize);
    editor.SetCheckBox(IDC_PROP_FIX_SIZE, fixed);
    // Without a fixed size the current size is shown, so ticking the box starts from what the user
    // sees.
    editor.SetInt(IDC_PROP_WIDTH, fixed ? fixedWidth_ : GetWidth());
    editor.SetInt(IDC_PROP_HEIGHT, fixed ? fixedHeight_ : GetHeight());
}

void QvPrettyObject::TransferFromDialog(PropertyEditor &editor) {
    QvRectangleObject::TransferFromDialog(editor);
    // The present state is passed along as the fallback value for the check box, and the bit then
    // follows the answer.
    auto flag = [this, &editor](int control, uint16_t bit) {
        if (editor.GetCheckBox(control, HasFlag(bit)))
            flags_ |= bit;
        else
            flags_ &= static_cast<uint16_t>(~bit);
    };
    editor.GetText(IDC_PROP_TEXT, label_);
    flag(IDC_PROP_TEXT_CHECK, FlagText);
    font_ = static_cast<int16_t>(editor.GetFont(font_));
    if (editor.GetButtonState(IDC_PROP_LEFT, justify_ == JustifyLeft))
        justify_ = JustifyLeft;
    if (editor.GetButtonState(IDC_PROP_CENTER, justify_ == JustifyCenter))
        justify_ = JustifyCenter;
    if (editor.GetButtonState(IDC_PROP_RIGHT, justify_ == JustifyRight))
        justify_ = JustifyRight;
    for (int mode = 0; mode < 4; ++mode)
        if (editor.GetButtonState(IDC_PROP_PAINTED_COLOR + mode, textColor_ == mode))
            textColor_ = mode;
    flag(IDC_PROP_STYLE_CHECK, FlagStyle);
    style_ = editor.GetStyle(style_);
    if (editor.GetCheckBox(IDC_PROP_BITMAP_CHECK, HasFlag(FlagBitmap))) {
        flags_ |= FlagBitmap;
        // Assigned directly, because SetBitmap would release the previous picture a second time.
        bitmap_ = editor.GetBitmap(bitmap_);  // the editor released the previous one
    } else {
        flags_ &= static_cast<uint16_t>(~FlagBitmap);
        SetBitmap(nullptr);
    }
    flag(IDC_PROP_BLOCK_CHECK, FlagBlock);
    blockLook_ = static_cast<int16_t>(editor.GetBlockLook(blockLook_));
    color_ = editor.GetColor(color_);
    if (editor.GetCheckBox(IDC_PROP_FIX_SIZE, HasFlag(FlagFixedSize))) {
        // Read before the flag is set. Asked afterwards, it would always be true, and an object
        // fixed for the first time would fall back on its stored zeros instead of its current
        // width and height.
        const bool wasFixed = HasFlag(FlagFixedSize);
        flags_ |= FlagFixedSize;
        // The record keeps each as 16 bits: a size is held to what it can store.
        fixedWidth_ = std::clamp(editor.GetInt(IDC_PROP_WIDTH, wasFixed ? fixedWidth_ : GetWidth()), 1, kMaxFixedSize);
        fixedHeight_ = std::clamp(editor.GetInt(IDC_PROP_HEIGHT, wasFixed ? fixedHeight_ : GetHeight()), 1, kMaxFixedSize);
    } else {
        flags_ &= static_cast<uint16_t>(~FlagFixedSize);
        // The stored size is cleared together with the flag, so an old size does not return when
        // the box is ticked again.
        fixedWidth_ = fixedHeight_ = 0;
    }
}

// ---- the inert object and its creators

void QvInertObject::GetPropertyDialogName(std::string &name) const { name = kGraphicPropEditDlg; }

QvCollectable *NewGraphicObject() { return new QvInertObject; }

// Starts with text as its only layer, so its size comes from the label alone until other layers
// are switched on.
QvCollectable *NewLabelObject() {
    auto *o = new QvInertObject;
    o->SetFlags(QvPrettyObject::FlagText);
    o->SetLabel("Label");
    o->SetFont(1);
    o->SetLayer(0);
    return o;
}

QvCollectable *NewBitmapObject() {
    auto *o = new QvInertObject;
    o->SetFlags(QvPrettyObject::FlagText | QvPrettyObject::FlagBitmap);
    // The reference obtained from the cache passes to the object, which releases it when the
    // picture is replaced or the object is destroyed.
    o->SetBitmap(FindBitmap("default.bmp", QvPrettyObject::kBitmapKey));
    o->SetLayer(QvInertObject::kBitmapLayer);
    return o;
}

// All three entries create the same class; they differ only in the flags and values their creators
// set, so the property dialog can turn one kind into another.
void QvInertObject::InitClass() {
    QvCollectable::RegisterClass(kShortHand, NewGraphicObject, "Graphic");
    QvCollectable::RegisterClass(kLabelCreator, NewLabelObject, "Label");
    QvCollectable::RegisterClass(kBitmapCreator, NewBitmapObject, "Bitmap");
}
