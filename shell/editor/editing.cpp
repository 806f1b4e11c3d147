#include "shell/editor/editing.h"

#include "devlib/devview.h"
#include "shell/editor/modes.h"
#include "shell/editor/viewedit.h"
#include "shell/editor/viewpast.h"
#include "shell/editor/viewtype.h"

namespace {

// Devices and objects chosen from the Device and Object menus go to paste mode.
class DeviceMenuPaste : public DevicePasteMode {
public:
    void StartPaste(QvView &view, std::unique_ptr<QvView> objects, const char *operation) override {
        GetPasteMode().StartPaste(view, std::move(objects), operation);
    }
    void StartPasteObject(QvView &view, std::unique_ptr<QvObject> object, const char *operation) override {
        GetPasteMode().StartPasteObject(view, std::move(object), operation);
    }
};

}  // namespace

void InstallEditing() {
    static DeviceMenuPaste devicePaste;
    SetModeHandler(MODE_PASTE, &GetPasteMode());
    SetTypingHandler(&GetTyping());
    SetDevicePasteMode(&devicePaste);
    InstallEditingPlatform();
}
