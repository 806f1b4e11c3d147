#include "tests/walk/walk.h"

#include <algorithm>
#include <fstream>

#include "qv/qvfile.h"
#include "resources/users_ids.h"
#include "shell/users/userfile.h"
#include "tests/support/topwindows_win.h"
#include "tests/support/wait_win.h"
#include "tests/walk/walkdialogs.h"

void WalkLog::Add(const std::string &event) {
    events_.push_back(event);
    if (events_.size() > 40)
        events_.pop_front();
}

std::string WalkLog::Last() const {
    std::string all;
    for (const std::string &e : events_)
        all += "  " + e + "\n";
    return all;
}

namespace {

std::string TextOf(HWND w) {
    char buf[512] = "";
    SendMessageTimeoutA(w, WM_GETTEXT, sizeof buf, reinterpret_cast<LPARAM>(buf), SMTO_ABORTIFHUNG, 2000, nullptr);
    return buf;
}

// The push buttons of a box that close it, as ids.
std::vector<int> ClosingButtons(HWND box) {
    static const int kClosing[] = {IDOK, IDCANCEL, IDYES, IDNO, IDABORT, IDRETRY, IDIGNORE};
    std::vector<int> ids;
    for (int id : kClosing) {
        HWND b = GetDlgItem(box, id);
        if (b && IsWindowVisible(b) && IsWindowEnabled(b))
            ids.push_back(id);
    }
    return ids;
}

struct FindCrashBox {
    DWORD pid;
    HWND found = nullptr;
};

// Wine's crash dialog belongs to its debugger, another process, so no search of the console's
// boxes meets it.
BOOL CALLBACK CollectCrashBox(HWND w, LPARAM arg) {
    auto *find = reinterpret_cast<FindCrashBox *>(arg);
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    char title[64] = "";
    if (pid != find->pid && IsWindowVisible(w) && GetWindowTextA(w, title, sizeof title) &&
        lstrcmpA(title, "Program Error") == 0) {
        find->found = w;
        return FALSE;
    }
    return TRUE;
}

}  // namespace

bool ConsoleCrashed(HANDLE process, std::string *why) {
    BOOL debugged = FALSE;
    if (CheckRemoteDebuggerPresent(process, &debugged) && debugged) {
        *why = "the console crashed: a debugger took its process";
        return true;
    }
    FindCrashBox find{GetCurrentProcessId()};
    EnumWindows(CollectCrashBox, reinterpret_cast<LPARAM>(&find));
    if (find.found) {
        *why = "the console crashed: the \"Program Error\" box is up";
        return true;
    }
    return false;
}

