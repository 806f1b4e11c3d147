/*
 * Wraps one common-dialog structure whose pointers lead into the object's own strings and buffers,
 * so the object must stay alive and in place while a dialog is up. Both Show methods take the same
 * path: they refuse while g_showing is set, otherwise hold that flag and a busy scope for the
 * length of the call and pass the outcome to Finish. Finish stores the chosen directory or reports
 * a failure, and the caller reads the choice from fileName.
 */
#include "foundation/filebrowser_win.h"

#include <cstring>

#include "foundation/filebrowser.h"
#include "foundation/settings.h"
#include "foundation/shellhooks.h"
#include "qv/appctx_win.h"
#include "qv/busy.h"
#include "qv/msgbox_win.h"
#include "qv/scopedflag.h"

namespace {
std::string Text(const char *s) { return s ? s : ""; }

// The common file dialog does not survive another opened from its own message loop (as a
// command posted meanwhile would open), so one is up at a time.
bool g_showing = false;
}  // namespace

QvFileBrowser::QvFileBrowser(HWND parent, const char *filterText, const char *title, const char *initialFile,
                             const char *defExtension, const char *iniKey, const char *initialDirectory)
    : filter(MakeFileFilter(filterText)),
      title(Text(title)),
      initialFile(Text(initialFile)),
      defExtension(Text(defExtension)),
      iniKey(Text(iniKey)),
      initialDir(Text(initialDirectory)) {
    // The member is tested, not the parameter of the same name, which may be null.
    if (!this->iniKey.empty())
        initialDir = ReadIniPathText(this->iniKey.c_str(), initialDir.c_str());
    // At most 259 characters are copied; the buffer starts zeroed, so its last byte stays the
    // terminator.
    std::strncpy(fileName, this->initialFile.c_str(), sizeof fileName - 1);
    // The real size of this build's structure: the dialog refuses any other.
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = parent;
    ofn.hInstance = GetAppInstance();
    ofn.lpstrFilter = filter.c_str();
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = fileName;
    ofn.nMaxFile = sizeof fileName;
    ofn.lpstrFileTitle = fileTitle;
    ofn.nMaxFileTitle = sizeof fileTitle;
    // Null leaves the choice of the start directory to the dialog.
    ofn.lpstrInitialDir = initialDir.empty() ? nullptr : initialDir.c_str();
    ofn.lpstrTitle = this->title.c_str();
    ofn.lpstrDefExt = this->defExtension.c_str();
    ofn.Flags = OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
}

bool QvFileBrowser::ShowOpenDialog() {
    if (g_showing)
        return Refuse();
    ScopedFlag showing(g_showing);
    BusyScope busy;
    ofn.Flags |= OFN_FILEMUSTEXIST;
    return Finish(GetOpenFileNameA(&ofn));
}

bool QvFileBrowser::ShowSaveDialog() {
    if (g_showing)
        return Refuse();
    ScopedFlag showing(g_showing);
    BusyScope busy;
    ofn.Flags |= OFN_NOREADONLYRETURN;
    if (promptOverwrite)
        ofn.Flags |= OFN_OVERWRITEPROMPT;
    return Finish(GetSaveFileNameA(&ofn));
}

bool QvFileBrowser::Refuse() {
    MessageBeep(MB_OK);
    return false;
}

bool QvFileBrowser::Finish(BOOL ok) {
    if (ok) {
        if (!iniKey.empty()) {
            std::string dir = DirectoryToRemember(fileName);
            if (!dir.empty())
                WriteIniString(iniKey.c_str(), dir.c_str());
        }
        return true;
    }
    // The dialog returns false for a cancel and for a failure alike; only a failure leaves a
    // nonzero code here.
    DWORD code = CommDlgExtendedError();
    if (code != 0)
        ShowMessageBox(ofn.hwndOwner, BrowseErrorText(code).c_str(), "Could Not Browse for File Name",
                       MB_OK | MB_ICONSTOP);
    return false;
}

bool QvFileBrowser::FileExists() const {
    DWORD a = GetFileAttributesA(fileName);
    // A directory of that name does not count as a file.
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}
