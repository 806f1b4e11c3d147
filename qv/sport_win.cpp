/*
 * Runs a COM port through blocking Win32 calls that are set up to return quickly, so that the
 * waiting happens in polling loops here. Opening sets queues, timeouts, line settings and flow
 * control in that order. Write asks CheckLine for room before each chunk, and both transfer loops
 * end with the full count or an exception. The handle is INVALID_HANDLE_VALUE whenever the port is
 * closed, which lets Close run repeatedly.
 */
#include <windows.h>

#include <algorithm>

#include "qv/precond.h"
#include "qv/profile.h"
#include "qv/rif.h"
#include "qv/sport.h"

namespace {

constexpr DWORD kQueueSize = 1024;

// The caller passes its own line, since __LINE__ used in here would report this helper instead.
void RequireBuffer(const void *buffer, int line) {
    if (!buffer)
        QvAssertionFailed("buffer", "sport", line);
}

HANDLE H(void *h) { return static_cast<HANDLE>(h); }

}  // namespace

QvSport::QvSport(std::string portName, IdleHook hook, std::string section, std::string ini)
    : QvsPort(std::move(portName), hook), iniFile(std::move(ini)), iniSection(std::move(section)) {
    // The base class leaves the handle null, which Close would take for an open one if Open failed
    // before storing a real handle.
    handle = INVALID_HANDLE_VALUE;
    try {
        Open();
    } catch (...) {
        Close();  // the destructor does not run for a constructor that throws
        throw;
    }
}

QvSport::~QvSport() { Close(); }

void QvSport::Close() {
    if (H(handle) != INVALID_HANDLE_VALUE)
        CloseHandle(H(handle));
    handle = INVALID_HANDLE_VALUE;
}

