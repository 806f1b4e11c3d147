/*
 * Bridges stored window positions to ui::CreateArgs and RECT; attr's own values go in first, so
 * they survive when no complete position is stored.
 */
#include "foundation/settings_win.h"

#include "foundation/settings.h"

void ReadWindowPosition(const PositionSetting &setting, ui::CreateArgs &attr) {
    WindowAttr pos{attr.x, attr.y, attr.w, attr.h};
    Read(setting, &pos);
    attr.x = pos.x;
    attr.y = pos.y;
    attr.w = pos.w;
    attr.h = pos.h;
}

void WriteWindowPosition(const PositionSetting &setting, const RECT &r) {
    Write(setting, WindowAttr{r.left, r.top, r.right - r.left, r.bottom - r.top});
}
