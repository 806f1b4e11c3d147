// A frame with the status bar along its bottom edge, as the console's frame lays it out,
// and a privilege mask the tests can change.
#pragma once
#include <cstdint>
#include <memory>

#include "foundation/shellhooks.h"
#include "foundation/statusbar_win.h"
#include "ui/mdi_win.h"

class TestFrame : public ui::MdiFrame {
public:
    TestFrame() {
        attr.title = "Halcyra";
        attr.x = 20;
        attr.y = 20;
        attr.w = 900;
        attr.h = 600;
    }
    bool Create() override {
        if (!ui::MdiFrame::Create())
            return false;
        bar = std::make_unique<QvStatusBar>(hwnd_);
        bar->Create();
        RECT r;
        GetClientRect(hwnd_, &r);
        LayoutChildren(r.right, r.bottom);
        Show();
        Update();
        return true;
    }
    std::unique_ptr<QvStatusBar> bar;

protected:
    void LayoutChildren(int cw, int ch) override {
        int bh = bar ? bar->BarHeight() : 0;
        SetWindowPos(client_, nullptr, 0, 0, cw, ch - bh, SWP_NOZORDER | SWP_NOACTIVATE);
        if (bar && bar->Handle())
            SetWindowPos(bar->Handle(), nullptr, 0, ch - bh, cw, bh, SWP_NOZORDER | SWP_NOACTIVATE);
    }
};

// The privileges of the pretended current user.
inline uint32_t &TestPrivileges() {
    static uint32_t mask = 0xFFFFFFFFu;
    return mask;
}
inline void UseTestPrivileges(uint32_t mask) {
    TestPrivileges() = mask;
    SetPrivilegeTest([](uint32_t bits) { return (TestPrivileges() & bits) != 0; });
}
