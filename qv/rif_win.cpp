#include <windows.h>

#include <cstring>

#include "qv/bytestream.h"
#include "qv/rif.h"

namespace {

HWND WindowOf(uint32_t value) { return static_cast<HWND>(LongToHandle(static_cast<LONG>(value))); }

// A mutex taken without waiting; null when another process holds it (`held` then says so) or
// when it could not be made.
HANDLE TakeMutexNow(const std::string &name, bool *held = nullptr) {
    HANDLE h = CreateMutexA(nullptr, FALSE, name.c_str());
    if (!h)
        return nullptr;
    DWORD r = WaitForSingleObject(h, 0);
    // An abandoned mutex belonged to a process that ended: it is ours now.
    if (r == WAIT_OBJECT_0 || r == WAIT_ABANDONED)
        return h;
    CloseHandle(h);
    if (held)
        *held = r == WAIT_TIMEOUT;
    return nullptr;
}

// The start of both register calls: false when the call is not made (the error word says why).
bool AdmitRegisterCall(uint8_t side, QV_ERROR *err) {
    if (*err)
        return false;
    if (side >= 2) {
        *err = QVE_CAPACITY;
        return false;
    }
    return true;
}

// Per side and port, the server window left with an exchange it did not answer in time; 0 when
// none. A timed-out message the server had already taken is still served, and its answer is
// written into the port's block whenever the server gets through it.
uint32_t g_lateWindow[2][kRpcPortCount] = {};

uint32_t *LateWindowOf(uint8_t side, uint32_t portIndex) {
    if (side >= 2 || portIndex >= static_cast<uint32_t>(kRpcPortCount))
        return nullptr;
    return &g_lateWindow[side][portIndex];
}

void ReleaseMutexHandle(void *&h) {
    if (h) {
        ReleaseMutex(static_cast<HANDLE>(h));
        CloseHandle(static_cast<HANDLE>(h));
        h = nullptr;
    }
}

}  // namespace

QvShMem::QvShMem(const std::string &name, uint32_t sz, int access) : size(sz) {
    DWORD protect = access == 1 ? PAGE_READWRITE : PAGE_READONLY;
    DWORD viewAccess = access == 1 ? FILE_MAP_ALL_ACCESS : FILE_MAP_READ;
    HANDLE m = OpenFileMappingA(viewAccess, FALSE, name.c_str());
    if (!m) {
        m = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, protect, 0, size, name.c_str());
        if (!m)
            QV_THROW(Qverror(QVE_MEMORY));
    }
    view = static_cast<uint8_t *>(MapViewOfFile(m, viewAccess, 0, 0, 0));
    if (!view) {
        CloseHandle(m);
        QV_THROW(Qverror(QVE_MEMORY));
    }
    mapping = m;
    // A block some other program made smaller than asked is used only as far as it goes.
    MEMORY_BASIC_INFORMATION info = {};
    if (VirtualQuery(view, &info, sizeof info) && info.RegionSize < size)
        size = static_cast<uint32_t>(info.RegionSize);
    // A block made here is zero already. It is not cleared again: another process may open it
    // as soon as it has a name, and what that one wrote meanwhile (a server's registration)
    // would be wiped.
}

QvShMem::~QvShMem() {
    if (view)
        UnmapViewOfFile(view);
    if (mapping)
        CloseHandle(static_cast<HANDLE>(mapping));
}

QvRpcShMem::QvRpcShMem() : serverRegister(ServeLogName(), kServeLogSize, 1) {}

QvRpcShMem::~QvRpcShMem() {
    for (QvShMem *&b : portBlocks) {
        delete b;
        b = nullptr;
    }
    ReleaseMutexHandle(serverMutex);
    ReleaseMutexHandle(clientMutex);
}

uint8_t *QvRpcShMem::GetPortBlock(uint32_t i) {
    if (i >= static_cast<uint32_t>(portCount))
        QV_THROW(Qverror(QVE_INTERNAL));
    if (!portBlocks[i])
        portBlocks[i] = new QvShMem(PortBlockName(i), kPortBlockSize, 1);
    return portBlocks[i]->View();
}

uint32_t QvRpcShMem::GetPortBlockSize(uint32_t i) {
    GetPortBlock(i);
    return portBlocks[i]->Size();
}

uint32_t QvRpcShMem::GetServer(uint8_t side, QV_ERROR *err) {
    if (side >= 2) {
        if (err)
            *err = QVE_CAPACITY;
        return 0;
    }
    return ByteReader(serverRegister.View() + 4 * side, 4).U32("server window");
}

