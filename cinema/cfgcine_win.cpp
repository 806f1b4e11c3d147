/*
 * Gives the cinema commands their Windows side: boxes, file dialogs, the progress dialog, the
 * server link, the stored port and the port and Flash dialogs. A command puts its questions to the
 * CinemaUi object, which turns the pressed button into a plain number, and takes the link, the
 * port and the compile from the CinemaPlatform object. Both objects find the owner window through
 * CinemaOwnerWindow, and the platform finds the server through CinemaPrimaryLink. The port and
 * Flash calls go through the shared g_plugins table, which is read anew at each call.
 */
#include "cinema/cfgcine_win.h"

#include <map>
#include <memory>

#include "cinema/cinemapm_win.h"
#include "cinema/cinesettings.h"
#include "cinema/compinfopm.h"
#include "cinema/flashup_win.h"
#include "cinema/serialsv_win.h"
#include "cinema/dpucinlink.h"
#include "document/config.h"
#include "engine/dpulink.h"
#include "foundation/filebrowser_win.h"
#include "foundation/shellhooks.h"
#include "cinema/cfgsv.h"
#include "qv/appctx_win.h"
#include "qv/profile.h"
#include "resources/cinema_ids.h"

namespace {

constexpr char kSettingsFilter[] = "Screen Files (*.scn),*.scn";

// Shared and changeable: GetCinemaPlugins hands out a reference to it, so a replaced entry takes
// effect at the next port or Flash call.
CinemaPlugins g_plugins = PlatformCinemaPlugins();

// Where the settings dialogs start. Made when missing: a dialog given a folder that does not
// exist starts wherever the platform likes, next to System\ or in it.
std::string SettingsDirectory() {
    std::string start = GetUserFilesDirectory();
    // CreateDirectoryA makes one level only, which is enough because the parent is the program's
    // own directory.
    if (GetFileAttributesA(start.c_str()) == INVALID_FILE_ATTRIBUTES)
        CreateDirectoryA(start.c_str(), nullptr);
    return start;
}


class WinCinemaUi : public CinemaUi {
public:
    std::unique_ptr<CinemaProgress> OpenProgress(QvConfig &config, const std::string &title,
                                                 const std::string &waitText) override {
        // The dialog takes the wait text before the title, the reverse of this method. Both are
        // strings, so a mix-up would compile.
        return std::make_unique<CinemaPMDialog>(CinemaOwnerWindow(config), waitText, title);
    }
    void ShowWarning(QvConfig &config, const std::string &text, const std::string &title) override {
        Box(config, text, title, MB_OK | MB_ICONEXCLAMATION);
    }
    void ShowInformation(QvConfig &config, const std::string &text, const std::string &title) override {
        Box(config, text, title, MB_OK);
    }
    int AskYesNo(QvConfig &config, const std::string &text, const std::string &title) override {
        return Box(config, text, title, MB_YESNO | MB_ICONQUESTION);
    }
    int AskYesNoCancel(QvConfig &config, const std::string &text, const std::string &title) override {
        return Box(config, text, title, MB_YESNOCANCEL | MB_ICONQUESTION);
    }
    int AskOkCancel(QvConfig &config, const std::string &text, const std::string &title) override {
        return Box(config, text, title, MB_OKCANCEL | MB_ICONEXCLAMATION);
    }
    int AskContinueCancelExit(CinemaProgress &over, const std::string &text, const std::string &title) override {
        // The progress dialog's window is the owner here, not the view window, so the question
        // stays above the progress it interrupts.
        ContinueCancelExitDialog d(static_cast<HWND>(over.OwnerWindow()), text, title);
        return static_cast<int>(d.Execute());
    }
    int AskCanClose(QvConfig &config, bool offerProcessor) override {
        CanCloseDialog d(CinemaOwnerWindow(config), offerProcessor);
        return static_cast<int>(d.Execute());
    }
    bool ChooseSettingsToOpen(QvConfig &config, std::string *path) override {
        std::string start = SettingsDirectory();
        QvFileBrowser b(CinemaOwnerWindow(config), kSettingsFilter, "Open Settings", nullptr, "scn", nullptr,
                        start.c_str());
        // On a cancelled dialog the caller's path is left as it was; only the return value tells.
        if (!b.ShowOpenDialog())
            return false;
        *path = b.fileName;
        return true;
    }
    bool ChooseSettingsToSave(QvConfig &config, const std::string &initial, std::string *path) override {
        std::string start = SettingsDirectory();
        std::string name = InitialSettingsName(initial, GetSystemFilesDirectory());
        QvFileBrowser b(CinemaOwnerWindow(config), kSettingsFilter, "Save Settings To File", name.c_str(), "scn",
                        nullptr, start.c_str());
        if (!b.ShowSaveDialog())
            return false;
        *path = b.fileName;
        return true;
    }

private:
    static int Box(QvConfig &config, const std::string &text, const std::string &title, unsigned flags) {
        return ShowMessageBox(CinemaOwnerWindow(config), text.c_str(), title.c_str(), flags);
    }
};

class WinCinemaPlatform : public CinemaPlatform {
public:
    // One adapter per server link for the whole run: the commands hold it across their steps.
    CinemaLink *Link(QvConfig &config) override {
        DpuLink *primary = CinemaPrimaryLink(config);
        // The first request for a link creates an empty entry, which is filled below. No entry is
        // erased, so the returned pointer stays valid as long as the platform object.
        std::unique_ptr<DpuCinemaLink> &l = links_[primary];
        if (!l)
            l = std::make_unique<DpuCinemaLink>(primary);
        return l.get();
    }
    bool IsEngineCompiled(QvConfig &config) override {
        // The server check must come before IsCompiled is read, or the answer could still describe
        // a server that has since been replaced. Without a link the configuration's own word is
        // returned.
        if (DpuLink *primary = CinemaPrimaryLink(config))
            primary->CheckServer();
        return config.IsCompiled();
    }
    bool Compile(QvConfig &config, CinemaProgress &progress) override {
        return CompileForConnect(config, CinemaPrimaryLink(config), progress);
    }
    std::string ReadPort() override { return Read(kProcessorPort); }
    void WritePort(const std::string &portName) override {
        Write(kProcessorPort, portName);
    }
    bool CheckPort(QvConfig &config, CinemaLink *link, void *parent, std::string *portName) override {
        // The parent is an untyped pointer because the CinemaPlatform interface names no Windows
        // types; it has to be a window handle.
        HWND owner = parent ? static_cast<HWND>(parent) : CinemaOwnerWindow(config);
        return g_plugins.checkPort(owner, link, portName);
    }
    bool ChoosePort(QvConfig &config, CinemaLink *link, std::string *portName) override {
        return g_plugins.choosePort(CinemaOwnerWindow(config), link, portName);
    }
    bool UpgradeFlash(QvConfig &config, CinemaLink *link, const std::string &portName) override {
        return g_plugins.upgradeFlash(CinemaOwnerWindow(config), link, portName);
    }
    std::string MakeTempFile(const std::string &directory, const char *prefix) override {
        char path[MAX_PATH] = {};
        // With 0 as its number GetTempFileNameA picks a free name and also creates the file;
        // another number would only build the name. It uses at most three characters of the
        // prefix.
        if (!GetTempFileNameA(directory.c_str(), prefix, 0, path))
            return std::string();
        return path;
    }

private:
    std::map<DpuLink *, std::unique_ptr<DpuCinemaLink>> links_;
};

// Static objects, since InstallCinemaCommands is given plain pointers to them and the commands go
// on using these between calls.
WinCinemaUi g_ui;
WinCinemaPlatform g_platform;

}  // namespace

