// The walk's users: log-ons and log-offs, a designer's Change Password checked by logging on
// with the old and the new password, and an account renamed through Account Administration.
#include "resources/users_ids.h"
#include "tests/support/topwindows_win.h"
#include "tests/support/wait_win.h"
#include "tests/walk/walkrun_win.h"

void Walk::LogOnOrOff() {
    if (Pick(3) == 0) {
        log_.Add("log off");
        noAccess_ = false;
        PostMessageA(frame_, WM_COMMAND, kCmLogOff, 0);
        return;
    }
    int level = Pick(5);
    LogOn(level, Pick(8) == 0);
}

void Walk::LogOn(int level, bool wrong) { LogOnWith(level, wrong ? "nope" : passwords_[level], wrong); }

bool Walk::LogOnWith(int level, const std::string &password, bool wrong) {
    return LogOnAs("walk" + std::to_string(level), level, password, wrong);
}

bool Walk::LogOnAs(const std::string &name, int level, const std::string &password, bool wrong) {
    boxes_.SetLogOn(name, password);
    boxes_.ClearLoggedOnAsked();
    log_.Add("log on as " + name + (wrong ? " with a wrong password" : ""));
    PostMessageA(frame_, WM_COMMAND, kCmLogOn, 0);
    // The box comes when the frame gets to the command; a user without the right gets none.
    WaitForTopWindow(GetProcessId(process_), "#32770", "Log On", 3000);
    std::string stuck;
    boxes_.CloseAll(10000, &stuck);
    if (boxes_.loggedOnAsked()) {
        // A wrong password keeps whoever was logged on; a level-0 session starts only once the
        // console shows the user on.
        if (!wrong && (level != 0 || ShowsLoggedOn("walk0"))) {
            noAccess_ = level == 0;
            noAccessSessions_ += noAccess_;
            noAccessFrom_ = ReadCallLog(callLog_).size();
            noAccessSince_ = GetTickCount();
            // The pane names the user before the bars are rebuilt for them: the bar is read
            // once it has changed, or once the wait is over, to fail on.
            if (noAccess_)
                WaitUntil([&] {
                    std::string ignored;
                    return menus_.LevelZeroBarGreyed(&ignored);
                }, 3000);
        }
    }
    boxes_.SetLogOn("", "");
    return boxes_.loggedOnAsked();
}

bool Walk::ShowsLoggedOn(const std::string &name) {
    // The cinema edition keeps one account, its start-up operator, and reads no user file: a
    // walk account's log-on fails there (its journal says so, in a terminal the walk does not
    // show), so no level-0 session begins.
    if (edition_ == EditionCinema)
        return false;
    // The console's pane 3 names who is on.
    if (WaitUntil([&] { return StatusPaneText(frame_, kUserPane) == name; }, 3000))
        return true;
    log_.Add("  " + name + " is not shown logged on");
    return false;
}

bool Walk::LogOnSurely(int level, const std::string &password, bool wrong, std::string *why) {
    return LogOnSurelyAs("walk" + std::to_string(level), level, password, wrong, why);
}

bool Walk::LogOnSurelyAs(const std::string &name, int level, const std::string &password, bool wrong,
                         std::string *why) {
    for (int i = 0; i < 3; ++i, Sleep(500))  // a user who got no box tries again a moment later
        if (LogOnAs(name, level, password, wrong))
            return true;
    *why = "Log On, chosen three times, showed no box";
    return false;
}

bool Walk::BarShowsNew(bool shows) {
    return WaitUntil(
        [&] {
            bool has = false;
            for (const MenuItemState &i : menus_.Items())
                has = has || i.id == kCmNew;
            return has == shows;
        },
        4000);
}

