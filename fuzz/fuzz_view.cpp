// deps: document
// Arbitrary bytes read as a view record with nested objects. Whatever reads back must save, and
// what it saves must read back and save to the same bytes.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "document/view.h"
#include "document/objtypes.h"
#include "fuzz/fuzzgraphic.h"

namespace {

class IdleHandler : public QvModeHandler {
public:
    void Press(QvView &, int32_t, int32_t) override {}
    void Drag(QvView &, int32_t, int32_t) override {}
    void Release(QvView &, int32_t, int32_t) override {}
    void DoubleClick(QvView &, int32_t, int32_t) override {}
    void Cancel(QvView &) override {}
    void DrawFeedback(QvView &, QvDC &) override {}
    void Enter() override {}
    void Leave() override {}
};

// Reading a view asks nothing of the shell; the class set-up needs one.
class IdleShell : public QvViewShell {
public:
    QvModeHandler &ModeHandler(int32_t) override { return handler; }
    void CollectGroupMembers(QvView &, QvObject *, ObjectList &) override {}
    void CommitTyping(QvView &) override {}
    void CancelTyping(QvView &) override {}
    bool IsShiftDown() override { return false; }
    bool IsControlDown() override { return false; }
    QvCursorHandle LoadModeCursor(const char *) override { return nullptr; }
    void FreeModeCursor(QvCursorHandle) override {}
    QvCursorHandle GetArrowCursor() override { return nullptr; }
    void SetViewCursor(QvCursorHandle) override {}
    void DeleteValueClipboard() override {}
    IdleHandler handler;
};

QvCollectable *NewGraphic() { return new Graphic; }

std::vector<uint8_t> Save(const QvView &view) {
    ByteWriter out;
    SaveInfo info(out);
    QvCollectable::SaveObject(&view, &info);
    return out.take();
}

std::unique_ptr<QvView> Read(const uint8_t *data, size_t size) {
    ByteReader in(data, size);
    RestoreInfo info(in);
    return RestoreObjectAs<QvView>(info);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static IdleShell shell;
    static bool ready = [] {
        SetViewShell(&shell);
        QvView::InitClass();
        QvCollectable::RegisterClass(10, NewGraphic, nullptr);
        static FuzzParentHost host;
        SetParentHost(&host);
        RegisterObjectTypes();  // no picture cache: reading needs none
        return true;
    }();
    (void)ready;
    std::unique_ptr<QvView> view;
    try {
        view = Read(data, size);
    } catch (const FileError &) {
        return 0;
    }
    if (!view)
        return 0;
    std::vector<uint8_t> first = Save(*view);
    std::unique_ptr<QvView> again = Read(first.data(), first.size());
    if (!again || Save(*again) != first)
        __builtin_trap();
    return 0;
}
