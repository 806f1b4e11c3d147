// Byte links under the call marshalling. A link moves the bytes of one exchange: over shared
// memory the console writes the request into its port's block, sends the server's main window
// one synchronous message and reads the answer from the same block; over a serial line the same
// bytes travel without any framing.
#pragma once
#include <cstdint>
#include <string>

#include "qv/qverror.h"

class QvsPort;
struct RIFCall;

constexpr int kRpcPortCount = 51;
constexpr uint32_t kPortBlockSize = 32767;
constexpr uint32_t kServeLogSize = 41;
constexpr unsigned kRpcMessage = 0x0400 + 57;  // WM_USER+57

// The value of a key in the located INI file `file`, or `def`: only its first blank-delimited
// word, at most 79 characters.
std::string GetPrivateIniString(const char *section, const char *key, const char *def,
                                const char *file);

// The prefix of every shared object's name: [communications] ShMemName, default "QvShMem_",
// read again each time a name is built.
std::string ShMemPrefix();
// Lower-case port name of a port index ("????" for 0 and out-of-range indexes).
std::string RpcPortName(uint32_t portIndex);
std::string ServeLogName();
std::string PortBlockName(uint32_t portIndex);
std::string ServerMutexName();
std::string ClientMutexName(uint32_t portIndex);

// Abstract byte link; the base operations do nothing. Write and Read do nothing when the error
// word is already non-zero; a null word means one of their own.
class RPClink {
public:
    virtual ~RPClink();
    virtual int IsOpen() { return 0; }
    virtual void SetTimeouts(uint32_t readMs, uint32_t writeMs) {}
    virtual void Reset() {}
    virtual void Write(const void *source, uint32_t length, QV_ERROR *err) {}
    virtual void Read(void *destination, uint32_t length, QV_ERROR *err) {}
    virtual void Transact(RIFCall *call, QV_ERROR *err) {}
    // Which server the link reaches now, where the transport can tell: the same value for as
    // long as one server serves it, another once a new one has taken its place; 0 when the
    // transport cannot tell or no server is there.
    virtual uint32_t CurrentServer() { return 0; }
};

// A link over one block of memory shared by both sides, used from offset 0 in both directions:
// the shared-memory link and the in-process loopback.
class RPClinkBlock : public RPClink {
public:
    void Reset() override { writeOffset = readOffset = 0; }
    void Write(const void *source, uint32_t length, QV_ERROR *err) override;
    void Read(void *destination, uint32_t length, QV_ERROR *err) override;
    virtual void SetPortIndex(uint32_t index);
    uint32_t PortIndex() const { return portIndex; }
    // The most bytes one direction of an exchange can carry: the block's size.
    uint32_t Room();
    // False after an exchange whose message failed: the server never answered it (its window
    // was gone, it ended inside the call, or it did not answer within the time-out), so the
    // block holds no reply.
    bool Answered() const { return answered; }

protected:
    // The block of the current port (created on first use) and its size.
    virtual uint8_t *Block(uint32_t *size) = 0;
    // The block's bytes from `offset` on, when `length` of them may be used; null when the
    // access is not made (the error word says why).
    uint8_t *Reach(uint32_t offset, uint32_t length, QV_ERROR *err);

    uint32_t portIndex = 0;
    uint32_t writeOffset = 0;
    uint32_t readOffset = 0;
    bool answered = true;
};

// A link over a serial port, which it owns.
class RPClinkCom : public RPClink {
public:
    explicit RPClinkCom(QvsPort *port) : port(port) {}
    ~RPClinkCom() override;
    int IsOpen() override { return port != nullptr; }
    void SetTimeouts(uint32_t readMs, uint32_t writeMs) override;
    void Write(const void *source, uint32_t length, QV_ERROR *err) override;
    void Read(void *destination, uint32_t length, QV_ERROR *err) override;

private:
    QvsPort *port;
};

#ifdef _WIN32
// One named block of paging-file memory; created zero-filled when no process has it yet.
class QvShMem {
public:
    // access 1: read and write; anything else: read only.
    QvShMem(const std::string &name, uint32_t size, int access);
    virtual ~QvShMem();
    QvShMem(const QvShMem &) = delete;
    QvShMem &operator=(const QvShMem &) = delete;

    uint8_t *View() const { return view; }
    uint32_t Size() const { return size; }

private:
    void *mapping = nullptr;
    uint8_t *view = nullptr;
    uint32_t size;
};

// Why a client's port is refused while another console (or any program) has it.
inline constexpr char kPortHeldElsewhere[] = "another program holds the link";

// The shared objects of one shared-memory link: the server register "ServeLog", the port blocks,
// and the server and client mutexes this object holds.
class QvRpcShMem {
public:
    QvRpcShMem();
    virtual ~QvRpcShMem();
    QvRpcShMem(const QvRpcShMem &) = delete;
    QvRpcShMem &operator=(const QvRpcShMem &) = delete;

    uint8_t *GetPortBlock(uint32_t portIndex);
    uint32_t GetPortBlockSize(uint32_t portIndex);
    // The server window of a side as the register holds it (a 32-bit value); 0 when none.
    // A side of 2 or more gives 0 and sets 32 in the error word when one is given.
    uint32_t GetServer(uint8_t side, QV_ERROR *err);
    // Takes the port's client mutex without waiting; throws 19 when another process holds it,
    // its text followed by kPortHeldElsewhere.
    int LockClientPort(uint32_t portIndex);
    void UnlockClientPort();
    QV_ERROR RegisterServer(uint8_t side, uint32_t window, QV_ERROR *err);
    QV_ERROR UnregisterServer(uint8_t side, uint32_t window, QV_ERROR *err);

private:
    QvShMem *portBlocks[kRpcPortCount] = {};
    QvShMem serverRegister;
    void *serverMutex = nullptr;
    void *clientMutex = nullptr;
    int portCount = kRpcPortCount;
};

// How long a link waits for the server to show that it is through with an exchange it did not
// answer in time, before the port's block is written again.
constexpr uint32_t kLateAnswerProbeMs = 250;

class RPClinkShMem : public RPClinkBlock {
public:
    RPClinkShMem(uint8_t side, uint32_t portIndex);
    int IsOpen() override;
    // The longest wait for an answer is `readMs`; 0 waits without limit.
    void SetTimeouts(uint32_t readMs, uint32_t writeMs) override;
    // The first write of a call fails with 16 while the server may still answer an earlier
    // exchange of this port late: it would read this call's request half overwritten, or
    // write its old answer over it.
    void Write(const void *source, uint32_t length, QV_ERROR *err) override;
    // An exchange the server has not answered within the time-out fails with 16, as one whose
    // window went; the port then stays unwritten until the server is through with it.
    void Transact(RIFCall *call, QV_ERROR *err) override;
    // The server's registered window.
    uint32_t CurrentServer() override;
    QvRpcShMem &GetRpcShMem() { return shm; }

protected:
    uint8_t *Block(uint32_t *size) override;

private:
    // True when no exchange of this port may still be answered late (every link of the process
    // on the port shares what is outstanding): asks the server that was left waiting, when
    // there is one, whether it has got through its queue.
    bool PortSettled();

    uint32_t serverWindow = 0;
    uint32_t replyMs = 5000;
    QvRpcShMem shm;
    uint8_t side;
};
#endif
