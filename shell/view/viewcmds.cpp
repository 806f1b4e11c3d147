#include "shell/view/viewcmds.h"

#include <vector>

namespace {
struct Entry {
    int first, last;
    ViewCommandHook hook;
};
std::vector<Entry> &Hooks() {
    static std::vector<Entry> hooks;
    return hooks;
}
CinemaCanClose g_cinemaCanClose = nullptr;
}  // namespace

void SetViewCommandHook(int first, int last, ViewCommandHook hook) { Hooks().push_back({first, last, hook}); }

const ViewCommandHook *FindViewCommandHook(int id) {
    auto &hooks = Hooks();
    for (auto it = hooks.rbegin(); it != hooks.rend(); ++it)
        if (id >= it->first && id <= it->last)
            return &it->hook;
    return nullptr;
}

void RunViewCommandHook(int id, QvView &view, QvConfig *config) {
    const ViewCommandHook *h = FindViewCommandHook(id);
    if (h && h->run)
        h->run(id, view, config);
}

bool IsViewCommandHookEnabled(int id, QvView &view, QvConfig *config) {
    const ViewCommandHook *h = FindViewCommandHook(id);
    return h && h->enabled && h->enabled(id, view, config);
}

void ClearViewCommandHooksForTest() { Hooks().clear(); }

void SetViewCinemaCanClose(CinemaCanClose fn) { g_cinemaCanClose = fn; }
CinemaCanClose GetViewCinemaCanClose() { return g_cinemaCanClose; }
