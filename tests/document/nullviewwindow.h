// A view window that shows nothing: it scrolls, invalidates and paints nowhere and has no
// context to draw into. A test's window derives from it and overrides only what it watches.
// Base is QvViewWindow, or QvConfigWindow for a configuration's window (which then still
// owes BringForward and RequestClose).
#pragma once
#include <cstdint>
#include <string>

#include "document/view.h"

template <class Base>
class NullViewWindowOf : public Base {
public:
    void SetCaption(const std::string &) override {}
    void AdjustScroller() override {}
    void SetScrollerAutoMode(bool) override {}
    void InvalidateViewRect(int32_t, int32_t, int32_t, int32_t) override {}
    void InvalidateAll() override {}
    void PaintViewRect(int32_t, int32_t, int32_t, int32_t) override {}
    void Update() override {}
    QvDC *GetViewDC() override { return nullptr; }
    void ReleaseViewDC(QvDC *) override {}
};

using NullViewWindow = NullViewWindowOf<QvViewWindow>;
