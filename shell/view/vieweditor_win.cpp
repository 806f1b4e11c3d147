// The editor's ways to the view window it works in, which the editor declares and the view
// room gives it: scrolling an object into sight, the property dialog over the window, and
// where the pointer is in the view, where the view and its objects are on the screen (natively: editing_native.cpp, editorshell_native.cpp).
#include <windows.h>

#include "shell/editor/editorshell.h"
#include "shell/editor/propedit.h"
#include "shell/editor/viewedit.h"
#include "shell/editor/viewtype.h"
#include "shell/view/viewwindow_win.h"

namespace {

ViewWindowBase *WindowOf(QvView &view) { return dynamic_cast<ViewWindowBase *>(view.GetWindow()); }

}  // namespace

void ScrollIntoView(QvView &view, const QvRect &bounds) {
    if (ViewWindowBase *window = WindowOf(view))
        window->ScrollIntoView(bounds);
}

bool RunPropertyPage(QvView &view, const std::string &page, const std::vector<QvObject *> &objects) {
    ViewWindowBase *window = WindowOf(view);
    return RunPropertyEditor(window ? window->Win().Handle() : nullptr, page, objects);
}

bool PointerInView(QvView &view, QvPoint *at) {
    ViewWindowBase *window = WindowOf(view);
    HWND h = window ? window->Win().Handle() : nullptr;
    POINT p;
    RECT client;
    if (!h || !GetCursorPos(&p) || !ScreenToClient(h, &p) || !GetClientRect(h, &client) || !PtInRect(&client, p))
        return false;
    *at = window->ClientToViewPoint({p.x, p.y});
    return true;
}

bool ViewOnScreen(QvView &view, QvRect *area, std::vector<QvRect> *objects) {
    ViewWindowBase *window = WindowOf(view);
    HWND h = window ? window->Win().Handle() : nullptr;
    RECT client;
    if (!h || !IsWindowVisible(h) || !GetClientRect(h, &client))
        return false;
    POINT origin{0, 0};
    ClientToScreen(h, &origin);
    *area = QvRect{client.left, client.top, client.right, client.bottom}.Offset(origin.x, origin.y);
    objects->clear();
    for (const auto &o : view.Objects()) {
        if (!o->IsShown() || o->Query(QueryIsWire) || o->Query(QueryIsNode))
            continue;
        const QvRect b = o->GetBounds();
        const QvPoint tl = window->ViewToClientPoint({b.left, b.top}), br = window->ViewToClientPoint({b.right, b.bottom});
        const QvRect r = QvRect{tl.x, tl.y, br.x, br.y}.Offset(origin.x, origin.y).Intersect(*area);
        if (!r.IsEmpty())
            objects->push_back(r);
    }
    return true;
}
