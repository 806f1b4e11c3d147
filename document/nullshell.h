// A view shell that shows nothing and does nothing: for the programs that read, build and
// write views without windows (the sample generator, the benchmarks, the fuzz targets).
#pragma once
#include "document/view.h"

class NullModeHandler : public QvModeHandler {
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

class NullViewShell : public QvViewShell {
public:
    QvModeHandler &ModeHandler(int32_t) override { return handler; }
    void CollectGroupMembers(QvView &, QvObject *object, ObjectList &list) override { list.push_back(object); }
    void CommitTyping(QvView &) override {}
    void CancelTyping(QvView &) override {}
    bool IsShiftDown() override { return false; }
    bool IsControlDown() override { return false; }
    QvCursorHandle LoadModeCursor(const char *) override { return nullptr; }
    void FreeModeCursor(QvCursorHandle) override {}
    QvCursorHandle GetArrowCursor() override { return nullptr; }
    void SetViewCursor(QvCursorHandle) override {}
    void DeleteValueClipboard() override {}

    NullModeHandler handler;
};
