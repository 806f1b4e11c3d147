/*
 * Decides whether a configuration is written, under which name, and whether its window may close.
 * Questions go through ViewFilePrompts and writes through SaveChecked or SaveAs. The commands and
 * CanCloseView share two helpers: AskSaveName settles a name, and SaveUnderItsName deals with a
 * file changed on disk. When closing, a false from either one keeps the window open.
 */
#include "shell/view/viewfile.h"

#include "document/config.h"
#include "qv/precond.h"

ViewFilePrompts::~ViewFilePrompts() = default;

bool AskSaveName(ViewFilePrompts &prompts, std::string &name) {
    for (;;) {
        // Each round starts from the caller's name, not the one just refused, and `name` changes
        // only on success.
        std::string chosen = name;
        if (!prompts.ShowSaveDialog(chosen))
            return false;
        if (!prompts.FileExists(chosen)) {
            name = chosen;
            return true;
        }
        switch (prompts.Ask(chosen + " already exists. Overwrite existing file?", "Save View")) {
        case Answer::Yes:
            name = chosen;
            return true;
        case Answer::Cancel:
            return false;
        case Answer::No:
            break;
        }
    }
}

bool SaveUnderItsName(QvConfig *config, ViewFilePrompts &prompts) {
    // The first try does not overwrite; a Yes leaves the switch, and the loop's step sets
    // overwrite for the next try.
    for (bool overwrite = false;; overwrite = true) {
        switch (config->SaveChecked(overwrite)) {
        case QvConfig::SaveResult::Saved: return true;
        case QvConfig::SaveResult::Failed: return false;
        case QvConfig::SaveResult::ChangedOnDisk: break;
        }
        prompts.FocusWindow();
        std::string name = config->GetFileName();
        switch (prompts.Ask(name + " has been changed on disk since it was opened or last saved here.\n\n"
                                   "Yes overwrites it with this view, No saves this view under another name, "
                                   "Cancel saves nothing.",
                            "File Changed")) {
        case Answer::Yes:
            break;
        case Answer::No:
            // A cancelled dialog skips SaveAs and counts as not saved.
            return AskSaveName(prompts, name) && config->SaveAs(name);
        case Answer::Cancel:
            return false;
        }
    }
}

void CmSave(QvConfig *config, ViewFilePrompts &prompts) {
    QV_REQUIRE(config != nullptr, "config != NULL");
    if (!config->IsUntitled()) {
        SaveUnderItsName(config, prompts);
        return;
    }
    std::string name = config->GetFileName();
    if (AskSaveName(prompts, name))
        config->SaveAs(name);
}

void CmSaveAs(QvConfig *config, ViewFilePrompts &prompts) {
    QV_REQUIRE(config != nullptr, "config != NULL");
    std::string name = config->GetFileName();
    if (AskSaveName(prompts, name))
        config->SaveAs(name);
}

bool CanCloseView(QvConfig *config, ViewFilePrompts &prompts, const CloseRules &rules) {
    QV_REQUIRE(config != nullptr && config->GetView() != nullptr, "view != NULL");
    // Cinema is settled before the privilege and the changes are looked at; without a callback the
    // window may close.
    if (rules.cinema)
        return rules.cinemaCanClose ? rules.cinemaCanClose(*config) : true;
    // While the whole application closes, the missing privilege does not hold the window back.
    if (!rules.mayCloseView && !rules.applicationClosing) {
        if (rules.reportInsufficientPrivilege)
            rules.reportInsufficientPrivilege();
        return false;
    }
    if (config->IsModified()) {
        prompts.FocusWindow();
        // The shortened name is for display only; saving uses GetFileName.
        std::string text = prompts.ShownFileName(config->GetFileName()) + (config->IsUntitled()
                                                        ? " has not been saved. Save before closing?"
                                                        : " has changed. Save changes before closing?");
        switch (prompts.Ask(text, "Save View")) {
        case Answer::Cancel:
            return false;
        case Answer::Yes:
            if (config->IsUntitled()) {
                std::string name = config->GetFileName();
                if (!AskSaveName(prompts, name) || !config->SaveAs(name))
                    return false;
            } else if (!SaveUnderItsName(config, prompts)) {
                return false;
            }
            break;
        case Answer::No:
            break;
        }
    }
    // Reached only once closing is allowed, so a refused close remembers nothing. The name is read
    // afresh because SaveAs may have run above.
    if (rules.applicationClosing && !config->IsUntitled() && rules.rememberForNextStart)
        rules.rememberForNextStart(config->GetFileName());
    return true;
}
