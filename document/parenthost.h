// What blocks ask of the editor shell: the lock-password questions, the child view's window,
// the internal nodes of a child view, and the stream form of lock passwords. The document model
// declares it; the shell implements it and installs it with SetParentHost before views load.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>


class QvExternalNodeObject;
class QvObject;
class QvView;
class QvViewWindow;

using NodeList = std::vector<std::unique_ptr<QvExternalNodeObject>>;

// The work record of a child view's node rectification.
struct RectifyNodeInfo {
    enum : int32_t { VirtualSet = 0, Hierarchical = 1 };
    int32_t mode = Hierarchical;
    QvObject *parent = nullptr;
    QvView *view = nullptr;
    int32_t counts[4] = {};  // left audio inputs, top control inputs, right audio outputs, bottom control outputs
    // The block's pins by side; empty for a virtual set, whose child view holds one channel.
    const NodeList *lists[4] = {};
};

class QvParentHost {
public:
    enum : int32_t { LockAskUnlessUser = 1, LockAlwaysAsk = 2 };
    virtual ~QvParentHost();

    // Mode 1: accepted when it is the logged-on user's password, else asked; mode 2 always asks.
    // `owner` owns any prompt and may be null.
    virtual bool CheckLockPassword(const std::string &password, QvViewWindow *owner, int32_t mode) = 0;
    // Asks for a new lock password (mode 2 always asks); true when one was given.
    virtual bool QueryLockPassword(std::string &password, QvViewWindow *owner, int32_t mode) = 0;
    // Beeps and shows "Insufficient Privilege".
    virtual void ReportInsufficientPrivilege() = 0;

    // Creates the view's window when it has none; the window reports its opening to the view's
    // owner object with Query 38 and its closing with Query 39.
    virtual void OpenViewWindow(QvView &view) = 0;

    // Creates or removes the child view's internal nodes to match the counts, then sorts and
    // lays them out.
    virtual void RectifyNodes(QvView &view, const RectifyNodeInfo &info) = 0;
    // The first internal sink node of the kind (control or audio) whose channel number is
    // `number`; null when there is none.
    virtual QvObject *FindInternalSinkNode(QvView &view, int32_t number, bool control) = 0;

    // The stored form of a lock password: the same operation scrambles and unscrambles.
    virtual void Scramble(std::string &bytes) = 0;
};

void SetParentHost(QvParentHost *host);
// The installed host; none installed is a defect of the caller.
QvParentHost &ParentHost();
bool HasParentHost();
