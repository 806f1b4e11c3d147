// The walk's options: User Interface Options changed and kept with OK, then read back from the
// console's ini, where its next start finds them.
#include "resources/options_ids.h"
#include "tests/support/topwindows_win.h"
#include "tests/support/wait_win.h"
#include "tests/walk/walkrun_win.h"

namespace {

constexpr int kCmUserInterfaceOptions = 502;

std::string IniText(const std::string &ini, const char *key) {
    char buf[64] = "";
    GetPrivateProfileStringA("Orvel", key, "", buf, sizeof buf, ini.c_str());
    return buf;
}

}  // namespace

bool Walk::OptionsRound(std::string *why) {
    OperatorLogOn();
    ++optionsRounds_;
    const std::string ini = dir_.path + "rt450.ini";
    const std::string undoBefore = IniText(ini, "UndoLevels");
    PostMessageA(frame_, WM_COMMAND, kCmUserInterfaceOptions, 0);
    HWND box = WaitForTopWindow(GetProcessId(process_), "#32770", "User Interface Options", 5000);
    if (!box)
        return CloseBoxes(10000, "a box stayed up after User Interface Options: ", why);
    WaitPainted(box);  // the dialog sets its controls as it shows
    for (int id : {IDC_UI_CLOSE_CHILD, IDC_UI_STRICT_Z})
        if (Pick(2))
            SendMessageTimeoutA(GetDlgItem(box, id), BM_CLICK, 0, 0, SMTO_ABORTIFHUNG, 2000, nullptr);
    // A number is kept; anything else is refused and the old number stays.
    const bool valid = Pick(3) != 0;
    const std::string undo = valid ? std::to_string(1 + Pick(50)) : Pick(2) ? "lots" : "";
    SendMessageTimeoutA(GetDlgItem(box, IDC_UI_UNDO), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(undo.c_str()),
                        SMTO_ABORTIFHUNG, 2000, nullptr);
    const bool strict = BoxChecked(box, IDC_UI_STRICT_Z), closeChild = BoxChecked(box, IDC_UI_CLOSE_CHILD);
    log_.Add("user interface options: overlap " + std::to_string(strict) + ", close children " +
             std::to_string(closeChild) + ", undo \"" + undo + "\", OK");
    PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(box, IDOK)));
    WaitUntil([&] { return !IsWindow(box); }, 10000);
    if (!CloseBoxes(10000, "a box stayed up after User Interface Options: ", why))
        return false;
    const auto word = [](bool on) { return std::string(on ? "True" : "False"); };
    const std::string wantUndo = valid ? undo : undoBefore;
    std::string got;
    // What OK wrote is in the file once the dialog is gone; a moment more for a slow disk.
    if (WaitUntil(
            [&] {
                got = IniText(ini, "StrictZOrder") + " " + IniText(ini, "CloseChildWindows") + " " +
                      IniText(ini, "UndoLevels");
                return got == word(strict) + " " + word(closeChild) + " " + wantUndo;
            },
            3000, 200))
        return true;
    *why = "User Interface Options kept with OK (overlap " + word(strict) + ", close children " + word(closeChild) +
           ", undo \"" + undo + "\") read back from the ini as \"" + got + "\", not \"" + word(strict) + " " +
           word(closeChild) + " " + wantUndo + "\"";
    return false;
}
