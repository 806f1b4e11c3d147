/*
 * Maps the compile's progress calls onto numbered lines of a status box and keeps its elapsed-time
 * line current. CompileInfoLines passes its calls on to a CompileStatusLines that it only refers
 * to, so that object must outlive it. The clock has no timer behind it: the time line advances
 * only when the compile asks IsCanceled.
 */
#include "engine/compinfo.h"

#include <cstdio>

CompileInfo::~CompileInfo() = default;
CompileStatusLines::~CompileStatusLines() = default;

CompileTimer::CompileTimer(TickSource ticks) : ticks_(std::move(ticks)) {
    start_ = ticks_();
    lastReport_ = start_;
}

bool CompileTimer::Update(std::string &text) {
    uint32_t now = ticks_();
    if (now - lastReport_ < 1000)
        return false;
    // The unsigned difference stays right across a wrap: start 0xFFFFFF00 and now 0x300 give 1024
    // ms, shown as 0 min 1 sec.
    long seconds = static_cast<long>((now - start_) / 1000);
    char buf[64];
    std::snprintf(buf, sizeof buf, "Elapsed time: %li min %li sec", seconds / 60, seconds % 60);
    text = buf;
    lastReport_ = now;
    return true;
}

CompileInfoLines::CompileInfoLines(QvConfig *config, DpuLink *link, CompileStatusLines &lines,
                                   CompileTimer::TickSource ticks)
    : CompileInfo(config, link), lines_(lines), timer_(std::move(ticks)) {}

void CompileInfoLines::SetItemText(int line, const std::string &text) { lines_.SetItemText(line, text); }
bool CompileInfoLines::GetItemText(int line, std::string &text) { return lines_.GetItemText(line, text); }
void CompileInfoLines::SetStepText(const std::string &text) { lines_.SetItemText(0, text); }
void CompileInfoLines::SetDetailText(const std::string &text) { lines_.SetItemText(1, text); }
void CompileInfoLines::SetLastItemText(const std::string &text) { lines_.SetItemText(lines_.GetItemCount() - 1, text); }
void CompileInfoLines::SetNoteText(const std::string &text) { lines_.SetItemText(lines_.GetItemCount() - 2, text); }
int CompileInfoLines::GetEngineItemCount() { return lines_.GetItemCount() - 2; }
int CompileInfoLines::GetItemCount() { return lines_.GetItemCount(); }

bool CompileInfoLines::IsCanceled() {
    std::string text;
    if (timer_.Update(text))
        SetLastItemText(text);
    return lines_.CancelPressed();
}

void CompileInfoLines::WaitForOk() { lines_.WaitForOk(); }
void *CompileInfoLines::GetWindowHandle() { return lines_.GetWindowHandle(); }
