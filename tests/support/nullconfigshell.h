// A configuration shell for programs without windows: a frame is taken to be there, no view
// window opens, and boxes and questions go unseen (every question is answered No).
#pragma once
#include <memory>
#include <string>

#include "document/config.h"

class NullConfigShell : public QvConfigShell {
public:
    bool HasFrameWindow() override { return true; }
    std::unique_ptr<QvConfigWindow> CreateViewWindow(QvConfig &, QvView &) override { return nullptr; }
    void WaitCursor() override {}
    void RestoreCursor() override {}
    void ShowMessage(QvConfigWindow *, const std::string &, const std::string &) override {}
    bool AskYesNo(QvConfigWindow *, const std::string &, const std::string &) override { return false; }
};
