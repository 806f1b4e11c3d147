// Control styles: the look of an operable control as an ordered list of paint intervals with a
// face size, a drag travel and an id. One fixed table of 100 rows, built at start-up; a control
// stores only the style id, and an id without a style paints as row 0, "missing style".
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "document/interval.h"

class QvStyle {
public:
    QvStyle(const char *name, int32_t id, int32_t indicator);
    ~QvStyle();
    QvStyle(const QvStyle &) = delete;
    QvStyle &operator=(const QvStyle &) = delete;

    // Appends and takes ownership; painting follows insertion order.
    void AddInterval(QvInterval *interval);
    // The face origin is (x, y); intervals whose range holds the value draw, in order.
    void Paint(QvDC &dc, int16_t value, int32_t x, int32_t y, const std::string &text, QvColor color,
               QvDC *memDC) const;
    void GetTravel(int32_t *x, int32_t *y) const;
    // Both components become the larger of their absolute values (faders).
    void MakeSquareTravel();

    const std::vector<std::unique_ptr<QvInterval>> &Intervals() const { return intervals_; }

    std::string name;
    QvSize face;  // grown by pictures and the crosshair, or set by the builder
    QvSize travel{256, 256};
    int32_t id;
    int32_t indicator;  // meters and LEDs

private:
    std::vector<std::unique_ptr<QvInterval>> intervals_;
};

constexpr int kStyleCount = 100;

struct StyleRow {
    int32_t id = 0;
    const char *name = nullptr;
    QvStyle *style = nullptr;
};

using StyleBuilder = QvStyle *(*)(const char *name, int32_t id);

void RegisterStyle(StyleBuilder builder, const char *name, int32_t id);
// Builds the 57 styles under the hourglass; the bitmap cache and the fonts must exist.
void InitStyleTable();
// Deletes every style; the rows keep their ids. Runs before the bitmap cache goes.
void TermStyleTable();
// Row 0's style for an id outside 0..99 or without a style; null before the table is built.
QvStyle *GetStyleById(int32_t id);
// The first row with a style whose name equals `name` ignoring case; 0 for none or null.
int32_t GetStyleIdByName(const char *name);
void EnumStyleNames(void (*callback)(const char *name, void *arg), void *arg);
const StyleRow &GetStyleRow(int32_t id);  // id in 0..99
