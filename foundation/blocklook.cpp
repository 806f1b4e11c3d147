/*
 * Draws bevelled boxes from a table whose rows pair a name and margins with a paint function.
 * InitBlockInfo has to fill the table first: until then PaintBlock draws nothing, margins read 0
 * and names are null. Calls that take an index clamp it and read that row. The painters get a
 * light and a dark edge colour from GetEdgeColors and leave the drawing to the device context.
 */
#include "foundation/blocklook.h"

#include <cctype>

#include "foundation/palette.h"
#include "qv/precond.h"
#include "ui/gfx/dc.h"

namespace {

using PaintFunc = void (*)(QvDC &dc, const QvRect &r, QvColor object, QvColor background);

struct BlockLook {
    const char *name;
    int32_t left, top, right, bottom;
    PaintFunc paintfunc;
};

BlockLook BlockInfo[kBlockLookCount];

int Clamp(int index) { return index < 0 ? 0 : index >= kBlockLookCount ? kBlockLookCount - 1 : index; }

// A 3-pixel light frame with the bottom and right sides redrawn dark, 3 pixels deep.
void PaintNormal(QvDC &dc, const QvRect &r, QvColor object, QvColor) {
    QvColor light, dark;
    GetEdgeColors(object, &light, &dark);
    dc.Rectangle(r, QvPen::Frame(light, 3), QvBrush::Solid(object));
    const QvPen pen = QvPen::Solid(dark);
    // Each pass moves one pixel inward. For a box 0,0,10,10 the first line runs (0,9), (9,9),
    // (9,0) and the third (2,7), (7,7), (7,2); the -1 is there because right and bottom lie just
    // outside the box.
    for (int32_t i = 0; i < 3; ++i) {
        const QvPoint pts[3] = {{r.left + i, r.bottom - i - 1}, {r.right - i - 1, r.bottom - i - 1},
                                {r.right - i - 1, r.top + i}};
        dc.Polyline(pts, 3, pen);
    }
}

// A 1-pixel frame in one edge colour, then the bottom and right sides in the other.
void PaintEdged(QvDC &dc, const QvRect &r, const QvBrush &fill, QvColor frame, QvColor edge) {
    // The frame has to come first: the line then covers its bottom and right sides, leaving
    // `frame` on the left and top.
    dc.Rectangle(r, QvPen::Frame(frame, 1), fill);
    const QvPoint pts[3] = {{r.left, r.bottom - 1}, {r.right - 1, r.bottom - 1}, {r.right - 1, r.top}};
    dc.Polyline(pts, 3, QvPen::Solid(edge));
}

// Dark on the left and top with light on the bottom and right makes the box look sunken;
// PaintPopout swaps the two.
void PaintInset(QvDC &dc, const QvRect &r, QvColor object, QvColor) {
    QvColor light, dark;
    GetEdgeColors(object, &light, &dark);
    PaintEdged(dc, r, QvBrush::Solid(object), dark, light);
}

// With no object colour showing, the edges are derived from the background, and the empty brush
// leaves the inside as it was.
void PaintInsetTransparent(QvDC &dc, const QvRect &r, QvColor, QvColor background) {
    QvColor light, dark;
    GetEdgeColors(background, &light, &dark);
    PaintEdged(dc, r, QvBrush::None(), dark, light);
}

void PaintPopout(QvDC &dc, const QvRect &r, QvColor object, QvColor) {
    QvColor light, dark;
    GetEdgeColors(object, &light, &dark);
    PaintEdged(dc, r, QvBrush::Solid(object), light, dark);
}

void PaintPopoutTransparent(QvDC &dc, const QvRect &r, QvColor, QvColor background) {
    QvColor light, dark;
    GetEdgeColors(background, &light, &dark);
    PaintEdged(dc, r, QvBrush::None(), light, dark);
}

bool SameNoCase(const char *a, const char *b) {
    for (; *a && *b; ++a, ++b)
        if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b)))
            return false;
    // The loop stops at the end of the shorter string, so this holds only if both ended: "Inset"
    // against "Inset Transparent" compares a zero with a space and fails.
    return *a == *b;
}

}  // namespace

void InitBlockInfo() {
    // A row's position is the index that objects store, so reordering rows changes how existing
    // objects look. Row 0 also serves unknown names and negative indexes.
    BlockInfo[0] = {"Normal", 6, 3, 6, 3, PaintNormal};
    BlockInfo[1] = {"Inset", 3, 3, 3, 3, PaintInset};
    BlockInfo[2] = {"Inset Transparent", 3, 3, 3, 3, PaintInsetTransparent};
    BlockInfo[3] = {"Popout", 3, 3, 3, 3, PaintPopout};
    BlockInfo[4] = {"Popout Transparent", 3, 3, 3, 3, PaintPopoutTransparent};
}

void ReleaseBlockInfo() {}

void PaintBlock(int index, QvDC &dc, int32_t left, int32_t top, int32_t right, int32_t bottom, QvColor objectColor,
                QvColor backgroundColor) {
    const BlockLook &look = BlockInfo[Clamp(index)];
    if (look.paintfunc)
        look.paintfunc(dc, QvRect{left, top, right, bottom}, objectColor, backgroundColor);
}

void GetBlockMargins(int index, int32_t *left, int32_t *top, int32_t *right, int32_t *bottom) {
    const BlockLook &look = BlockInfo[Clamp(index)];
    // A caller may pass null for any margin it does not need.
    if (left)
        *left = look.left;
    if (top)
        *top = look.top;
    if (right)
        *right = look.right;
    if (bottom)
        *bottom = look.bottom;
}

const char *GetBlockLookName(int index) { return BlockInfo[Clamp(index)].name; }

int GetBlockLookIndex(const char *name) {
    QV_REQUIRE(name != nullptr, "s != NULL");
    for (int i = 0; i < kBlockLookCount; ++i)
        if (BlockInfo[i].name && SameNoCase(BlockInfo[i].name, name))
            return i;
    return 0;
}

void EnumBlockLooks(void (*callback)(const char *name, void *arg), void *arg) {
    QV_REQUIRE(callback != nullptr, "callback");
    for (int i = 0; i < kBlockLookCount; ++i) {
        QV_REQUIRE(BlockInfo[i].name != nullptr, "BlockInfo[i].name");
        QV_REQUIRE(BlockInfo[i].paintfunc != nullptr, "BlockInfo[i].paintfunc");
        callback(BlockInfo[i].name, arg);
    }
}
