// The start-up options dialog on its template BOOT_PREFERENCES.
#include <windows.h>

#include "foundation/filebrowser_win.h"
#include "foundation/helpkeys.h"
#include "foundation/shellhooks.h"
#include "qv/appctx.h"
#include "qv/facts.h"
#include "resources/dialog_ids.h"
#include "shell/base/beep.h"
#include "shell/base/shellsettings.h"
#include "shell/options/bootdlg.h"
#include "shell/users/userdlg.h"
#include "shell/base/wintools_win.h"
#include "ui/dialog_win.h"

namespace {

// SetupWindow fills the controls from ReadBootSettings, and CmOk hands them to the Apply
// functions. Radio ids double as the setting values, so each group's ids must be consecutive,
// between the first and last name used for it here.
class BootDialog : public ui::Dialog {
public:
    BootDialog(HWND parent, std::string programPath)
        : ui::Dialog(parent, "BOOT_PREFERENCES"), programPath_(std::move(programPath)) {
        // Only the three load choices need a file; the other two disable the field and its button.
        for (int id : {ViewLoadCompile, ViewLoadActivate, ViewLoad})
            OnCommand(id, [this] { EnableFile(true); });
        for (int id : {ViewEmpty, ViewRestore})
            OnCommand(id, [this] { EnableFile(false); });
        OnCommand(IDC_BOOT_BROWSE, [this] { CmBrowse(); });
        OnCommand(IDC_HELP_BUTTON, [] { ShowHelpTopic(helpkey::kStartupOptions); });
        OnCommand(IDOK, [this] { CmOk(); });
    }

protected:
    void SetupWindow() override {
        CenterWindow(hwnd_);
        BootSettings b = ReadBootSettings();
        CheckRadioButton(hwnd_, StartManual, StartAsShell, b.method);
        CheckRadioButton(hwnd_, ViewEmpty, ViewLoad, b.view);
        SetItemText(IDC_BOOT_VIEW_FILE, b.viewFile);
        EnableFile(b.view == ViewLoadCompile || b.view == ViewLoadActivate || b.view == ViewLoad);
        // The position in the list is taken as the level, here and in CmOk, so the names must run
        // from level 0 upwards without gaps. A start-up level beyond the list leaves nothing
        // selected, and CmOk then leaves the privilege alone.
        HWND list = Item(IDC_BOOT_PRIVILEGE);
        for (const std::string &name : GrantableLevelNames(GetCurrentUser() ? GetCurrentUser()->level() : 0))
            SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
        if (QvUser *startup = GetStartupUser())
            SendMessageA(list, CB_SETCURSEL, static_cast<WPARAM>(startup->level()), 0);
    }

private:
    void EnableFile(bool on) {
        EnableItem(IDC_BOOT_VIEW_FILE, on);
        EnableItem(IDC_BOOT_BROWSE, on);
    }
    // With no button checked the first id of the range is the answer, StartManual or ViewEmpty.
    int Checked(int first, int last) const {
        for (int id = first; id <= last; ++id)
            if (IsDlgButtonChecked(hwnd_, id) == BST_CHECKED)
                return id;
        return first;
    }
    void CmBrowse() {
        QvFileBrowser b(hwnd_, "View Files (*.qvw),*.qvw", "Open View", nullptr, "QVW", kLastViewDirectory.key, nullptr);
        if (b.ShowOpenDialog())
            SetItemText(IDC_BOOT_VIEW_FILE, b.fileName);
    }
    void CmOk() {
        ApplyStartupMethod(Checked(StartManual, StartAsShell), programPath_);
        std::string text = GetItemText(IDC_BOOT_VIEW_FILE, 260);
        int view = Checked(ViewEmpty, ViewLoad);
        // Only a load choice has its file checked. A refused file keeps the dialog open with the
        // name selected for retyping; the start method is written by then, and the next OK applies
        // it again.
        if ((view == ViewLoadCompile || view == ViewLoadActivate || view == ViewLoad) && !IsViewFile(text)) {
            ShellBeep();
            SetFocus(Item(IDC_BOOT_VIEW_FILE));
            SendMessageA(Item(IDC_BOOT_VIEW_FILE), EM_SETSEL, 0, -1);
            std::string box = "Cannot open \"" + text + "\" for read as a view file";
            ShowMessageBox(hwnd_, box.c_str(), "System Start-up", kMbOk | kMbIconExclamation);
            return;
        }
        ApplyViewAtStart(view, text);
        LRESULT level = SendMessageA(Item(IDC_BOOT_PRIVILEGE), CB_GETCURSEL, 0, 0);
        // CB_GETCURSEL gives -1 without a selection. The result is not used: declining the
        // reduction keeps the old level and still closes the dialog.
        if (level >= 0)
            ApplyStartupPrivilege(hwnd_, static_cast<int32_t>(level));
        EndModal(IDOK);
    }

    std::string programPath_;
};

}  // namespace

void RunStartupOptionsDialog(ParentWindow parent) { RunStartupOptionsDialog(parent, GetProgramFileName()); }

void RunStartupOptionsDialog(ParentWindow parent, const std::string &programPath) {
    // A null parent falls back to the main window as owner.
    BootDialog d(parent ? static_cast<HWND>(parent) : GetMainWindowHandle(), programPath);
    d.Execute();
}
