/*
 * Starts built programs in scratch directories, finds their windows, reads their state and sends
 * them keys, so that a test can act on them from another process. A test fills a ScratchDir,
 * starts a Process there, waits with WaitUntilReady and ends with CloseAnsweringNo or
 * Process::Wait. Windows are found by class name through enumeration callbacks, and text comes
 * back by means that work across processes. Most state is asked for repeatedly until it holds or a
 * time limit passes, since the program runs at its own speed.
 */
#include "tests/e2e/e2e_win.h"

#include <tlhelp32.h>

#include <fstream>
#include <thread>
#include <vector>

#include "tests/support/boxwatch_win.h"
#include "tests/support/topwindows_win.h"

// CreateDirectoryA fails on a name already in use, which moves the counter on: with tag "edition"
// and process 1234, qv-edition-1234-0 is tried first, then qv-edition-1234-1.
ScratchDir::ScratchDir(const char *tag) {
    char tmp[MAX_PATH];
    GetTempPathA(sizeof tmp, tmp);
    for (int i = 0;; ++i) {
        path = std::string(tmp) + "qv-" + tag + "-" + std::to_string(GetCurrentProcessId()) + "-" +
               std::to_string(i) + "\\";
        if (CreateDirectoryA(path.c_str(), nullptr))
            break;
    }
}

