// The box that tells of a hardware failure of the sound engine and offers to recompile.
#pragma once
#include <string>

#include "resources/engine_ids.h"
#include "ui/dialog_win.h"

class QvConfig;

// The configuration's window, which owns the configuration's boxes; null when it has none
// (a box then goes to the main window).
HWND ConfigWindowHandle(const QvConfig &config);

class HardwareFailDialog : public ui::Dialog {
public:
    HardwareFailDialog(HWND owner, const std::string &text);

protected:
    void SetupWindow() override;

private:
    std::string text_;
};
