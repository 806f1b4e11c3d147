/*
 * Keeps a fixed table of port names and answers from it what a server link needs to know.
 * FindPortIndex turns a link name into a row index or throws, and the server start, the closing
 * request and the client factory then branch on that row's kind. Whatever touches windows,
 * programs or transports goes through the installed DpuPlatform. The table and the platform
 * pointer are the only shared state.
 */
#include "engine/dpuport.h"

#include <cctype>

#include "engine/engsettings.h"
#include "qv/profile.h"
#include "qv/qverror.h"

namespace {

struct PortRow {
    std::string name;
    int kind;
    int unit;
    int alternate;
};

// Built on first use, and the order fixes the indexes: 0 is the placeholder, 1-10 com, 11-20 loc,
// 21-30 alt and 31-50 net. Units count from 0, so "loc1" is unit 0. The number of rows must stay
// equal to kDpuPortCount, which bounds every lookup.
const std::vector<PortRow> &Rows() {
    static const std::vector<PortRow> rows = [] {
        std::vector<PortRow> r;
        r.push_back({"????", kPortNone, 0, 0});
        for (int i = 0; i < 10; ++i)
            r.push_back({"com" + std::to_string(i + 1), kPortCom, i, 0});
        for (int i = 0; i < 10; ++i)
            r.push_back({"loc" + std::to_string(i + 1), kPortLocal, i, 0});
        for (int i = 0; i < 10; ++i)
            r.push_back({"alt" + std::to_string(i + 1), kPortLocal, i, 1});
        for (int i = 0; i < 20; ++i)
            r.push_back({"net" + std::to_string(i + 1), kPortNet, i, 0});
        return r;
    }();
    return rows;
}

const PortRow &Row(int index) {
    return Rows()[index >= 0 && index < kDpuPortCount ? index : 0];
}

std::string Lower(std::string s) {
    for (char &c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

const char *const kOtherClients[] = {"QvFrameWindow", "QvRPCmainWindow", "QvCCPmainWindow",
                                     "QvVORNmainWindow"};

// Not owned: an installed platform must outlive its use here.
DpuPlatform *g_platform = nullptr;

}  // namespace

DpuPlatform::~DpuPlatform() = default;

DpuPlatform &GetDpuPlatform() { return g_platform ? *g_platform : BuiltInDpuPlatform(); }
void SetDpuPlatform(DpuPlatform *platform) { g_platform = platform; }

int FindPortIndex(const std::string &name) {
    // The added colon ends the name, so "com1" can't match inside "com10:". A match at 1 lets one
    // leading character pass: "/Loc1" becomes "/loc1:" and gives 11. A host may follow, as in
    // "net3:box", which gives 33.
    std::string given = Lower(name) + ":";
    for (int i = 0; i < kDpuPortCount; ++i) {
        size_t at = given.find(Rows()[i].name + ":");
        if (at == 0 || at == 1)
            return i;
    }
    QV_THROW(Qverror(QVE_BAD_CONNECTION, name));
}

int ValidatePortName(const std::string &name) { return FindPortIndex(name); }

std::string GetPortName(int index) { return Row(index).name; }
int GetPortKindAt(int index) { return Row(index).kind; }
int GetPortAlternate(int index) { return Row(index).alternate; }
int GetPortUnit(int index) { return Row(index).unit; }
int GetPortCount() { return kDpuPortCount; }
int GetPortKind(const std::string &name) { return Row(FindPortIndex(name)).kind; }
int GetPortAlternate(const std::string &name) { return Row(FindPortIndex(name)).alternate; }
int GetPortUnit(const std::string &name) { return Row(FindPortIndex(name)).unit; }

std::string GetPortHost(const std::string &name) {
    // "net3:box" gives "box"; "net3:" is refused like a name without a colon.
    size_t colon = name.find(':');
    if (colon == std::string::npos || colon + 1 == name.size())
        QV_THROW(Qverror(QVE_BAD_CONNECTION, "No Host Specified"));
    return name.substr(colon + 1);
}

std::string DpuServerCommand(const std::string &name) {
    int index = FindPortIndex(name);
    if (Row(index).kind != kPortLocal)
        return std::string();
    return Row(index).alternate ? "qvdpub.exe -DPUB" : "qvdpu.exe";
}

void StartDpuServer(const std::string &name) {
    std::string command = DpuServerCommand(name);
    if (command.empty())
        return;
    DpuPlatform &p = GetDpuPlatform();
    if (!p.RunServer(command))
        QV_THROW(Qverror(QVE_NOT_RESPONDING));
    // The first log-on follows at once: without this wait it would find no server and leave
    // the link dead for a whole retry period.
    p.AwaitServer(static_cast<uint8_t>(GetPortAlternate(name)));
}

void AutoCloseDpuServer(void *excluded, const std::string &name) {
    int index = FindPortIndex(name);
    if (Row(index).kind != kPortLocal)
        return;
    if (!Read(kAutoClose))
        return;
    DpuPlatform &p = GetDpuPlatform();
    // One window with exactly such a class name is enough to leave the server running for its
    // other client.
    for (const std::string &cls : p.TopLevelClasses(excluded))
        for (const char *other : kOtherClients)
            if (cls == other)
                return;
    // The server of this link's own side: the alternate server for "alt" ports.
    uint8_t side = static_cast<uint8_t>(Row(index).alternate);
    DpuPlatform::ServerWindow w = p.FindServerWindow(side);
    if (!w.found)
        return;
    if (w.enabled)
        p.CloseServerWindow(side);
    else
        p.ShowWarning("Cannot close " + w.title + " application. Main window disabled");
}

QvdpuClient *CreateDpuClient(const std::string &kindName, const std::string &portName,
                             QvsPort::IdleHook hook) {
    // Looked up before the switch, so an unknown portName throws even when kindName would give a
    // null client. The kind of transport comes from kindName, while the side and index of a local
    // client come from portName.
    int index = FindPortIndex(portName);
    switch (GetPortKind(kindName)) {
    case kPortNone:
        return nullptr;
    case kPortCom: {
        int timeout = Read(kSerialTimeout);
        return GetDpuPlatform().NewSerialClient(kindName, hook, static_cast<uint32_t>(timeout));
    }
    case kPortLocal:
        return GetDpuPlatform().NewLocalClient(static_cast<uint8_t>(Row(index).alternate),
                                               static_cast<uint32_t>(index));
    default:
        QV_THROW(Qverror(QVE_BAD_CONNECTION, kindName));
    }
}