int QvRpcShMem::LockClientPort(uint32_t i) {
    UnlockClientPort();
    bool held = false;
    HANDLE h = TakeMutexNow(ClientMutexName(i), &held);
    if (!h && held)
        QV_THROW(Qverror(QVE_INTERFACE_DISABLED, kPortHeldElsewhere));
    if (!h)
        QV_THROW(Qverror(QVE_INTERFACE_DISABLED));
    clientMutex = h;
    return 0;
}

void QvRpcShMem::UnlockClientPort() { ReleaseMutexHandle(clientMutex); }

QV_ERROR QvRpcShMem::RegisterServer(uint8_t side, uint32_t window, QV_ERROR *err) {
    QV_ERROR own = 0;
    if (!err)
        err = &own;
    if (!AdmitRegisterCall(side, err))
        return *err;
    if (!serverMutex) {
        HANDLE h = TakeMutexNow(ServerMutexName());
        if (!h)
            QV_THROW(Qverror(QVE_ALREADY_RUNNING));
        serverMutex = h;
    }
    ByteWriter w;
    w.U32(window);
    std::memcpy(serverRegister.View() + 4 * side, w.data().data(), 4);
    return *err;
}

QV_ERROR QvRpcShMem::UnregisterServer(uint8_t side, uint32_t window, QV_ERROR *err) {
    QV_ERROR own = 0;
    if (!err)
        err = &own;
    if (!AdmitRegisterCall(side, err))
        return *err;
    if (window && GetServer(side, nullptr) != window) {
        *err = QVE_BAD_SERVER_ID;
        return *err;
    }
    std::memset(serverRegister.View() + 4 * side, 0, 4);
    ReleaseMutexHandle(serverMutex);
    return *err;
}

RPClinkShMem::RPClinkShMem(uint8_t s, uint32_t index) : side(s) {
    portIndex = index;
    serverWindow = shm.GetServer(side, nullptr);
}

int RPClinkShMem::IsOpen() {
    // The register is memory of this process: reading it is free, whereas asking whether a
    // window exists costs as much as the message itself. A server that started again under a
    // new window is found here; one that has gone shows when its message fails.
    serverWindow = shm.GetServer(side, nullptr);
    return serverWindow ? 1 : 0;
}

uint32_t RPClinkShMem::CurrentServer() {
    IsOpen();
    return serverWindow;
}

void RPClinkShMem::SetTimeouts(uint32_t readMs, uint32_t) { replyMs = readMs; }

bool RPClinkShMem::PortSettled() {
    uint32_t *late = LateWindowOf(side, portIndex);
    if (!late || !*late)
        return true;
    // Sent messages are taken in the order they came: once a message sent now is answered, the
    // server is through with the one it was late with. A window that has gone serves nothing.
    HWND w = WindowOf(*late);
    DWORD_PTR result = 0;
    if (SendMessageTimeoutA(w, WM_NULL, 0, 0, SMTO_NORMAL, kLateAnswerProbeMs, &result) || !IsWindow(w))
        *late = 0;
    return *late == 0;
}

void RPClinkShMem::Write(const void *source, uint32_t length, QV_ERROR *err) {
    QV_ERROR own = 0;
    if (!err)
        err = &own;
    if (!*err && writeOffset == 0 && !PortSettled()) {
        *err = QVE_NOT_RESPONDING;
        return;
    }
    RPClinkBlock::Write(source, length, err);
}

void RPClinkShMem::Transact(RIFCall *call, QV_ERROR *err) {
    answered = true;
    if (*err)
        return;
    uint32_t *late = LateWindowOf(side, portIndex);
    if (late && *late) {
        // The request was not written (Write refused it): nothing may be sent.
        answered = false;
        *err = QVE_NOT_RESPONDING;
        return;
    }
    if (!IsOpen()) {
        *err = QVE_NO_SERVER;
        return;
    }
    // Unlike a plain send, a window that has gone or a server that ends inside the call makes
    // the send fail instead of answering 0.
    HWND w = WindowOf(serverWindow);
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutA(w, kRpcMessage, portIndex, 0, SMTO_NORMAL, replyMs ? replyMs : INFINITE,
                             &result)) {
        answered = false;
        *err = QVE_NOT_RESPONDING;
        if (late && IsWindow(w))
            *late = serverWindow;
        return;
    }
    *err = static_cast<QV_ERROR>(result);
}

uint8_t *RPClinkShMem::Block(uint32_t *size) {
    uint8_t *b = shm.GetPortBlock(portIndex);
    if (size)
        *size = shm.GetPortBlockSize(portIndex);
    return b;
}
