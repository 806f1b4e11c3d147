// The common Open and Save dialogs for every place that asks the user for a file. The
// directory of the file chosen is remembered under an [Orvel] key, and the dialog starts
// there next time; a failed dialog is reported in a message box, a cancelled one is not.
#pragma once
#include <windows.h>

#include <commdlg.h>

#include <string>

class QvFileBrowser {
public:
    // Null texts count as empty. With an INI key the start directory is the key's value,
    // the given initial directory being its default.
    QvFileBrowser(HWND parent, const char *filterText, const char *title, const char *initialFile,
                  const char *defExtension, const char *iniKey, const char *initialDirectory);
    QvFileBrowser(const QvFileBrowser &) = delete;
    QvFileBrowser &operator=(const QvFileBrowser &) = delete;

    // False at once, with a beep, while another browser's dialog is up: as if cancelled.
    bool ShowOpenDialog();
    bool ShowSaveDialog();
    bool FileExists() const;

    std::string filter, title, initialFile, defExtension, iniKey, initialDir;
    // The save dialog's own question before overwriting; off where the caller asks itself.
    bool promptOverwrite = true;
    char fileName[260] = {};
    char fileTitle[260] = {};
    char unused[260] = {};
    OPENFILENAMEA ofn{};

private:
    bool Finish(BOOL ok);
    bool Refuse();
};
