// The source directory of Auto Define All, chosen as any file in it.
#include "devlib/autoall.h"
#include "foundation/filebrowser_win.h"
#include "qv/appctx_win.h"
#include "qv/qvfs.h"

bool AskSourceDirectory(std::string *directory) {
    QvFileBrowser browser(GetMainWindowHandle(), "View Files (*.qvw),*.qvw,Device Files (*.dvc),*.dvc",
                          "Select Source Directory", nullptr, "qvw", "LastViewDirectory", nullptr);
    if (!browser.ShowOpenDialog())
        return false;
    std::string drive, dir;
    SplitPath(browser.fileName, &drive, &dir, nullptr, nullptr);
    *directory = drive + dir;
    return true;
}
