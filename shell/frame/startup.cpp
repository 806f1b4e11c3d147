/*
 * Turns the command line and the settings into calls on StartupViews, which does the opening.
 * LoadStartupViews tries the command line first and acts on the settings only when that opened no
 * view; both ways can reach RestoreAutoLoadViews. The cinema command line is parsed apart and only
 * fills a result.
 */
#include "shell/frame/startup.h"

#include "engine/dpuport.h"
#include "foundation/settings.h"
#include "qv/strtools.h"
#include "shell/base/shellsettings.h"

namespace {

bool IsSwitch(const std::string &word) { return !word.empty() && (word[0] == '/' || word[0] == '-'); }

// Both texts must end together: "/n" against "/ns" stops at index 2 with an "s" left over and
// gives false.
bool EqualsIgnoringCase(const std::string &a, const char *b) {
    size_t i = 0;
    for (; i < a.size() && b[i]; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return i == a.size() && !b[i];
}

}  // namespace

int RestoreAutoLoadViews(StartupViews &views) {
    int opened = 0;
    for (int n = 1;; ++n) {
        std::string key = "AutoLoad" + std::to_string(n);
        std::string file = ReadIniPathText(key.c_str(), "");
        if (file.empty())
            break;
        // A skipped or failing file does not end the run, but a gap does: with AutoLoad3 missing,
        // AutoLoad4 is not read.
        if (views.IsOnRemovableDrive(file))
            continue;
        if (views.Open(file))
            ++opened;
    }
    return opened;
}

int ParseCommandLine(const std::string &commandLine, StartupViews &views) {
    int opened = 0;
    for (const std::string &word : SplitCommandLine(commandLine, " ")) {
        if (IsSwitch(word)) {
            if (EqualsIgnoringCase(word.substr(1), "restore"))
                opened += RestoreAutoLoadViews(views);
            continue;
        }
        if (views.Open(word))
            ++opened;
    }
    return opened;
}

void LoadStartupViews(const std::string &commandLine, StartupViews &views) {
    std::string compile = Read(kCompileInitialView);
    std::string activate = Read(kActivateInitialView);
    std::string load = Read(kLoadInitialView);
    // Files that fail to open do not count, so a command line naming only such files still falls
    // through to the settings.
    if (ParseCommandLine(commandLine, views) > 0)
        return;
    if (Read(kRestoreViews)) {
        RestoreAutoLoadViews(views);
        return;
    }
    if (!compile.empty()) {
        views.OpenAndCompile(compile);
        return;
    }
    if (!activate.empty()) {
        views.OpenAndActivate(activate);
        return;
    }
    if (!load.empty()) {
        views.Open(load);
        return;
    }
    views.NewUntitled();
}

SolvanticCommandLine ParseSolvanticCommandLine(const std::string &commandLine, const std::string &defaultName,
                                               LinkSwitchTest isLinkSwitch) {
    SolvanticCommandLine result;
    result.name = defaultName;
    QvArgcArgv words(commandLine);
    for (const std::string &word : words.argv) {
        // The no-save switch is tested before the link test. Without a link test, any other switch
        // becomes the name.
        if (EqualsIgnoringCase(word, "/ns") || EqualsIgnoringCase(word, "-ns"))
            result.noSave = true;
        else if (isLinkSwitch && isLinkSwitch(word))
            continue;
        else
            result.name = word;
    }
    return result;
}

bool IsLinkSwitch(const std::string &word) {
    if (!IsSwitch(word) || word.size() < 2)
        return false;
    try {
        // An unknown name is reported by an exception; the index itself is not needed.
        FindPortIndex(word.substr(1));
        return true;
    } catch (...) {
        return false;
    }
}
