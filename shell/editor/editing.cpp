/*
 * Forwards pastes begun through the device library's interface to the editor's paste mode. The
 * adapter keeps no state, so one shared instance serves every view.
 */
#include "shell/editor/editing.h"

#include "devlib/devview.h"
#include "shell/editor/viewedit.h"
#include "shell/editor/viewpast.h"

namespace {

class DeviceMenuPaste : public DevicePasteMode {
public:
    void StartPaste(QvView &view, std::unique_ptr<QvView> objects, const char *operation) override {
        // Ownership of the objects passes on here; the adapter keeps nothing to free.
        GetPasteMode().StartPaste(view, std::move(objects), operation);
    }
    void StartPasteObject(QvView &view, std::unique_ptr<QvObject> object, const char *operation) override {
        GetPasteMode().StartPasteObject(view, std::move(object), operation);
    }
};

}  // namespace

DevicePasteMode &GetDeviceMenuPaste() {
    static DeviceMenuPaste paste;
    return paste;
}
