// Loaded into the console by the walk: reads the frame's menus from inside the console's own
// process, where this Wine keeps them, and notes the commands the frame receives. It answers
// on a pipe named after the process, one request a connection:
//   "bar"      the menu bar, each popup first brought up to date as opening it would
//   "system"   the frame's system menu, brought up to date the same way
//   "open"     the bar and the system menu as they are, without updating: what is highlighted
//   "commands" the WM_COMMAND and WM_SYSCOMMAND ids the frame took since the last ask
// A menu is one line per entry: depth, P (popup), I (item) or S (separator), the id, the
// flags (g greyed, h highlighted, - none),
// its rectangle on the screen (zeros where it is not shown) and the text.
#include <windows.h>

#include <mutex>
#include <string>

namespace {

HMODULE g_module;
DWORD g_pid;
HWND g_frame;
std::mutex g_mutex;
std::string g_commands;

BOOL CALLBACK FindFrame(HWND w, LPARAM) {
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    char cls[64] = "";
    GetClassNameA(w, cls, sizeof cls);
    if (pid == g_pid && lstrcmpiA(cls, "QvFrameWindow") == 0) {
        g_frame = w;
        return FALSE;
    }
    return TRUE;
}

void Note(const MSG &m) {
    if (m.hwnd != g_frame || (m.message != WM_COMMAND && m.message != WM_SYSCOMMAND))
        return;
    std::lock_guard<std::mutex> lock(g_mutex);
    g_commands += (m.message == WM_COMMAND ? "c " : "s ") + std::to_string(LOWORD(m.wParam) & 0xFFFF) + "\n";
}

LRESULT CALLBACK GetMessageHook(int code, WPARAM remove, LPARAM lp) {
    if (code == HC_ACTION && remove == PM_REMOVE)
        Note(*reinterpret_cast<MSG *>(lp));
    return CallNextHookEx(nullptr, code, remove, lp);
}

LRESULT CALLBACK CallHook(int code, WPARAM sent, LPARAM lp) {
    if (code == HC_ACTION) {
        const CWPSTRUCT &c = *reinterpret_cast<CWPSTRUCT *>(lp);
        Note(MSG{c.hwnd, c.message, c.wParam, c.lParam, 0, {}});
    }
    return CallNextHookEx(nullptr, code, sent, lp);
}

void Write(HMENU menu, int depth, bool update, bool system, std::string *out) {
    int n = GetMenuItemCount(menu);
    if (update) {
        DWORD_PTR ignored;
        SendMessageTimeoutA(g_frame, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), MAKELPARAM(0, system ? 1 : 0),
                            SMTO_ABORTIFHUNG, 5000, &ignored);
    }
    for (int i = 0; i < n; ++i) {
        char text[256] = "";
        MENUITEMINFOA info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_ID | MIIM_STATE | MIIM_SUBMENU | MIIM_FTYPE | MIIM_STRING;
        info.dwTypeData = text;
        info.cch = sizeof text - 1;
        if (!GetMenuItemInfoA(menu, i, TRUE, &info))
            continue;
        std::string flags;
        if (info.fState & (MFS_GRAYED | MFS_DISABLED))
            flags += 'g';
        if (info.fState & MFS_HILITE)
            flags += 'h';
        char kind = info.hSubMenu ? 'P' : (info.fType & MFT_SEPARATOR) ? 'S' : 'I';
        // Where the entry is on the screen: a bar's always, a popup's while it is open.
        RECT r{};
        // A popup's entries are placed by the popup's own window, which Wine finds without one given.
        if (!GetMenuItemRect(depth == 0 && !system ? g_frame : nullptr, menu, i, &r))
            r = RECT{};
        *out += std::to_string(depth) + " " + kind + " " + std::to_string(info.hSubMenu ? 0 : info.wID) + " " +
                (flags.empty() ? "-" : flags) + " " + std::to_string(r.left) + " " + std::to_string(r.top) + " " +
                std::to_string(r.right) + " " + std::to_string(r.bottom) + " " + text + "\n";
        if (info.hSubMenu && depth < 5)
            Write(info.hSubMenu, depth + 1, update, false, out);
    }
}

std::string Answer(const std::string &request) {
    g_frame = nullptr;
    EnumWindows(FindFrame, 0);
    if (!g_frame)
        return "";
    static bool hooked = false;
    if (!hooked) {
        DWORD thread = GetWindowThreadProcessId(g_frame, nullptr);
        hooked = SetWindowsHookExA(WH_GETMESSAGE, GetMessageHook, g_module, thread) &&
                 SetWindowsHookExA(WH_CALLWNDPROC, CallHook, g_module, thread);
    }
    std::string out;
    if (request == "commands") {
        std::lock_guard<std::mutex> lock(g_mutex);
        out.swap(g_commands);
        return out.empty() ? "\n" : out;
    }
    bool update = request != "open";
    if (request != "system")
        if (HMENU bar = GetMenu(g_frame))
            Write(bar, 0, update, false, &out);
    if (request != "bar") {
        if (request == "open")
            out += "system\n";
        if (HMENU system = GetSystemMenu(g_frame, FALSE))
            Write(system, 0, update, true, &out);
    }
    return out.empty() ? "\n" : out;
}

DWORD WINAPI Serve(void *) {
    std::string name = "\\\\.\\pipe\\qvwalkmenu-" + std::to_string(g_pid);
    for (;;) {
        HANDLE pipe = CreateNamedPipeA(name.c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE | PIPE_WAIT,
                                       1, 1 << 16, 1 << 16, 0, nullptr);
        if (pipe == INVALID_HANDLE_VALUE)
            return 1;
        if (ConnectNamedPipe(pipe, nullptr) || GetLastError() == ERROR_PIPE_CONNECTED) {
            char request[64] = "";
            DWORD got = 0;
            if (ReadFile(pipe, request, sizeof request - 1, &got, nullptr)) {
                std::string reply = Answer(std::string(request, got));
                DWORD put = 0;
                WriteFile(pipe, reply.data(), static_cast<DWORD>(reply.size()), &put, nullptr);
                FlushFileBuffers(pipe);
            }
        }
        DisconnectNamedPipe(pipe);
        CloseHandle(pipe);
    }
}

}  // namespace

BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, void *) {
    if (reason == DLL_PROCESS_ATTACH) {
        g_module = module;
        g_pid = GetCurrentProcessId();
        DisableThreadLibraryCalls(module);
        if (HANDLE t = CreateThread(nullptr, 0, Serve, nullptr, 0, nullptr))
            CloseHandle(t);
    }
    return TRUE;
}
