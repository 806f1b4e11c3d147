// The view commands whose handlers come from modules that join later (editing, grouping,
// align and pack, printing, the device library, the engine's activation, the cinema
// commands). Until a module installs its hook, its command does nothing and its item is grey.
#pragma once
#include <cstdint>

class QvConfig;
class QvView;

struct ViewCommandHook {
    void (*run)(int id, QvView &view, QvConfig *config) = nullptr;
    bool (*enabled)(int id, QvView &view, QvConfig *config) = nullptr;
};

// For the ids first..last; a later hook of the same ids replaces an earlier one.
void SetViewCommandHook(int first, int last, ViewCommandHook hook);
const ViewCommandHook *FindViewCommandHook(int id);
void RunViewCommandHook(int id, QvView &view, QvConfig *config);
bool IsViewCommandHookEnabled(int id, QvView &view, QvConfig *config);
void ClearViewCommandHooksForTest();

// The cinema edition's close rule of a view window (null until it is installed).
using CinemaCanClose = bool (*)(QvConfig &config);
void SetViewCinemaCanClose(CinemaCanClose fn);
CinemaCanClose GetViewCinemaCanClose();