namespace {
// `dir` must end with a backslash, as the pattern and the names are appended directly.
// Subdirectories are passed over, and a missing directory is simply nothing to do.
void RemoveFilesOf(const std::string &dir) {
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA((dir + "*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE)
        return;
    do {
        if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            DeleteFileA((dir + fd.cFileName).c_str());
    } while (FindNextFileA(h, &fd));
    FindClose(h);
}
}  // namespace

ScratchDir::~ScratchDir() {
    // RemoveDirectoryA takes only empty directories, so files go before their directory and
    // subdirectories before the parent. A test that makes a subdirectory of another name must
    // remove it itself, or the scratch directory stays too.
    for (const char *sub : {"System", "Views"}) {
        RemoveFilesOf(path + sub + "\\");
        RemoveDirectoryA((path + sub).c_str());
    }
    RemoveFilesOf(path);
    RemoveDirectoryA(path.c_str());
}

std::string ScratchDir::CopyProgram(const char *built, const char *as) {
    std::string to = path + as;
    CopyFileA((BinDir() + built).c_str(), to.c_str(), FALSE);
    return to;
}

std::string ScratchDir::WriteFile(const char *name, const std::string &text) {
    std::string to = path + name;
    HANDLE h = CreateFileA(to.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
        // The :: below picks the Windows function, which the member of the same name would
        // otherwise hide.
        DWORD n = 0;
        ::WriteFile(h, text.data(), static_cast<DWORD>(text.size()), &n, nullptr);
        CloseHandle(h);
    }
    return to;
}

std::string ScratchDir::WriteIni(const std::string &orvelLines) {
    // Each given line must end with \r\n, because [Directories] follows directly. The whole file
    // is replaced, so this comes before WriteSystemConfiguration, whose port entry would otherwise
    // be lost.
    return WriteFile("rt450.ini", "[Orvel]\r\n" + orvelLines + "[Directories]\r\nexepath=" + BinDir() +
                                      "\r\nBitmapPath=" + BinDir() + "Bmps\\\r\nDevicePath=" + BinDir() +
                                      "Devices\\\r\n");
}

bool ScratchDir::WriteSamples() {
    Process gen(BinDir() + "samplegen.exe", path, path);
    // A time-out counts as failure too: Wait then returns STILL_ACTIVE, which is 259.
    return gen.ok() && gen.Wait(30000) == 0;
}

bool ScratchDir::WriteSystemConfiguration(const char *name) {
    CreateDirectoryA((path + "System").c_str(), nullptr);
    // The generator's system files, as the run command installs them, and the processor's port.
    Process gen(BinDir() + "samplegen.exe", std::string("-cinema ") + name + " \"" + path + "System\"", path);
    if (!gen.ok() || gen.Wait(30000) != 0)
        return false;
    // Changes this one key and keeps the rest of the file. The full path matters: a bare file name
    // would be looked up in the Windows directory.
    return WritePrivateProfileStringA("ZELK", "zelk1port", "COM1", (path + "rt450.ini").c_str()) != 0;
}

Process::Process(const std::string &exe, const std::string &args, const std::string &dir) {
    std::string cmd = "\"" + exe + "\"" + (args.empty() ? "" : " " + args);
    // CreateProcessA takes a writable, zero-terminated command line, hence the copy.
    std::vector<char> line(cmd.begin(), cmd.end());
    line.push_back('\0');
    STARTUPINFOA si{};
    si.cb = sizeof si;
    // In a job of its own, so that a case that fails part-way also ends what the program
    // started (its stand-in server), which would otherwise trouble the cases after it.
    job_ = CreateJobObjectA(nullptr, nullptr);
    if (job_) {
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
        limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
        SetInformationJobObject(job_, JobObjectExtendedLimitInformation, &limits, sizeof limits);
    }
    // Started suspended so that it joins the job before running any code; a child it started
    // earlier would stay outside the job.
    if (!CreateProcessA(exe.c_str(), line.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr, dir.c_str(),
                        &si, &info_)) {
        // The error code is read before another call can replace it. Clearing info_ keeps ok()
        // false and makes the destructor skip the process handles.
        error_ = GetLastError();
        info_ = PROCESS_INFORMATION{};
        return;
    }
    // Without the job the test still runs, but only the program itself can then be ended, not what
    // it started.
    if (job_ && !AssignProcessToJobObject(job_, info_.hProcess)) {
        CloseHandle(job_);
        job_ = nullptr;
    }
    ResumeThread(info_.hThread);
}

Process::~Process() {
    if (info_.hProcess) {
        // A zero wait only asks whether the process still runs. Closing the job afterwards ends
        // whatever it started that is still alive.
        if (WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT)
            TerminateProcess(info_.hProcess, 99);
        CloseHandle(info_.hProcess);
        CloseHandle(info_.hThread);
    }
    if (job_)
        CloseHandle(job_);
}

DWORD Process::Wait(int ms) {
    // Needs ok() first: a null handle makes the wait fail instead of timing out, and the exit code
    // would read as 0.
    if (!PumpUntil([&] { return WaitForSingleObject(info_.hProcess, 0) != WAIT_TIMEOUT; }, ms)) {
        if (job_)
            TerminateJobObject(job_, 99);
        TerminateProcess(info_.hProcess, 99);
        // The kill is done only once the process has ended: until then it may still hold or
        // write the files the caller reads next.
        WaitForSingleObject(info_.hProcess, 10000);
        return STILL_ACTIVE;
    }
    DWORD code = 0;
    GetExitCodeProcess(info_.hProcess, &code);
    return code;
}

HWND Process::WaitForWindow(const char *cls, int ms) {
    HWND w = nullptr;
    // The assignment inside the condition keeps the window that ended the wait; after a time-out
    // `w` is null.
    PumpUntil([&] { return (w = TopWindowOf(info_.dwProcessId, cls)) != nullptr; }, ms);
    return w;
}

namespace {
struct FindChildWin {
    const char *cls;
    HWND found;
};
BOOL CALLBACK FindChildProc(HWND w, LPARAM lp) {
    auto *f = reinterpret_cast<FindChildWin *>(lp);
    char cls[64];
    GetClassNameA(w, cls, sizeof cls);
    // Window class names ignore case, so the comparison does too. Returning FALSE stops the
    // enumeration at the first match.
    if (lstrcmpiA(cls, f->cls) == 0) {
        f->found = w;
        return FALSE;
    }
    return TRUE;
}
}  // namespace

HWND Process::FindChild(HWND parent, const char *cls) {
    FindChildWin f{cls, nullptr};
    // The enumeration covers descendants at every depth and finishes before returning, so `f` can
    // live on the stack.
    EnumChildWindows(parent, FindChildProc, reinterpret_cast<LPARAM>(&f));
    return f.found;
}

std::string StatusPaneText(HWND frame, int pane) {
    HWND bar = Process::FindChild(frame, "QvStatusBar");
    if (!bar)
        return {};
    // The pane's text comes back as a global atom, because a pointer would mean nothing in this
    // process. Atom names have at most 255 characters, which fits the buffer.
    DWORD_PTR atom = 0;
    // WM_APP + 0x351: the bar's pane-text query.
    if (!SendMessageTimeoutA(bar, WM_APP + 0x351, static_cast<WPARAM>(pane), 0, SMTO_ABORTIFHUNG, 5000, &atom) ||
        !atom)
        return {};
    char text[256] = "";
    GlobalGetAtomNameA(static_cast<ATOM>(atom), text, sizeof text);
    // Each query's atom is released here; repeated polling would otherwise fill the global atom
    // table.
    GlobalDeleteAtom(static_cast<ATOM>(atom));
    return text;
}

bool WaitForStatus(HWND frame, int pane, const std::string &text, int ms) {
    // The bar is looked up again on each pass, so the wait may begin before it exists. A missing
    // bar reads as empty text, so waiting for "" proves nothing.
    return PumpUntil([&] { return StatusPaneText(frame, pane) == text; }, ms);
}

HWND ActiveView(HWND frame) {
    HWND client = Process::FindChild(frame, "MDIClient");
    return client ? reinterpret_cast<HWND>(SendMessageA(client, WM_MDIGETACTIVE, 0, 0)) : nullptr;
}

namespace {
struct ViewList {
    HWND client;
    std::vector<HWND> views;
};
BOOL CALLBACK AddView(HWND w, LPARAM lp) {
    auto *list = reinterpret_cast<ViewList *>(lp);
    char cls[64] = "";
    GetClassNameA(w, cls, sizeof cls);
    // Deeper descendants are enumerated as well; the parent check keeps only the client's direct
    // children.
    if (GetParent(w) == list->client && lstrcmpiA(cls, "QvWindow") == 0)
        list->views.push_back(w);
    return TRUE;
}
}  // namespace

std::vector<HWND> ViewWindows(HWND frame) {
    ViewList list{Process::FindChild(frame, "MDIClient"), {}};
    if (list.client)
        EnumChildWindows(list.client, AddView, reinterpret_cast<LPARAM>(&list));
    return list.views;
}

std::vector<std::string> FileLines(const std::string &file) {
    // Binary mode leaves the \r in place, so it is stripped by hand: "a\r\nb" gives "a" and "b".
    std::ifstream in(file, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

std::string WindowText(HWND w) {
    char text[300] = "";
    // For another process's window this reads the stored caption, not the content of a control
    // such as an edit box.
    GetWindowTextA(w, text, sizeof text);
    return text;
}

testing::AssertionResult WaitUntilReady(Process &p, HWND *frame, HWND *view, int ms, const char *status) {
    if (!p.ok())
        return testing::AssertionFailure() << "the program did not start (error " << p.error() << ")";
    *frame = p.WaitForWindow("QvFrameWindow", 20000);
    if (!*frame)
        return testing::AssertionFailure() << "no frame window";
    // `ms` covers this step only; the frame has its own 20 seconds. *frame is already set if this
    // fails, so the caller can still close it.
    if (!WaitForStatus(*frame, kProgressPane, status, ms))
        return testing::AssertionFailure() << "pane 1 says \"" << StatusPaneText(*frame, kProgressPane) << "\", not \"" << status
                                           << "\"";
    if (view && !(*view = ActiveView(*frame)))
        return testing::AssertionFailure() << "no active view";
    return testing::AssertionSuccess();
}

INPUT Key(WORD vk, bool up) {
    INPUT in{};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = vk;
    in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    return in;
}

void Send(std::vector<INPUT> inputs, int settleMs) {
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
    // A person's pace before the next input: the system queue gives no word when the foreground
    // window has taken these. A caller that waits for what they do asks for none.
    if (settleMs > 0)
        Sleep(static_cast<DWORD>(settleMs));
}

// Holding Ctrl and Shift with S gives six inputs: Ctrl, Shift and S down, then S, Shift and Ctrl
// up.
std::vector<INPUT> Chord(const std::vector<WORD> &held, WORD key) {
    std::vector<INPUT> in;
    for (WORD h : held)
        in.push_back(Key(h, false));
    in.push_back(Key(key, false));
    in.push_back(Key(key, true));
    for (auto it = held.rbegin(); it != held.rend(); ++it)
        in.push_back(Key(*it, true));
    return in;
}

namespace {

GUITHREADINFO ThreadInfoOf(HWND w) {
    GUITHREADINFO gui{};
    gui.cbSize = sizeof gui;
    // A failed query gives null handles and no flags, so callers need no separate error path.
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(w, nullptr), &gui))
        gui = GUITHREADINFO{};
    return gui;
}

std::string Described(HWND w) {
    if (!w)
        return "none";
    char cls[64] = "";
    GetClassNameA(w, cls, sizeof cls);
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    return std::string(cls) + " \"" + WindowText(w) + "\" of process " + std::to_string(pid);
}

// Where the keys would go now, and what the thread of `w` holds.
std::string KeyState(HWND w) {
    GUITHREADINFO gui = ThreadInfoOf(w);
    return "foreground " + Described(GetForegroundWindow()) + "; its thread: active " + Described(gui.hwndActive) +
           ", focus " + Described(gui.hwndFocus) + ", menu owner " + Described(gui.hwndMenuOwner) + ", flags " +
           std::to_string(gui.flags);
}

}  // namespace

testing::AssertionResult WaitForKeys(HWND top, int ms) {
    bool ready = WaitUntil(
        [&] {
            // IsWindow comes first because a destroyed window has thread id 0, for which
            // GetGUIThreadInfo describes the foreground thread.
            if (!IsWindow(top) || GetForegroundWindow() != top)
                return false;
            GUITHREADINFO gui = ThreadInfoOf(top);
            if (gui.hwndActive != top || !(gui.hwndFocus == top || IsChild(top, gui.hwndFocus)) ||
                (gui.flags & (GUI_INMENUMODE | GUI_INMOVESIZE)))
                return false;
            DWORD_PTR r = 0;
            // WM_NULL does nothing; an answer shows that the thread is handling messages.
            return SendMessageTimeoutA(top, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 1000, &r) != 0;
        },
        ms);
    if (ready)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "the keys would not reach " << Described(top) << ": " << KeyState(top);
}

testing::AssertionResult WaitForMenuLoop(HWND owner, int ms) {
    DWORD pid = 0;
    GetWindowThreadProcessId(owner, &pid);
    bool looping = WaitUntil(
        [&] {
            // The loop's own window is named as its owner for a context menu: the thread's
            // menu mode with a menu shown is the sign.
            return (ThreadInfoOf(owner).flags & GUI_INMENUMODE) && TopWindowOf(pid, "#32768") != nullptr;
        },
        ms);
    if (looping)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "no menu loop of " << Described(owner) << ": " << KeyState(owner)
                                       << (TopWindowOf(pid, "#32768") ? ", a menu shown" : ", no menu shown");
}

HeldProcess::HeldProcess(DWORD pid) {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return;
    THREADENTRY32 t{};
    t.dwSize = sizeof t;
    for (BOOL more = Thread32First(snapshot, &t); more; more = Thread32Next(snapshot, &t)) {
        // The snapshot lists the threads of the whole system, so the owner must be compared.
        if (t.th32OwnerProcessID != pid)
            continue;
        HANDLE h = OpenThread(THREAD_SUSPEND_RESUME, FALSE, t.th32ThreadID);
        // Only threads really suspended are kept, so each later ResumeThread matches one
        // suspension. Until then a message sent without a time limit to the process's windows
        // would block the caller.
        if (h && SuspendThread(h) != static_cast<DWORD>(-1))
            threads_.push_back(h);
        else if (h)
            CloseHandle(h);
    }
    CloseHandle(snapshot);
}

HeldProcess::~HeldProcess() {
    for (HANDLE h : threads_) {
        ResumeThread(h);
        CloseHandle(h);
    }
}

DWORD CloseAnsweringNo(Process &p, HWND frame, BoxAnswerer *answering, std::vector<SeenBox> *asked, int ms) {
    if (answering)
        answering->Stop();
    // In place before the close is posted, so that it is there for the first box. The close is
    // posted rather than sent, since sending would block while a box waits for its answer.
    BoxAnswerer leave(IDNO, p.pid());
    if (frame)
        PostMessageA(frame, WM_CLOSE, 0, 0);
    DWORD code = p.Wait(ms);
    // Read after the wait, so the list includes boxes shown late in the close.
    if (asked)
        *asked = leave.Seen();
    return code;
}
