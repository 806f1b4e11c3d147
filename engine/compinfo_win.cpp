/*
 * Puts the compile's progress lines on a Windows status box. StatusBoxLines owns the box and
 * passes calls through; CompileInfoBox joins it to the line mapping and the system tick count.
 */
#include "engine/compinfo_win.h"

#include "foundation/statbox_win.h"

StatusBoxLines::StatusBoxLines(HWND owner, const char *caption)
    : box_(std::make_unique<StatusBoxIF>(owner, caption)) {}

// Defined here because unique_ptr can delete StatusBoxIF only where its type is complete.
StatusBoxLines::~StatusBoxLines() = default;

void StatusBoxLines::SetItemText(int line, const std::string &text) { box_->SetItemText(line, text.c_str()); }
bool StatusBoxLines::GetItemText(int line, std::string &text) { return box_->GetItemText(line, text); }
int StatusBoxLines::GetItemCount() { return box_->GetItemCount(); }
bool StatusBoxLines::CancelPressed() { return box_->CancelPressed(); }
void StatusBoxLines::WaitForOk() { box_->WaitForOk(); }
void *StatusBoxLines::GetWindowHandle() { return box_->GetWindowHandle(); }

// BoxHolder must stay the first base: bases are destroyed in reverse, so the lines also outlast
// their user.
CompileInfoBox::CompileInfoBox(QvConfig *config, DpuLink *link, const char *caption, HWND owner)
    : BoxHolder(owner, caption), CompileInfoLines(config, link, lines, [] { return static_cast<uint32_t>(GetTickCount()); }) {}