bool Walk::PasswordRound(std::string *why) {
    int level = 3 + Pick(2);
    if (!LogOnSurely(level, passwords_[level], false, why))
        return false;
    if (!BarShowsNew(true)) {
        *why = "logged on as walk" + std::to_string(level) + ", the bar shows no New";
        return false;
    }
    enum Kind { Good, Differs, Empty };
    Kind kind = static_cast<Kind>(Pick(3));
    std::string typed = kind == Empty ? "" : "np" + std::to_string(level) + "x" + std::to_string(Pick(1000));
    log_.Add("change walk" + std::to_string(level) + "'s password to \"" + typed + "\"" +
             (kind == Differs ? ", repeated wrong" : ""));
    PostMessageA(frame_, WM_COMMAND, kCmChangePassword, 0);
    HWND box = WaitForTopWindow(GetProcessId(process_), "#32770", "Change Password", 5000);
    if (!box)
        return CloseBoxes(10000, "a box stayed up after Change Password: ", why);
    for (int id : {IDC_PASSWORD_ENTRY, IDC_PASSWORD_REPEAT}) {
        std::string text = id == IDC_PASSWORD_REPEAT && kind == Differs ? typed + "z" : typed;
        SendMessageTimeoutA(GetDlgItem(box, id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()),
                            SMTO_ABORTIFHUNG, 2000, nullptr);
    }
    PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(box, IDOK)));
    // OK taken: the dialog gone, or a refusal's box over it.
    WaitUntil([&] { return !IsWindowVisible(box) || TopWindowOf(GetProcessId(process_), "#32770") != box; }, 5000);
    // A refused password asks Retry or Cancel; the hasty answer, Cancel, keeps the old one.
    if (!CloseBoxes(10000, "a box stayed up after Change Password: ", why))
        return false;
    std::string old = passwords_[level];
    bool changed = kind == Good;
    ++passwordRounds_;
    if (changed)
        passwords_[level] = typed;
    // Someone who sees no New item, then the designer with the old password and the new.
    if (!LogOnSurely(0, passwords_[0], false, why))
        return false;
    if (!BarShowsNew(false)) {
        *why = "logged on as walk0, the bar still shows New";
        return false;
    }
    if (!LogOnSurely(level, old, changed, why))
        return false;
    if (!BarShowsNew(!changed)) {
        *why = std::string("walk") + std::to_string(level) + "'s old password " + (changed ? "still" : "no longer") +
               " logs on after Change Password " + (changed ? "took" : "refused") + " \"" + typed + "\"";
        return false;
    }
    if (changed) {
        if (!LogOnSurely(level, typed, false, why))
            return false;
        if (!BarShowsNew(true)) {
            *why = "walk" + std::to_string(level) + "'s new password \"" + typed + "\" does not log on";
            return false;
        }
    }
    return true;
}

bool Walk::PrivilegesRound(std::string *why) {
    OperatorLogOn();
    ++privilegeRounds_;
    PostMessageA(frame_, WM_COMMAND, kCmEditOperatorPrivileges, 0);
    HWND box = WaitForTopWindow(GetProcessId(process_), "#32770", "Operator Privileges", 5000);
    if (!box)
        return CloseBoxes(10000, "a box stayed up after Operator Privileges: ", why);
    WaitPainted(box);  // the dialog ticks its boxes as it shows
    constexpr int kCloseApplication = IDC_AUTH_BIT0 + 1, kRunDiagnostics = IDC_AUTH_BIT0 + 3;
    for (int id : {kCloseApplication, kRunDiagnostics})
        if (Pick(2))
            SendMessageTimeoutA(GetDlgItem(box, id), BM_CLICK, 0, 0, SMTO_ABORTIFHUNG, 2000, nullptr);
    const bool mayExit = BoxChecked(box, kCloseApplication), mayDiagnose = BoxChecked(box, kRunDiagnostics);
    log_.Add(std::string("operators may: close the application ") + (mayExit ? "yes" : "no") +
             ", run diagnostics " + (mayDiagnose ? "yes" : "no") + ", OK");
    PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(box, IDOK)));
    WaitUntil([&] { return !IsWindow(box); }, 10000);
    if (!CloseBoxes(10000, "a box stayed up after Operator Privileges: ", why))
        return false;
    if (!LogOnSurely(1, passwords_[1], false, why))
        return false;
    std::string seen;
    if (WaitUntil([&] {
        int exitOn = -1, diagnoseOn = -1;
        for (const MenuItemState &i : menus_.Items()) {
            if (i.id == kCmExit)
                exitOn = i.enabled;
            if (i.id == kCmDiagnostics)
                diagnoseOn = i.enabled;
        }
        // A command taken away is greyed, or left off the bar.
        seen = "Exit " + std::to_string(exitOn) + ", Hardware Diagnostics " + std::to_string(diagnoseOn);
        return (exitOn == 1) == mayExit && (diagnoseOn == 1) == mayDiagnose;
    }, 4000))
        return true;
    *why = std::string("after Operator Privileges gave operators close ") + (mayExit ? "yes" : "no") +
           " and diagnostics " + (mayDiagnose ? "yes" : "no") + ", an operator's bar shows " + seen +
           " (1 enabled, 0 greyed, -1 missing)";
    return false;
}

