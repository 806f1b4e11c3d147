// The base of the options dialogs: it centres itself on setup and offers the number fields.
#pragma once
#include <cstdint>

#include "ui/dialog_win.h"

class OptionsDialog : public ui::Dialog {
public:
    OptionsDialog(HWND parent, const char *templateName);

    // Up to 63 characters of decimal digits; anything else marks the field and gives false.
    bool GetUnsignedField(int id, uint32_t *value);
    // Beep, the focus on the control and its whole text selected.
    void MarkInvalidField(int id);

protected:
    void SetupWindow() override;
    // The colour lists of these dialogs are owner-drawn.
    void HandleColorList(int id);
};
