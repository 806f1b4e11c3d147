#include "tests/walk/walkfiles.h"

#include <fstream>
#include <iterator>

#include "qv/zipkit.h"
#include "resources/command_ids.h"
#include "tests/e2e/e2e_win.h"
#include "tests/support/dialogdriver_win.h"
#include "tests/support/serverprocess_win.h"
#include "tests/support/topwindows_win.h"
#include "tests/support/wait_win.h"
#include "tests/walk/walkfaults.h"

namespace {

// How long a save or an open may take, its questions answered.
constexpr DWORD kFileMs = 20000;

std::string Bytes(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool Exists(const std::string &path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

std::string VisibleWindowsOf(DWORD pid);

std::string Joined(const std::vector<std::string> &boxes) {
    std::string all;
    for (const std::string &b : boxes)
        all += " [" + b + "]";
    return all.empty() ? " none" : all;
}

class FileEvents {
public:
    FileEvents(FileWalk &walk) : walk_(walk) {}
    bool Run(std::string *why);

private:
    int Pick(int n) { return static_cast<int>(walk_.random() % static_cast<uint32_t>(n)); }
    std::string Name(const char *stem, const char *ext) {
        return walk_.dir + stem + std::to_string(GetTickCount() % 100000) + ext;
    }
    // Chooses the command, fills its file dialog with `path` and answers what follows as a user
    // who wants it done, until `done` or nothing is left up; false with `why` when the console
    // failed or the dialog never came.
    // Waits for the command's file dialog, answering what comes before it, and fills it in.
    bool FillFileDialog(const char *dialog, const std::string &path, std::vector<std::pair<HWND, int>> *attempts,
                        HWND *filled, std::string *why);
    bool Through(int command, const char *dialog, const std::string &path, const std::function<bool()> &done,
                 std::string *why, DWORD quietMs = 3000);
    // A refusal's own box has come (a console that is slow to refuse is waited for, to kFileMs).
    bool RefusalSeen() const {
        for (const std::string &b : seen_)
            if (b.find("Failed") != std::string::npos)
                return true;
        return false;
    }
    bool Refusing(int command, const char *dialog, const std::string &path, std::string *why) {
        return Through(command, dialog, path, [this] { return RefusalSeen(); }, why, kFileMs);
    }
    bool Chosen(std::string *why);
    // A damaged copy of `good`: cut short, or bytes of another kind of file.
    std::string Damaged(const std::string &good);
    bool SaveAsAndReadBack(bool untitled, std::string *why);
    bool OpenDamagedView(std::string *why);
    bool SaveOverReadOnly(bool settings, std::string *why);
    bool DeviceFile(std::string *why);
    bool SaveSettings(std::string *why);
    bool OpenDamagedSettings(std::string *why);
    bool SystemFilesReadBack(const std::string &when, std::string *why);
    // The file's bytes are as they were, and the console said something; else `why`.
    bool Refused(const std::string &path, const std::string &before, const std::string &what, std::string *why);

    bool ViewInFront() {
        HWND view = ActiveView(walk_.frame);
        char cls[64] = "";
        return view && GetClassNameA(view, cls, sizeof cls) && lstrcmpA(cls, "QvWindow") == 0;
    }

    FileWalk &walk_;
    std::vector<std::string> seen_;
    // The event's command was greyed: a user leaves it, and so does the walk.
    bool left_ = false;
};

bool FileEvents::FillFileDialog(const char *dialog, const std::string &path, std::vector<std::pair<HWND, int>> *attempts,
                                HWND *filled, std::string *why) {
    const DWORD pid = GetProcessId(walk_.process);
    // Looked for, the questions before it answered at a person's pace.
    for (DWORD start = GetTickCount(); GetTickCount() - start < kFileMs; Sleep(100)) {
        if (!walk_.alive(why))
            return false;
        if (HWND d = TopWindowOf(pid, "#32770", dialog)) {
            if (TypeFileName(d, path)) {
                *filled = d;
                return true;
            }
            continue;  // gone before it was filled: asked again as it comes
        }
        // A question the command asks first (a change to keep) is answered as one who wants on.
        size_t known = seen_.size();
        ReadAndAnswer(walk_.boxes, pid, &seen_, attempts);
        for (size_t i = known; i < seen_.size(); ++i)
            walk_.log.Add("  box up: " + seen_[i]);
    }
    *why = std::string("the \"") + dialog + "\" dialog never came; boxes:" + Joined(seen_) +
           "; up:" + VisibleWindowsOf(pid);
    return false;
}

bool FileEvents::Through(int command, const char *dialog, const std::string &path,
                         const std::function<bool()> &done, std::string *why, DWORD quietMs) {
    seen_.clear();
    if (!walk_.enabled(command)) {
        walk_.log.Add("file event left: " + std::to_string(command) + " is greyed");
        left_ = true;
        return false;
    }
    walk_.log.Add("file: " + std::to_string(command) + " \"" + dialog + "\" " + path);
    PostMessageA(walk_.frame, WM_COMMAND, command, 0);
    walk_.boxes.SetMood(BoxCloser::Patient);
    std::vector<std::pair<HWND, int>> attempts;
    HWND filled = nullptr;
    if (!FillFileDialog(dialog, path, &attempts, &filled, why)) {
        walk_.boxes.SetMood(BoxCloser::Hasty);
        return false;
    }
    DWORD start = GetTickCount(), quiet = 0;
    bool ok = true;
    while (GetTickCount() - start < kFileMs) {
        if (!walk_.alive(why)) {
            ok = false;
            break;
        }
        size_t known = seen_.size();
        // The dialog just filled in is given time to take its name and ask what it asks; a
        // person does not press its OK again meanwhile.
        HWND leave = GetTickCount() - start < 5000 ? filled : nullptr;
        if (ReadAndAnswer(walk_.boxes, GetProcessId(walk_.process), &seen_, &attempts, leave)) {
            quiet = 0;
            // In the walk's events too: a console that goes meanwhile is reported with them.
            for (size_t i = known; i < seen_.size(); ++i)
                walk_.log.Add("  box up: " + seen_[i]);
        } else if (done()) {
            WaitFileSteady(path, 5000);  // the file is there; its last bytes follow
            break;
        } else if (quiet && GetTickCount() - quiet > quietMs) {
            break;  // nothing up for a while after the answers
        } else if (!quiet) {
            quiet = GetTickCount();
        }
        Sleep(150);  // a look at the boxes each glance: the quiet spell is counted in them
    }
    walk_.boxes.SetMood(BoxCloser::Hasty);
    return ok;
}

std::string FileEvents::Damaged(const std::string &good) {
    if (Pick(2) && good.size() > 32)
        return good.substr(0, 8 + Pick(static_cast<int>(good.size()) - 24));
    std::string foreign = "MZ\x90";  // a program's first bytes, then noise
    for (int i = 0; i < 300; ++i)
        foreign += static_cast<char>(Pick(256));
    return foreign;
}

bool FileEvents::Refused(const std::string &path, const std::string &before, const std::string &what,
                         std::string *why) {
    if (Bytes(path) != before) {
        *why = what + " changed " + path + "'s bytes (" + std::to_string(before.size()) + " -> " +
               std::to_string(Bytes(path).size()) + "); boxes:" + Joined(seen_);
        return false;
    }
    // A refusal says so in a box of its own ("File Open Failed", "Open Settings Failed"), not only
    // in the question before it.
    if (RefusalSeen())
        return true;
    *why = what + " was refused without a word; boxes:" + Joined(seen_);
    return false;
}

bool FileEvents::SaveAsAndReadBack(bool untitled, std::string *why) {
    if (untitled || !ViewInFront()) {
        untitled = true;
        walk_.log.Add("file: new view");
        HWND before = ActiveView(walk_.frame);
        PostMessageA(walk_.frame, WM_COMMAND, CM_NEW, 0);
        WaitUntil([&] { return ActiveView(walk_.frame) != before && ViewInFront(); }, 5000);
    }
    std::string path = Name(untitled ? "untitled" : "saved", ".qvw");
    if (!Through(CM_SAVE_AS, "Save View", path, [&] { return Exists(path); }, why))
        return false;
    if (!Exists(path)) {
        *why = "Save As of " + std::string(untitled ? "an untitled view" : "the view in front") + " to " + path +
               " wrote nothing; boxes:" + Joined(seen_);
        return false;
    }
    return walk_.readsBack(path, untitled ? "after Save As of an untitled view" : "after Save As", why);
}

bool FileEvents::OpenDamagedView(std::string *why) {
    std::string path = Name("damaged", ".qvw");
    std::string bytes = Damaged(Bytes(walk_.dir + "mixer.qvw"));
    std::ofstream(path, std::ios::binary) << bytes;
    bool ok = Refusing(CM_OPEN, "Open View", path, why) &&
              Refused(path, bytes, "opening a damaged view", why);
    // Read back at Exit it would fail; it has done its part.
    DeleteFileA(path.c_str());
    return ok;
}

bool FileEvents::SaveOverReadOnly(bool settings, std::string *why) {
    std::string path = settings ? Name("readonly", ".scn") : Name("readonly", ".qvw");
    std::string bytes = Bytes(walk_.dir + "mixer.qvw");
    std::ofstream(path, std::ios::binary) << bytes;
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY);
    if (!settings && !ViewInFront()) {
        walk_.log.Add("file: new view");
        PostMessageA(walk_.frame, WM_COMMAND, CM_NEW, 0);
        WaitUntil([&] { return ViewInFront(); }, 5000);
    }
    bool ok = settings ? Refusing(CM_SAVE_TO_FILE_AS, "Save Settings To File", path, why)
                       : Refusing(CM_SAVE_AS, "Save View", path, why);
    ok = ok && Refused(path, bytes, "saving over a read-only file", why);
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    return ok;
}

bool FileEvents::DeviceFile(std::string *why) {
    std::string device = Name("device", ".dvc");
    if (!CopyFileA((BinDir() + "Devices\\standard\\mixer\\mixer2x2.dvc").c_str(), device.c_str(), FALSE)) {
        *why = "the build's device file Devices\\standard\\mixer\\mixer2x2.dvc could not be copied";
        return false;
    }
    std::string path = Name("devsaved", ".qvw");
    return Through(CM_OPEN, "Open View", device, [] { return false; }, why) &&
           walk_.readsBack(device, "after it was opened", why) &&
           Through(CM_SAVE_AS, "Save View", path, [&] { return Exists(path); }, why) &&
           walk_.readsBack(path, "after Save As of a device file", why);
}

bool FileEvents::SystemFilesReadBack(const std::string &when, std::string *why) {
    const std::string system = walk_.dir + "System\\";
    if (!walk_.readsBack(system + "RT450.cfg", when, why))
        return false;
    std::vector<ZipMember> members;
    ZipStatus status = ReadZipDirectory(system + "RT450.def", &members);
    if (status != ZipStatus::Ok || members.empty()) {
        *why = "the factory settings System\\RT450.def do not read back " + when + ": " + ZipStatusText(status);
        return false;
    }
    return true;
}

bool FileEvents::SaveSettings(std::string *why) {
    std::string path = Name("settings", ".scn");
    if (!Through(CM_SAVE_TO_FILE_AS, "Save Settings To File", path, [&] { return Exists(path); }, why))
        return false;
    std::vector<ZipMember> members;
    ZipStatus status = ReadZipDirectory(path, &members);
    if (status != ZipStatus::Ok || members.empty()) {
        *why = "saved settings " + path + " do not read back: " + ZipStatusText(status) + "; boxes:" + Joined(seen_);
        return false;
    }
    return SystemFilesReadBack("after Save Settings As", why);
}

bool FileEvents::OpenDamagedSettings(std::string *why) {
    std::string path = Name("damaged", ".scn");
    std::string good;
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA((walk_.dir + "settings*.scn").c_str(), &fd);
    if (h != INVALID_HANDLE_VALUE) {
        good = Bytes(walk_.dir + fd.cFileName);
        FindClose(h);
    }
    std::string bytes = Damaged(good.empty() ? Bytes(walk_.dir + "System\\RT450.def") : good);
    std::ofstream(path, std::ios::binary) << bytes;
    const std::string cfg = walk_.dir + "System\\RT450.cfg", def = walk_.dir + "System\\RT450.def";
    std::string cfgBytes = Bytes(cfg), defBytes = Bytes(def);
    bool ok = Refusing(CM_CINEMA_OPEN, "Open Settings", path, why) &&
              Refused(path, bytes, "opening damaged settings", why);
    if (ok && (Bytes(cfg) != cfgBytes || Bytes(def) != defBytes)) {
        *why = "opening damaged settings changed the System files";
        ok = false;
    }
    DeleteFileA(path.c_str());
    return ok;
}

// The console's visible top-level windows, "class 'caption'", for the walk's events.
std::string VisibleWindowsOf(DWORD pid) {
    struct Collect {
        DWORD pid;
        std::string text;
    } c{pid, {}};
    EnumWindows(
        [](HWND w, LPARAM arg) -> BOOL {
            auto *c = reinterpret_cast<Collect *>(arg);
            DWORD owner = 0;
            GetWindowThreadProcessId(w, &owner);
            char cls[64] = "", caption[128] = "";
            if (owner == c->pid && IsWindowVisible(w)) {
                GetClassNameA(w, cls, sizeof cls);
                GetWindowTextA(w, caption, sizeof caption);
                c->text += std::string(" ") + cls + " '" + caption + "'";
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&c));
    return c.text;
}

bool FileEvents::Run(std::string *why) {
    bool ok = Chosen(why);
    if (ok || !left_)
        return ok;
    // A greyed command's event ends there, with nothing of it to check.
    return walk_.alive(why);
}

bool FileEvents::Chosen(std::string *why) {
    walk_.prepare();
    // A user meets the File menu only once the console takes input again: while a modal window
    // the walk does not answer is up (a print under way), the frame is disabled and waits.
    WaitUntil([&] { return IsWindowEnabled(walk_.frame) != FALSE; }, 30000);
    if (!IsWindowEnabled(walk_.frame)) {
        walk_.log.Add("file event left: the frame takes no input; up:" + VisibleWindowsOf(GetProcessId(walk_.process)));
        return walk_.alive(why);
    }
    if (walk_.edition == EditionCinema) {
        // The settings commands are the connected configuration's; the walk reconnects first.
        if (StatusPaneText(walk_.frame, kProgressPane) != "Connected")
            return true;
        switch (Pick(3)) {
        case 0: return SaveSettings(why);
        case 1: return OpenDamagedSettings(why);
        default: return SaveOverReadOnly(true, why);
        }
    }
    switch (Pick(5)) {
    case 0: return SaveAsAndReadBack(true, why);
    case 1: return SaveAsAndReadBack(false, why);
    case 2: return OpenDamagedView(why);
    case 3: return SaveOverReadOnly(false, why);
    default: return DeviceFile(why);
    }
}

}  // namespace

bool FileEvent(FileWalk &walk, std::string *why) { return FileEvents(walk).Run(why); }