bool Walk::RenameAccount(const std::string &from, const std::string &to, std::string *password, std::string *why) {
    HWND admin = nullptr;
    // The console may still be closing a box and ignore the command: chosen again, as a user would.
    for (int i = 0; i < 3 && !admin; ++i) {
        log_.Add("account administration: rename " + from + " to " + to);
        PostMessageA(frame_, WM_COMMAND, kCmEditUserList, 0);
        admin = WaitForTopWindow(GetProcessId(process_), "#32770", "Account Administration", 5000);
        if (!admin && !CloseBoxes(10000, "a box stayed up after Account Administration: ", why))
            return false;
    }
    if (!admin) {
        *why = "Account Administration, chosen three times by walk4, showed no box";
        return false;
    }
    WaitPainted(admin);  // the dialog fills its list as it shows
    HWND list = GetDlgItem(admin, IDC_ADMIN_ACCOUNTS);
    DWORD_PTR count = 0;
    SendMessageTimeoutA(list, LB_GETCOUNT, 0, 0, SMTO_ABORTIFHUNG, 2000, &count);
    int line = -1;
    std::string lines;
    for (int i = 0; i < static_cast<int>(count); ++i) {
        // Another process's list answers its lines whole only in wide characters.
        wchar_t wide[128] = L"";
        SendMessageTimeoutW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(wide), SMTO_ABORTIFHUNG, 2000, nullptr);
        char text[128] = "";
        WideCharToMultiByte(CP_ACP, 0, wide, -1, text, sizeof text, nullptr, nullptr);
        lines += std::string(lines.empty() ? "" : ", ") + text;
        if (std::string(text).rfind(from + " - ", 0) == 0)
            line = i;
    }
    if (line < 0) {
        *why = "Account Administration lists no " + from + " (it lists: " + lines + ")";
        return false;
    }
    SendMessageTimeoutA(list, LB_SETCURSEL, line, 0, SMTO_ABORTIFHUNG, 2000, nullptr);
    PostMessageA(admin, WM_COMMAND, MAKEWPARAM(IDC_ADMIN_ACCOUNTS, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
    PostMessageA(admin, WM_COMMAND, MAKEWPARAM(IDC_ADMIN_EDIT, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(admin, IDC_ADMIN_EDIT)));
    HWND props = WaitForTopWindow(GetProcessId(process_), "#32770", "Account Properties", 5000);
    if (!props) {
        *why = "Edit on " + from + "'s line in Account Administration showed no Account Properties";
        return false;
    }
    WaitPainted(props);  // the dialog fills its fields as it shows
    if (ItemText(props, IDC_USER_NAME) != from) {
        *why = "Account Properties of " + from + " shows the name \"" + ItemText(props, IDC_USER_NAME) + "\"";
        return false;
    }
    SendMessageTimeoutA(GetDlgItem(props, IDC_USER_NAME), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(to.c_str()),
                        SMTO_ABORTIFHUNG, 2000, nullptr);
    SendMessageTimeoutA(GetDlgItem(props, IDC_USER_NEW_PASSWORD), BM_CLICK, 0, 0, SMTO_ABORTIFHUNG, 2000, nullptr);
    *password = ItemText(props, IDC_USER_PASSWORD);
    log_.Add("  " + to + "'s new password \"" + *password + "\", OK, OK");
    PostMessageA(props, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(props, IDOK)));
    if (!WaitGone(props, 10000)) {
        *why = "Account Properties stayed up after OK on the name " + to;
        return false;
    }
    PostMessageA(admin, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(admin, IDOK)));
    if (!WaitGone(admin, 10000)) {
        *why = "Account Administration stayed up after OK";
        return false;
    }
    return CloseBoxes(10000, "a box stayed up after Account Administration: ", why);
}

bool Walk::AccountsRound(std::string *why) {
    const int level = 1 + Pick(3);
    const std::string name = "walk" + std::to_string(level), renamed = name + "r" + std::to_string(Pick(1000));
    const std::string old = passwords_[level];
    OperatorLogOn();
    std::string password;
    if (!RenameAccount(name, renamed, &password, why))
        return false;
    ++accountRounds_;
    // The new name logs on with the password the dialog showed; the old one, with its old
    // password, is refused and leaves the new name on.
    if (!LogOnSurelyAs(renamed, level, password, false, why))
        return false;
    if (!ShowsLoggedOn(renamed)) {
        *why = name + ", renamed " + renamed + " with the password \"" + password + "\", does not log on as " + renamed;
        return false;
    }
    if (!LogOnSurelyAs(name, level, old, true, why))
        return false;
    Sleep(300);  // the pane's time to change: what is checked is that it did not
    if (StatusPaneText(frame_, kUserPane) != renamed) {
        *why = "after " + name + " was renamed " + renamed + ", the old name logs on (the bar shows \"" +
               StatusPaneText(frame_, kUserPane) + "\")";
        return false;
    }
    // Back to the walk's own name, with another password, which the walk then uses.
    OperatorLogOn();
    if (!RenameAccount(renamed, name, &password, why))
        return false;
    passwords_[level] = password;
    if (!LogOnSurely(level, password, false, why))
        return false;
    if (!ShowsLoggedOn(name)) {
        *why = renamed + ", renamed back " + name + " with the password \"" + password + "\", does not log on";
        return false;
    }
    return true;
}
