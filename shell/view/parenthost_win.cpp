/*
 * Connects the document's blocks to the shell by forwarding each QvParentHost request to a shell
 * function, turning the owner window into a plain handle where a password dialog needs one. The
 * host holds no data of its own, so one shared instance serves all callers.
 */
#include "shell/view/parenthost_win.h"

#include "document/parenthost.h"
#include "foundation/password.h"
#include "shell/users/security.h"
#include "shell/users/user.h"
#include "shell/view/viewnode.h"
#include "shell/view/viewwindow_win.h"

namespace {

// The cast gives null for a null owner and for a window not built on ViewWindowBase; the password
// functions then receive a null handle.
void *OwnerHandle(QvViewWindow *owner) {
    auto *w = dynamic_cast<ViewWindowBase *>(owner);
    return w ? static_cast<void *>(w->Win().Handle()) : nullptr;
}

class ShellParentHost : public QvParentHost {
public:
    bool CheckLockPassword(const std::string &password, QvViewWindow *owner, int32_t mode) override {
        // The leading :: is needed here and below: without it the name would find this member
        // instead of the shell's function.
        return ::CheckLockPassword(password, OwnerHandle(owner), mode);
    }
    bool QueryLockPassword(std::string &password, QvViewWindow *owner, int32_t mode) override {
        return ::QueryLockPassword(&password, OwnerHandle(owner), mode);
    }
    void ReportInsufficientPrivilege() override { ::ReportInsufficientPrivilege(); }
    void OpenViewWindow(QvView &view) override { OpenNestedViewWindow(view); }
    void RectifyNodes(QvView &view, const RectifyNodeInfo &info) override { ::RectifyNodes(view, info); }
    QvObject *FindInternalSinkNode(QvView &view, int32_t number, bool control) override {
        return ::FindInternalSinkNode(view, number, control);
    }
    void Scramble(std::string &bytes) override { bytes = QvPassword::Scramble(bytes); }
};

}  // namespace

QvParentHost &GetShellParentHost() {
    static ShellParentHost host;
    return host;
}