void QvSport::Open() {
    // The device form: a bare "COM10" names a file in the current directory (only COM1 to
    // COM9 are device names), and so would any file named like a port.
    std::string device = "\\\\.\\" + name;
    // Share mode 0 makes the open exclusive: while this handle lives, another open of the port
    // fails.
    HANDLE h = CreateFileA(device.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                           0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        QV_THROW(QvcommInitError(name, 3, static_cast<long>(GetLastError())));
    // Stored before the steps that can throw, so that Close can release the device if one of them
    // fails.
    handle = h;
    SetupComm(h, kQueueSize, kQueueSize);
    COMMTIMEOUTS to = {};
    // This works only with both read totals at zero, as the initializer leaves them. The write
    // totals are zero too, so WriteFile has no time limit of its own.
    to.ReadIntervalTimeout = MAXDWORD;  // reads return at once with what is there
    SetCommTimeouts(h, &to);

    std::string mode = GetPrivateIniString(iniSection.c_str(), "mode", "9600,s,8,1", iniFile.c_str());
    std::string modeText = BuildCommModeText(name, mode);
    DCB dcb = {};
    dcb.DCBlength = sizeof dcb;
    // The current state is read first because the mode text sets only some of the fields; the
    // others keep the device's values.
    if (!GetCommState(h, &dcb))
        QV_THROW(QvcommInitError(name, 1, static_cast<long>(GetLastError())));
    if (!BuildCommDCBA(modeText.c_str(), &dcb))
        QV_THROW(QvcommInitError(name, 2, static_cast<long>(GetLastError())));
    int rate = -1;
    ParseIniInt(GetPrivateIniString(iniSection.c_str(), "rate", "-1", iniFile.c_str()).c_str(), &rate);
    // A rate of 1 or more overrides the speed in the mode text: mode "9600,s,8,1" with rate 19200
    // opens at 19200. A rate missing from the table stops the open rather than falling back to the
    // mode's speed.
    if (rate >= 1) {
        int baud = LookupBaudRate(rate);
        if (baud < 0)
            QV_THROW(QvcommError(name, QVE_COMM_BAD_BAUD));
        dcb.BaudRate = static_cast<DWORD>(baud);
    }
    if (!SetCommState(h, &dcb))
        QV_THROW(QvcommInitError(name, 0, static_cast<long>(GetLastError())));
    // Every open ends in mode 0, so a caller that chose another mode must set it again after
    // Reopen.
    SetFlowControl(0);
}

void QvSport::Reopen() {
    // The old handle has to go first, because the exclusive open would fail against it. Open then
    // reads the INI settings afresh.
    Close();
    Open();
}

// Mode 0 uses no handshake, mode 1 holds RTS on and sends only while CTS is on, and any other mode
// uses XON/XOFF in both directions. DTR is switched off in each, so SetDTR(true) belongs after
// this.
void ApplyFlowControl(DCB *dcb, int mode) {
    // Only the fields each mode names change; the rest of the state stays as it was.
    dcb->fDtrControl = DTR_CONTROL_DISABLE;
    if (mode == 0 || mode == 1) {
        dcb->fBinary = TRUE;
        dcb->fOutxCtsFlow = mode == 1;
        dcb->fOutxDsrFlow = FALSE;
        dcb->fOutX = FALSE;
        dcb->fInX = FALSE;
        dcb->fRtsControl = mode == 1 ? RTS_CONTROL_ENABLE : RTS_CONTROL_DISABLE;
        dcb->XonLim = dcb->XoffLim = mode == 1 ? 4 : 0;
    } else {
        dcb->fBinary = FALSE;
        dcb->fOutxCtsFlow = FALSE;
        dcb->fRtsControl = RTS_CONTROL_DISABLE;
        dcb->fOutX = TRUE;
        dcb->fInX = TRUE;
        dcb->XonLim = dcb->XoffLim = 4;
    }
}

void QvSport::SetFlowControl(int mode) {
    DCB dcb = {};
    dcb.DCBlength = sizeof dcb;
    if (!GetCommState(H(handle), &dcb))
        QV_THROW(QvcommInitError(name, 1, static_cast<long>(GetLastError())));
    ApplyFlowControl(&dcb, mode);
    if (!SetCommState(H(handle), &dcb))
        QV_THROW(QvcommInitError(name, 0, static_cast<long>(GetLastError())));
}

uint32_t QvSport::CheckLine(uint32_t *inQueue) {
    DWORD errors = 0;
    COMSTAT stat = {};
    // A reported line error throws even when the call succeeds. The call also clears the error, so
    // the next check starts fresh.
    if (!ClearCommError(H(handle), &errors, &stat) || errors)
        QV_THROW(QvcommTxRxError(name, 0, errors));
    if (inQueue)
        *inQueue = stat.cbInQue;
    return stat.cbOutQue;
}

int QvSport::InputCount() {
    uint32_t in = 0;
    CheckLine(&in);
    return static_cast<int>(in);
}

int QvSport::OutputSpace() {
    uint32_t out = CheckLine(nullptr);
    // Tested before the unsigned subtraction, which would wrap if the device held more than 1024
    // bytes; 1000 queued bytes leave room for 24.
    return out >= kQueueSize ? 0 : static_cast<int>(kQueueSize - out);
}

uint32_t QvSport::Write(const void *buffer, uint32_t count) {
    RequireBuffer(buffer, __LINE__);
    const uint8_t *p = static_cast<const uint8_t *>(buffer);
    uint32_t done = 0;
    DWORD clock = GetTickCount();
    while (done < count) {
        DWORD n = 0;
        int space = OutputSpace();
        if (space > 0) {
            // Offering no more than the counted room leaves the waiting to this loop, where
            // writeTimeout and the idle hook apply.
            DWORD chunk = std::min<DWORD>(static_cast<DWORD>(space), count - done);
            if (!WriteFile(H(handle), p + done, chunk, &n, nullptr)) {
                DWORD e = GetLastError();
                if (e)
                    QV_THROW(QvcommTxRxError(name, 2, e));
            }
        }
        if (n > 0) {
            done += n;
            // Progress restarts the clock, so the timeout limits a stall and not the whole
            // transfer.
            clock = GetTickCount();
        } else {
            // The unsigned difference stays right when the tick count wraps: from 0xFFFFFF00 to
            // 0x100 is 512 ms.
            if (writeTimeout != kQvsForever && GetTickCount() - clock >= writeTimeout)
                QV_THROW(QvcommError(name, QVE_COMM_TIMEOUT));
            Idle();
        }
    }
    return count;
}

uint32_t QvSport::Read(void *buffer, uint32_t count, const int *cancel) {
    if (cancel && *cancel)
        return 0;
    RequireBuffer(buffer, __LINE__);
    uint8_t *p = static_cast<uint8_t *>(buffer);
    uint32_t done = 0;
    DWORD clock = GetTickCount();
    while (done < count) {
        DWORD n = 0;
        if (!ReadFile(H(handle), p + done, count - done, &n, nullptr)) {
            // Taken before Purge, whose own platform call could replace the last error.
            DWORD e = GetLastError();
            Purge();
            QV_THROW(QvcommTxRxError(name, 1, e));
        }
        if (n > 0) {
            done += n;
            clock = GetTickCount();
        } else {
            // As in Write, the time runs from the last byte moved. Bytes already read stay in the
            // buffer, but the exception does not say how many.
            if (readTimeout != kQvsForever && GetTickCount() - clock >= readTimeout)
                QV_THROW(QvcommError(name, QVE_COMM_TIMEOUT));
            Idle();
        }
    }
    return count;
}

// Drops received bytes only; output still queued is left to go out.
void QvSport::Purge() { PurgeComm(H(handle), PURGE_RXCLEAR); }

void QvSport::WaitOutputEmpty() {
    DWORD clock = GetTickCount();
    while (CheckLine(nullptr) > 0) {
        // The clock is not restarted as bytes leave, so the whole queue must drain within
        // writeTimeout.
        if (GetTickCount() - clock >= writeTimeout)
            QV_THROW(QvcommError(name, QVE_COMM_TIMEOUT));
        Sleep(0);
    }
}

bool QvSport::GetCTS() {
    // Starts at 0 so that a status call that fails without setting it reads as CTS off.
    DWORD s = 0;
    GetCommModemStatus(H(handle), &s);
    return (s & MS_CTS_ON) != 0;
}

bool QvSport::GetDSR() {
    DWORD s = 0;
    GetCommModemStatus(H(handle), &s);
    return (s & MS_DSR_ON) != 0;
}

void QvSport::SetRTS(bool on) { EscapeCommFunction(H(handle), on ? SETRTS : CLRRTS); }

void QvSport::SetDTR(bool on) { EscapeCommFunction(H(handle), on ? SETDTR : CLRDTR); }

uint32_t QvSport::CurrentBaudRate() {
    DCB dcb = {};
    dcb.DCBlength = sizeof dcb;
    // 0 means that the state could not be read.
    return GetCommState(H(handle), &dcb) ? dcb.BaudRate : 0;
}
