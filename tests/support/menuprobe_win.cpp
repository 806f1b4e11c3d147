/*
 * Puts a library into another process by running LoadLibraryA there on a remote thread, then talks
 * to it through a named pipe whose name ends in that process's id. LoadMenuProbe has to succeed
 * before AskMenuProbe can get answers, and itself uses AskMenuProbe to find out when the pipe is
 * up.
 */
#include "tests/support/menuprobe_win.h"

#include "tests/support/serverprocess_win.h"  // BinDir
#include "tests/support/wait_win.h"

std::string AskMenuProbe(DWORD pid, const char *request) {
    std::string name = "\\\\.\\pipe\\qvwalkmenu-" + std::to_string(pid);
    // An answer longer than these 65536 bytes makes the call fail, so it comes back as empty, not
    // cut.
    std::string reply(1 << 16, '\0');
    DWORD got = 0;
    if (!CallNamedPipeA(name.c_str(), const_cast<char *>(request), lstrlenA(request), reply.data(),
                        static_cast<DWORD>(reply.size()), &got, 10000))
        return "";
    reply.resize(got);
    return reply;
}

bool LoadMenuProbe(DWORD pid, std::string *why) {
    std::string dll = BinDir() + "walkmenuprobe.dll";
    HANDLE process = OpenProcess(PROCESS_CREATE_THREAD | PROCESS_VM_OPERATION | PROCESS_VM_WRITE |
                                     PROCESS_QUERY_INFORMATION | SYNCHRONIZE,
                                 FALSE, pid);
    if (!process) {
        *why = "the console's process cannot be opened to load the menu probe";
        return false;
    }
    // The remote thread can read only its own process's memory, so the path is copied there, with
    // its terminating zero.
    void *name = VirtualAllocEx(process, nullptr, dll.size() + 1, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    // The system's own libraries are at one address in every process.
    auto load = reinterpret_cast<LPTHREAD_START_ROUTINE>(
        reinterpret_cast<void *>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "LoadLibraryA")));
    HANDLE thread = nullptr;
    if (name && WriteProcessMemory(process, name, dll.c_str(), dll.size() + 1, nullptr))
        thread = CreateRemoteThread(process, nullptr, 0, load, name, 0, nullptr);
    DWORD loaded = 0;
    if (thread) {
        WaitForSingleObject(thread, 10000);
        // The exit code is what LoadLibraryA returned, so zero means it failed. If the wait ran
        // out, the code is STILL_ACTIVE, which is not zero, and the question over the pipe below
        // decides.
        GetExitCodeThread(thread, &loaded);
        CloseHandle(thread);
    }
    CloseHandle(process);
    if (!loaded) {
        *why = "the menu probe " + dll + " did not load into the console";
        return false;
    }
    // A loaded library need not have its pipe open yet, so the question is repeated until some
    // answer comes.
    if (WaitUntil([&] { return !AskMenuProbe(pid, "commands").empty(); }, 5000))
        return true;
    *why = "the menu probe loaded into the console does not answer";
    return false;
}