ContinueCancelExitDialog::ContinueCancelExitDialog(HWND parent, const std::string &message, const std::string &title)
    : ui::Dialog(parent, "CONTINUECANCELEXITDIALOG"), message_(message), title_(title) {
    // kStop is 2, the same as IDCANCEL, so a dialog dismissed with the cancel id also reads as a
    // stop.
    OnCommand(IDC_CINEMA_CONTINUE, [this] { EndModal(kContinue); });
    OnCommand(IDC_CINEMA_CANCEL, [this] { EndModal(kStop); });
    OnCommand(IDC_CINEMA_EXIT, [this] {
        // Posted, not sent, so that this dialog can end before the main window acts. While a
        // CinemaPMDialog is open, its PumpMessages takes the message out of the queue and its
        // destructor posts it again.
        if (HWND main = GetMainWindowHandle())
            PostMessageA(main, WM_CLOSE, 0, 0);
        EndModal(kStop);
    });
}

void ContinueCancelExitDialog::SetupWindow() {
    ui::CenterWindow(hwnd_);
    SetText(title_);
    SetItemText(IDC_CINEMA_MESSAGE, message_);
}

CanCloseDialog::CanCloseDialog(HWND parent, bool offerProcessor)
    : ui::Dialog(parent, "CANCLOSEDIALOG"), offer_(offerProcessor) {
    OnCommand(IDC_CINEMA_SAVE_TO_FILE, [this] { EndModal(kCloseSaveToFile); });
    OnCommand(IDC_CINEMA_SAVE_TO_PROCESSOR, [this] { EndModal(kCloseSaveToProcessor); });
    OnCommand(IDNO, [this] { EndModal(kIdNo); });
}

void CanCloseDialog::SetupWindow() {
    ui::CenterWindow(hwnd_);
    if (offer_) {
        SetItemText(IDC_CINEMA_MESSAGE,
                    "You are leaving without storing the current settings in the cinema processor.  Would you "
                    "like to Save To Processor now?");
    } else {
        SetItemText(IDC_CINEMA_MESSAGE,
                    "You are leaving without saving the current settings to a file.  Would you like to Save To "
                    "File now?");
        // With the button disabled the user cannot answer kCloseSaveToProcessor, so a caller that
        // did not offer it need not expect 111.
        EnableItem(IDC_CINEMA_SAVE_TO_PROCESSOR, false);
    }
}

// The order must follow the fields of CinemaPlugins: check, choose, upgrade. The first two have
// the same signature, so swapping them would compile and exchange the check with the dialog.
CinemaPlugins PlatformCinemaPlugins() { return {CheckProcessorPort, ChooseProcessorPort, RunFlashUpgradeDialog}; }

CinemaPlugins &GetCinemaPlugins() { return g_plugins; }

DpuLink *CinemaPrimaryLink(QvConfig &config) {
    // The configuration's own engine link wins; the general primary link serves while the engine
    // has none. The result can be null when neither exists, which IsEngineCompiled allows for.
    if (config.Engine().linkA)
        return config.Engine().linkA;
    DpuLink *primary = nullptr, *secondary = nullptr;
    GetDpuLinks(&primary, &secondary);
    return primary;
}

HWND CinemaOwnerWindow(QvConfig &config) {
    QvConfigWindow *w = config.GetWindow();
    // A view object may exist without a window handle, so both are tested before falling back to
    // the main window.
    HWND h = w ? static_cast<HWND>(w->GetHandle()) : nullptr;
    return h ? h : GetMainWindowHandle();
}

CinemaUi &GetWinCinemaUi() { return g_ui; }
CinemaPlatform &GetWinCinemaPlatform() { return g_platform; }
