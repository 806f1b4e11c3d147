// Serial ports. `QvsPort` is the abstract port the serial link drives; `QvSport` (Windows build)
// opens a COM device from the INI settings. All waiting is polling: reads return at once and the
// loops call the idle hook (or yield) between attempts, so the caller's UI stays alive.
#pragma once
#include <cstdint>
#include <string>

#include "qv/qverror.h"

// A wait that never expires.
constexpr uint32_t kQvsForever = 0xFFFFFFFFu;

class QvsPort {
public:
    using IdleHook = void (*)();

    QvsPort(std::string portName, IdleHook hook) : name(std::move(portName)), idleHook(hook) {}
    virtual int OutputSpace() = 0;
    virtual ~QvsPort();
    virtual std::string GetName() const { return name; }
    virtual void SetTimeouts(uint32_t readMs, uint32_t writeMs) {
        readTimeout = readMs;
        writeTimeout = writeMs;
    }
    virtual int InputCount() = 0;
    virtual uint32_t Write(const void *buffer, uint32_t count) = 0;
    // Returns 0 at once when `cancel` is given and non-zero on entry.
    virtual uint32_t Read(void *buffer, uint32_t count, const int *cancel = nullptr) = 0;
    virtual void Purge() = 0;
    virtual void WaitOutputEmpty() = 0;
    virtual void Reopen() {}

    uint32_t ReadTimeout() const { return readTimeout; }
    uint32_t WriteTimeout() const { return writeTimeout; }

protected:
    // Runs the idle hook, or yields the processor when there is none.
    void Idle();

    void *handle = nullptr;  // the platform's invalid handle when closed (Windows build)
    std::string name;
    uint32_t readTimeout = 5000;
    uint32_t writeTimeout = 5000;
    IdleHook idleHook;
};

// [communications] <port>Name (up to 24 characters), else the port name itself.
std::string CommDisplayName(const std::string &port);

class QvcommError : public Qverror {
public:
    QvcommError(const std::string &port, int32_t code);

protected:
    QvcommError(int32_t code, std::string text) : Qverror(code, std::move(text), 0) {}
};

// stage: 0 SetCommState, 1 GetCommState, 2 BuildCommDCB, 3 OpenComm.
class QvcommInitError : public QvcommError {
public:
    QvcommInitError(const std::string &port, int stage, long errorValue);
    static std::string Compose(const std::string &display, int stage, long errorValue);
};

// direction: 0 status check, 1 reading, 2 writing.
class QvcommTxRxError : public QvcommError {
public:
    QvcommTxRxError(const std::string &port, int direction, uint32_t bits);
    static std::string Compose(const std::string &display, int direction, uint32_t bits);
};

// The baud rate for the `rate` key, or -1 when the table has none.
int LookupBaudRate(int rate);

// The device-control text: "COM2:" and the `mode` value.
std::string BuildCommModeText(const std::string &port, const std::string &mode);

#ifdef _WIN32
struct _DCB;
// Sets the flow-control fields of a device state for a mode (0, 1 or any other).
void ApplyFlowControl(struct _DCB *dcb, int mode);

class QvSport : public QvsPort {
public:
    QvSport(std::string portName, IdleHook hook, std::string section, std::string iniFile);
    ~QvSport() override;

    int OutputSpace() override;
    int InputCount() override;
    uint32_t Write(const void *buffer, uint32_t count) override;
    uint32_t Read(void *buffer, uint32_t count, const int *cancel = nullptr) override;
    void Purge() override;
    void WaitOutputEmpty() override;
    void Reopen() override;

    void SetFlowControl(int mode);
    bool GetCTS();
    bool GetDSR();
    void SetRTS(bool on);
    void SetDTR(bool on);
    // The baud rate the device is set to (for checks).
    uint32_t CurrentBaudRate();

private:
    void Open();
    void Close();
    // Clears and reads the device's error state; returns the output queue's length.
    uint32_t CheckLine(uint32_t *inQueue);

    std::string iniFile;
    std::string iniSection;
};
#endif