void BoxCloser::Answer(HWND box, int attempt) {
    ++answered_;
    std::string caption = TextOf(box);
    if (caption == "Log On" && attempt == 0 && !name_.empty()) {
        SendMessageTimeoutA(GetDlgItem(box, IDC_LOGON_NAME), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(name_.c_str()),
                            SMTO_ABORTIFHUNG, 2000, nullptr);
        SendMessageTimeoutA(GetDlgItem(box, IDC_LOGON_PASSWORD), WM_SETTEXT, 0,
                            reinterpret_cast<LPARAM>(password_.c_str()), SMTO_ABORTIFHUNG, 2000, nullptr);
        log_.Add("box \"Log On\": " + name_ + " OK");
        PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(box, IDOK)));
        loggedOnAsked_ = true;
        return;
    }
    std::vector<int> ids = ClosingButtons(box);
    auto has = [&ids](int id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); };
    int id = IDCANCEL;
    // A dialog with something to fill in is mostly filled in first, then kept or left.
    if (mood_ == Hasty && attempt == 0 && random_() % 4 != 0 && FillDialog(box, random_, log_)) {
        id = has(IDOK) && random_() % 2 ? IDOK : IDCANCEL;
        ++filled_;
        log_.Add("box \"" + caption + "\" filled in: button " + std::to_string(id));
        PostMessageA(box, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(box, id)));
        return;
    }
    if (mood_ == Patient && attempt < 200) {
        // Yes, OK, or the box's default (a warning's Continue); a box with none of them, a
        // progress box, ends by itself. One up that long is stuck and gets any answer after all.
        DWORD_PTR def = 0;
        SendMessageTimeoutA(box, DM_GETDEFID, 0, 0, SMTO_ABORTIFHUNG, 2000, &def);
        int defId = HIWORD(def) == DC_HASDEFID ? LOWORD(def) : 0;
        // The default may be a hidden button (a compile box's OK while it still compiles): a
        // person presses only what is shown.
        HWND defButton = defId ? GetDlgItem(box, defId) : nullptr;
        if (!defButton || !IsWindowVisible(defButton) || !IsWindowEnabled(defButton))
            defId = 0;
        id = has(IDYES) ? IDYES : has(IDOK) ? IDOK : defId && defId != IDCANCEL ? defId : 0;
        // A box that OK does not close (a file dialog with no name in it) is left.
        if (id && attempt >= 5)
            id = has(IDCANCEL) ? IDCANCEL : id;
        if (!id) {
            --answered_;
            return;
        }
    } else if (mood_ == Leaving && (has(IDYES) || has(IDNO))) {
        id = has(IDYES) && has(IDNO) ? (random_() % 2 ? IDYES : IDNO) : has(IDNO) ? IDNO : IDYES;
    } else if (mood_ == Leaving && !ids.empty()) {
        id = has(IDCANCEL) ? IDCANCEL : ids.front();
    } else if (!ids.empty()) {
        // Escape first, as a person leaving a dialog would; then any button the box offers.
        bool hasCancel = GetDlgItem(box, IDCANCEL) != nullptr;
        id = attempt == 0 && hasCancel ? IDCANCEL : ids[random_() % ids.size()];
    }
    HWND stat = GetDlgItem(box, 0xFFFF);
    log_.Add("box \"" + caption + "\"" + (stat ? " \"" + TextOf(stat) + "\"" : "") + ": button " + std::to_string(id));
    PostMessageA(box, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(box, id)));
}

bool BoxCloser::CloseAll(int ms, std::string *stuck) {
    DWORD start = GetTickCount();
    std::vector<HWND> seen;
    std::vector<int> attempts;
    for (;;) {
        // Before each answer: a crashed console's boxes look like boxes, but never go.
        if (ConsoleCrashed(process_, stuck))
            return false;
        std::vector<HWND> boxes = VisibleBoxes(pid_);
        if (boxes.empty())
            return true;
        // A box under another's modal loop is disabled: a person answers the one that takes
        // input, whatever the stacking says.
        HWND box = boxes.front();
        for (HWND b : boxes)
            if (IsWindowEnabled(b)) {
                box = b;
                break;
            }
        size_t i = 0;
        while (i < seen.size() && seen[i] != box)
            ++i;
        if (i == seen.size()) {
            seen.push_back(box);
            attempts.push_back(0);
        }
        if (GetTickCount() - start > static_cast<DWORD>(ms)) {
            *stuck = TextOf(box);
            return false;
        }
        // A box still up after its answer gets another a little later (it may be busy).
        Answer(box, attempts[i]++);
        WaitUntil([&] { return !IsWindow(box) || !IsWindowVisible(box); }, attempts[i] < 3 ? 150 : 500);
    }
}

std::vector<std::string> ReadCallLog(const std::string &path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

bool WriteWalkUsers(const std::string &dir) {
    QvUserList list;
    for (int level = 0; level <= 4; ++level)
        list.push_back(std::make_unique<QvUser>("walk" + std::to_string(level),
                                                QvPassword(("pw" + std::to_string(level)).c_str()), level));
    QvFile file(dir + "users.sec");
    if (!file.Create())
        return false;
    ByteWriter *out = file.BeginSection(QVSEC_USERS);
    if (!out)
        return false;
    EncodeUserList(*out, list);
    return file.EndSection(0) && file.Commit();
}
