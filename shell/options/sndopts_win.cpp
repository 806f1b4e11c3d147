// The sound-engine options dialog on its template SOUNDENGINEOPTIONS.
#include <windows.h>

#include "resources/dialog_ids.h"
#include "shell/options/optionsdlg_win.h"
#include "foundation/helpkeys.h"
#include "foundation/shellhooks.h"
#include "shell/options/sndopts.h"
#include "shell/base/wintools_win.h"
#include "resources/options_ids.h"

namespace {

// Copies settings between the controls and SoundEngineSettings; the checks and the storing are
// left to ApplySoundEngineOptions. The class itself tracks whether the base-address list was
// touched, and keeps the switch picture next to the list in step with the selection.
class SoundEngineOptionsDialog : public OptionsDialog {
public:
    explicit SoundEngineOptionsDialog(HWND parent) : OptionsDialog(parent, "SOUNDENGINEOPTIONS") {
        // Any notification of the list, a selection change or only the focus passing through.
        table_.AddCommand(IDC_SND_BASE, [this](ui::Message &) {
            ShowDip();
            // Even passing focus counts, so a user can have the SYSTEM.INI entry redone for the
            // same address by visiting the list and pressing OK.
            touched_ = true;
            return true;
        });
        OnCommand(IDC_HELP_BUTTON, [] { ShowHelpTopic(helpkey::kSoundEngineOptions); });
        OnCommand(IDOK, [this] { CmOk(); });
    }

protected:
    void SetupWindow() override {
        OptionsDialog::SetupWindow();
        SoundEngineSettings s = ReadSoundEngineSettings();
        HWND rate = Item(IDC_SND_RATE);
        int selected = -1;
        for (int i = 0; i < 3; ++i) {
            SendMessageA(rate, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(kSampleRates[i]));
            if (s.sampleRate == kSampleRates[i])
                selected = i;
        }
        // A stored rate outside the three offered, such as 22050, goes into the edit part as text,
        // so OK reads back the same value.
        if (selected >= 0)
            SendMessageA(rate, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
        else
            SetWindowTextA(rate, s.sampleRate.c_str());
        CheckDlgButton(hwnd_, IDC_SND_DELAY, s.delayCompensate ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(hwnd_, IDC_SND_EXT_SYNC, s.extSync ? BST_CHECKED : BST_UNCHECKED);
        HWND base = Item(IDC_SND_BASE);
        for (int i = 0; i < kBaseAddressRows; ++i)
            SendMessageA(base, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(BaseAddressRowAt(i).text));
        // An index of -1 clears the selection, which is how an unrecognized stored address
        // appears.
        SendMessageA(base, CB_SETCURSEL, static_cast<WPARAM>(s.baseIndex), 0);
        ShowDip();
        CheckDlgButton(hwnd_, IDC_SND_LOAD_PRESET, s.loadPresetAfterCompile ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(hwnd_, IDC_SND_SET_VALUES, s.setValuesAfterCompile ? BST_CHECKED : BST_UNCHECKED);
        // Comes last, so that nothing the list sends while it is being filled counts as the user's
        // touch.
        touched_ = false;
    }

private:
    // CB_GETCURSEL answers CB_ERR, -1, without a selection, which is also what baseIndex uses for
    // none.
    int BaseIndex() const { return static_cast<int>(SendMessageA(Item(IDC_SND_BASE), CB_GETCURSEL, 0, 0)); }
    // Without a selection the clamp in BaseAddressRowAt picks row 0, so the picture reads
    // XXXXXXXX.
    void ShowDip() { SetItemText(IDC_SND_DIP, BaseAddressRowAt(BaseIndex()).dip); }
    // Collects everything afresh on each OK, so a dialog kept open by a refused field can simply
    // be corrected and confirmed again.
    void CmOk() {
        SoundEngineSettings s;
        s.sampleRate = GetItemText(IDC_SND_RATE, 64);
        s.delayCompensate = IsDlgButtonChecked(hwnd_, IDC_SND_DELAY) == BST_CHECKED;
        s.extSync = IsDlgButtonChecked(hwnd_, IDC_SND_EXT_SYNC) == BST_CHECKED;
        s.baseIndex = BaseIndex();
        s.loadPresetAfterCompile = IsDlgButtonChecked(hwnd_, IDC_SND_LOAD_PRESET) == BST_CHECKED;
        s.setValuesAfterCompile = IsDlgButtonChecked(hwnd_, IDC_SND_SET_VALUES) == BST_CHECKED;
        if (ApplySoundEngineOptions(hwnd_, s, touched_, [this](int id) { MarkInvalidField(id); }) == SoundOk::Closed)
            return EndModal(IDOK);
        // s.baseIndex was copied from the list, so the two differ only after a failed memory
        // exclusion reset it to 0. The picture is refreshed by hand because CB_SETCURSEL sends no
        // selection-change notification.
        if (s.baseIndex == 0 && BaseIndex() != 0) {
            SendMessageA(Item(IDC_SND_BASE), CB_SETCURSEL, 0, 0);
            ShowDip();
        }
    }

    bool touched_ = false;
};

}  // namespace

// Without a parent the main window becomes the owner.
void RunSoundEngineOptionsDialog(ParentWindow parent) {
    SoundEngineOptionsDialog d(parent ? static_cast<HWND>(parent) : GetMainWindowHandle());
    d.Execute();
}
