#include "foundation/settings_win.h"

#include "foundation/settings.h"

void ReadWindowPosition(const char *key, ui::CreateArgs &attr) {
    WindowAttr pos{attr.x, attr.y, attr.w, attr.h};
    ReadIniPosition(key, &pos);
    attr.x = pos.x;
    attr.y = pos.y;
    attr.w = pos.w;
    attr.h = pos.h;
}

void WriteWindowPosition(const char *key, const RECT &r) {
    WriteIniPosition(key, WindowAttr{r.left, r.top, r.right - r.left, r.bottom - r.top});
}
