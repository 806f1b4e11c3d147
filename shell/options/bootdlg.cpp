/*
 * Reads and writes the start-up choices behind the options dialog, which are spread over
 * SYSTEM.INI, WIN.INI, the console's own settings and the user accounts. ReadBootSettings works
 * out the method and view from the entries it finds, and the Apply functions write them so that it
 * can find the choice again. Both sides recognise the console's entries by the program marker, so
 * the path written must contain it.
 */
#include "shell/options/bootdlg.h"

#include <cctype>

#include "foundation/settings.h"
#include "foundation/shellhooks.h"
#include "qv/facts.h"
#include "qv/profile.h"
#include "qv/qvfile.h"
#include "shell/base/shellsettings.h"
#include "shell/options/sysini.h"
#include "shell/users/user.h"
#include "shell/users/userfile.h"

// Must stay lower case, because HasProgramMarker lowers only the text it searches.
const char *const kProgramMarker = "orvel";

namespace {

std::string Lower(std::string s) {
    for (char &c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

bool HasProgramMarker(const std::string &text) { return Lower(text).find(kProgramMarker) != std::string::npos; }

// Characters collect in `token`, which is judged at each separator and once more at the end of the
// line. "Orvel.exe, clock.exe" with the marker "orvel" gives "clock.exe ". A null or empty marker
// is found in every token, so nothing is left.
std::string RemoveProgramTokens(const std::string &line, const char *marker) {
    std::string m = Lower(marker ? marker : "");
    std::string out, token;
    auto flush = [&] {
        if (!token.empty() && Lower(token).find(m) == std::string::npos)
            out += token + ' ';
        token.clear();
    };
    for (char c : line) {
        if (c == ' ' || c == ',' || c == ';' || c == '\t' || c == '\n')
            flush();
        else
            token += c;
    }
    flush();
    return out;
}

// A key left from an earlier choice could win over the new one in ReadBootSettings, so all are
// cleared together.
void ClearInitialViewKeys() {
    for (const PathSetting *view : {&kOldInitialView, &kLoadInitialView, &kCompileInitialView, &kActivateInitialView})
        Clear(*view);
    Clear(kRestoreViewsOption);
}

BootSettings ReadBootSettings() {
    BootSettings b;
    // The shell entry outranks `run` and `load`; with the marker in none of them the default
    // StartManual stays.
    if (HasProgramMarker(ReadSystemIniValue(kSystemIni, "boot", "shell")))
        b.method = StartAsShell;
    else if (HasProgramMarker(ReadSystemIniValue(kWinIni, "windows", "run")) ||
             HasProgramMarker(ReadSystemIniValue(kWinIni, "windows", "load")))
        b.method = StartAuto;
    const struct {
        const PathSetting &setting;
        int view;
    } loads[] = {{kCompileInitialView, ViewLoadCompile}, {kActivateInitialView, ViewLoadActivate}, {kLoadInitialView, ViewLoad}};
    for (const auto &l : loads) {
        std::string name = Read(l.setting);
        if (!name.empty()) {
            b.view = l.view;
            b.viewFile = name;
            return b;
        }
    }
    b.viewFile = Read(kOldInitialView);
    b.view = Read(kRestoreViewsOption) ? ViewRestore : ViewEmpty;
    return b;
}

void ApplyStartupMethod(int method, const std::string &programPath) {
    // Only a shell entry holding the marker is put back, so another program's shell stays as it
    // is.
    if (HasProgramMarker(ReadSystemIniValue(kSystemIni, "boot", "shell"))) {
        std::string old = Read(kOldShell);
        WriteSystemIniValue(kSystemIni, "boot", "shell", old.empty() ? "progman.exe" : old);
    }
    std::string load = RemoveProgramTokens(ReadSystemIniValue(kWinIni, "windows", "load"), kProgramMarker);
    std::string run = RemoveProgramTokens(ReadSystemIniValue(kWinIni, "windows", "run"), kProgramMarker);
    WriteSystemIniValue(kWinIni, "windows", "load", load);
    WriteSystemIniValue(kWinIni, "windows", "run", run);
    if (method == StartAuto) {
        // `run` is empty or ends in a blank here, so the path can follow directly.
        WriteSystemIniValue(kWinIni, "windows", "run", run + programPath);
    } else if (method == StartAsShell) {
        // Read again after the restore above, so the shell saved is the one to return to later.
        Write(kOldShell, ReadSystemIniValue(kSystemIni, "boot", "shell"));
        WriteSystemIniValue(kSystemIni, "boot", "shell", programPath);
    }
}

bool IsViewFile(const std::string &name) {
    if (name.empty())
        return false;
    QvFile f(name);
    return f.ReadHeader() && f.IsValid() && f.HasSection(QVSEC_OBJECTS);
}

// An id outside the five cases leaves all the keys cleared. For the two choices without a load,
// the text is kept as the old initial view, which ReadBootSettings returns again.
void ApplyViewAtStart(int view, const std::string &text) {
    ClearInitialViewKeys();
    switch (view) {
    case ViewRestore:
        Write(kRestoreViewsOption, true);
        Write(kOldInitialView, text);
        break;
    case ViewEmpty:
        Write(kOldInitialView, text);
        break;
    case ViewLoadCompile:
        Write(kCompileInitialView, text);
        break;
    case ViewLoadActivate:
        Write(kActivateInitialView, text);
        break;
    case ViewLoad:
        Write(kLoadInitialView, text);
        break;
    }
}

std::string ReducePrivilegeQuestion(int32_t oldLevel, int32_t newLevel) {
    std::string o = GetUserLevelName(oldLevel), n = GetUserLevelName(newLevel);
    return "You have chosen to reduce the Startup Privilege level from " + o + " to " + n +
           ". If you have not created any user accounts with " + o + " privilege level or higher, " + o +
           " privilege will be inaccessable in the future. Are you sure you want to reduce the privilege level at "
           "this time?";
}

// Having nothing to change counts as success: no start-up user, a negative level or the same
// level. The question comes before any change, and only when the start-up user is the current one
// and the level drops: 3 to 1 asks, 1 to 3 does not.
bool ApplyStartupPrivilege(ParentWindow owner, int32_t newLevel) {
    QvUser *startup = GetStartupUser();
    if (!startup || newLevel < 0 || newLevel == startup->level())
        return true;
    if (GetCurrentUser() == startup && newLevel < startup->level()) {
        std::string q = ReducePrivilegeQuestion(startup->level(), newLevel);
        if (ShowMessageBox(owner, q.c_str(), "Reduce Privilege Level", kMbYesNo | kMbIconQuestion) != kIdYes)
            return false;
    }
    startup->SetLevel(newLevel);
    startup->SetName("Default User");
    // An unlisted start-up account is not in the file: the change holds until the program ends.
    SaveUsers();
    RefreshCurrentUser();
    return true;
}
