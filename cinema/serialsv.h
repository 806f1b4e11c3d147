// The processor module's serial port: kept in the INI file, probed through the server's serial
// link (device 1), chosen in the "Serial Port Setup" dialog, and checked before a connect.
//
// The dialog's logic lives here over SerialPortDialogUi, so it runs without a window; the
// window is serialsv_win.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

class CinemaLink;

// Bits of a probed port's state.
namespace portstate {
constexpr uint32_t kExists = 0x01;       // the server can open the port
constexpr uint32_t kProcessor = 0x02;    // a processor answers on it
constexpr uint32_t kRomMismatch = 0x04;  // its ROM version does not match
constexpr uint32_t kSelfTestOk = 0x08;
constexpr uint32_t kFlashOk = 0x10;      // runs from Flash, whose version is valid
constexpr uint32_t kRunsFromRom = 0x20;  // unconfigured: its Flash must be written first
constexpr uint32_t kUsable = kProcessor | kSelfTestOk | kFlashOk;
}  // namespace portstate

constexpr int kFirstPort = 1, kLastPort = 4;

// [ZELK] zelk1port; empty when none is stored.
std::string ReadProcessorPort();
void WriteProcessorPort(const std::string &portName);

// The number after "COM" or "com" (digits only); 0 for any other name and for numbers the
// dialog does not offer (outside 1-4), which name no port.
int ParsePortNumber(const std::string &portName);
std::string FormatPortName(int n);  // "COM%d"

inline bool IsPortUsable(uint32_t state) {
    return (state & portstate::kUsable) == portstate::kUsable;
}

// One device 1 call that answers a 4-byte status word: the port name (with its NUL) as input
// when one is given. Returns 0 or the error code; a reply of any other length is error 4.
int32_t SerialLinkStatusCall(CinemaLink *link, uint32_t operation, const std::string *portName,
                             uint32_t *status);

// Probes port n: its state bits, and in `text` what was found. Never throws: a failed call
// gives 0 and the error text of its code. `deep` goes on to ask the processor itself; a port
// where the server already holds a processor is always asked. Shows the hourglass.
uint32_t ProbeSerialPort(CinemaLink *link, int n, std::string *text, bool deep);

// What the dialog's logic asks of its window. Ports are numbered 1-4.
class SerialPortDialogUi {
public:
    virtual ~SerialPortDialogUi();
    virtual void CheckPort(int n, bool checked) = 0;
    virtual bool IsPortChecked(int n) = 0;
    virtual void SetPortText(int n, const std::string &text) = 0;
    // The port's radio button and its Test button.
    virtual void EnablePort(int n, bool enable) = 0;
    // A Yes/No question with the question icon; true for Yes.
    virtual bool AskYesNo(const std::string &text, const std::string &title) = 0;
    // Runs the Flash upgrade on the port, with the dialog as parent.
    virtual void RunFlashUpgrade(const std::string &portName) = 0;
    // Beep and the "Unacceptable Port Selected" box.
    virtual void RefusePort() = 0;
    // Ends the dialog with OK.
    virtual void EndOk() = 0;
};

class SerialPortDialogLogic {
public:
    SerialPortDialogLogic(CinemaLink *link, SerialPortDialogUi &ui, std::string *portName, bool noTest)
        : link_(link), ui_(ui), portName_(portName), noTest_(noTest) {}

    // Checks the caller's port, then probes the four ports shallowly and disables the ones
    // that do not exist.
    void Setup();
    // Deep probe of port n, offering the Flash upgrade when its Flash is unusable; true when
    // the port is usable, and then it is checked.
    bool TestPort(int n);
    // OK: accepts the checked port (tested, unless no-test) into the caller's port name.
    void Ok();

    uint32_t state(int n) const { return n >= kFirstPort && n <= kLastPort ? state_[n - 1] : 0; }

private:
    CinemaLink *link_;
    SerialPortDialogUi &ui_;
    std::string *portName_;
    bool noTest_;
    uint32_t state_[4] = {};
};

// The box that refuses OK on a port without a working processor.
extern const char *const kUnacceptablePortText;
extern const char *const kUnacceptablePortTitle;

// The port check before a connect: the port as it stands when it is usable, otherwise the
// dialog (through `runDialog`, no-test off) until a usable port is picked. False when the user
// cancelled; `portName` then keeps its value.
bool CheckProcessorPortWith(CinemaLink *link, std::string *portName,
                            const std::function<bool(std::string *port)> &runDialog);
