// Stand-ins around configurations: a shell whose windows close as a person would close them,
// an engine layer with named links, and one log of what happened in which order.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "document/cfgmgr.h"
#include "document/cfgmgr_testhooks.h"
#include "document/config.h"
#include "document/docsettings.h"
#include "document/qvwfile.h"
#include "foundation/polltimer.h"
#include "foundation/polltimer_testhooks.h"
#include "tests/document/parentfixture.h"
#include "tests/document/testobjects.h"
#include "tests/document/viewfixture.h"
#include "tests/support/takelines.h"

// A view window of a configuration. Like the shell's, it reports its end to the configuration
// once, whether the view deletes it or it closes by itself.
class FakeConfigWindow : public NullViewWindowOf<QvConfigWindow> {
public:
    FakeConfigWindow(QvConfig &config, CallLog &log) : config(config), log(log) {}
    ~FakeConfigWindow() override {
        log.push_back("Window.Destroy");
        if (!reported) {
            reported = true;
            config.WindowClosed(this);
        }
    }
    void BringForward() override { log.push_back("Window.BringForward"); }
    // The user closes it: unless refused, the window goes, taking its configuration along.
    void RequestClose() override {
        log.push_back("Window.RequestClose");
        if (refuse)
            return;
        reported = true;
        config.WindowClosed(this);
        delete this;
    }
    void SetCaption(const std::string &text) override { caption = text; }
    void *GetHandle() override { return handle; }

    QvConfig &config;
    CallLog &log;
    void *handle = nullptr;  // a platform window the test gives it, to own its boxes
    bool reported = false;
    bool refuse = false;
    std::string caption;
};

class FakeConfigShell : public QvConfigShell {
public:
    explicit FakeConfigShell(CallLog &log) : log(log) {}
    bool HasFrameWindow() override { return true; }
    std::unique_ptr<QvConfigWindow> CreateViewWindow(QvConfig &config, QvView &) override {
        log.push_back("Shell.CreateWindow");
        return std::make_unique<FakeConfigWindow>(config, log);
    }
    void WaitCursor() override { ++cursors; }
    void RestoreCursor() override { --cursors; }
    void ShowMessage(QvConfigWindow *, const std::string &title, const std::string &text) override {
        log.push_back("Box " + title + " | " + text);
    }
    bool AskYesNo(QvConfigWindow *, const std::string &title, const std::string &text) override {
        log.push_back("Ask " + title + " | " + text);
        return answerYes;
    }
    CallLog &log;
    int cursors = 0;
    bool answerYes = false;
};

// Links are names; the choice follows the automatic rule of engine A first.
class FakeEngine : public QvConfigEngine {
public:
    explicit FakeEngine(CallLog &log) : log(log) {}
    void GetLinks(DpuLink **primary, DpuLink **secondary) override {
        *primary = primary_;
        *secondary = secondary_;
    }
    std::string GetLinkName(const DpuLink *link) override { return names[link]; }
    bool ChooseEngine(QvConfig &c, DpuLink **link, uint32_t *handle, int32_t *state) override {
        *link = c.Engine().linkA;
        *handle = c.Engine().changeGroupA;
        *state = c.Engine().stateA;
        return c.Engine().linkA && (c.Engine().stateA == EngineCompiled || c.Engine().stateA == EngineActivated);
    }
    bool ChooseOtherEngine(QvConfig &c, DpuLink **link, uint32_t *handle, int32_t *state) override {
        *link = c.Engine().linkB;
        *handle = c.Engine().changeGroupB;
        *state = c.Engine().stateB;
        return c.Engine().linkB && (c.Engine().stateB == EngineCompiled || c.Engine().stateB == EngineActivated);
    }
    void ResetEngines(QvConfig &c) override {
        log.push_back("Engine.ResetEngines");
        c.Engine().stateA = c.Engine().stateB = EngineIdle;
    }
    void InvalidateChangeGroups(QvConfig &) override { log.push_back("Engine.InvalidateChangeGroups"); }
    void Poll(QvConfig &) override { log.push_back("Engine.Poll"); }
    void Compile(QvConfig &) override { log.push_back("Engine.Compile"); }
    void SetValue(QvConfig &, uint32_t id, int16_t value) override {
        log.push_back("Engine.SetValue " + std::to_string(id) + "=" + std::to_string(value));
    }
    void SetString(QvConfig &, uint32_t id, const std::string &text) override {
        log.push_back("Engine.SetString " + std::to_string(id) + "=" + text);
    }
    void AddToChangeGroup(QvConfig &, uint32_t id) override { log.push_back("Engine.Add " + std::to_string(id)); }
    void RemoveFromChangeGroup(QvConfig &, uint32_t id) override {
        log.push_back("Engine.Remove " + std::to_string(id));
    }

    // Two links to hand out; fake addresses that are only compared.
    void UseLinks(bool primary, bool secondary) {
        primary_ = primary ? reinterpret_cast<DpuLink *>(&names) : nullptr;
        secondary_ = secondary ? reinterpret_cast<DpuLink *>(&log) : nullptr;
        names[primary_] = "Loc1";
        names[secondary_] = "Loc2";
    }

    CallLog &log;
    std::map<const DpuLink *, std::string> names;
    DpuLink *primary_ = nullptr;
    DpuLink *secondary_ = nullptr;
};

// Every status text, as "pane:text", into the shared log.
class StatusLog : public StatusSink {
public:
    explicit StatusLog(CallLog &log) : log(log) {}
    void SetPaneText(int32_t pane, const char *text, int32_t) override {
        panes[pane] = text ? text : "";
        log.push_back(std::to_string(pane) + ":" + panes[pane]);
    }
    CallLog &log;
    std::map<int32_t, std::string> panes;
};

// Load and save failures go into the log instead of a box.
class LoggingFileUi : public ViewFileUi {
public:
    explicit LoggingFileUi(CallLog &log) : log(log) {}
    void WaitCursor() override {}
    void RestoreCursor() override {}
    void OpenCancelWindow(const std::string &, const std::string &) override {}
    bool CancelWindowCancelled() override { return false; }
    void CloseCancelWindow() override {}
    void ShowFailure(const std::string &title, const std::string &) override { log.push_back("FileBox " + title); }
    CallLog &log;
};

class ConfigTest : public ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        ResetPollTimerForTest();
        ResetConfigManagerForTest();
        SetStatusSink(&statusLog);
        SetConfigShell(&configShell);
        SetConfigEngine(&engine);
        SetViewFileUi(&fileUi);
        SetParentHost(&parentHost);
        Write(kUndoLevels, 10);
        Counted::live = 0;
    }
    void TearDown() override {
        ResetConfigManagerForTest();
        SetConfigEngine(nullptr);
        SetConfigShell(nullptr);
        SetViewFileUi(nullptr);
        SetParentHost(nullptr);
        Write(kUndoLevels, 10);
        ViewTest::TearDown();
    }
    // The log since the last call, joined.
    std::string Take() {
        return TakeLines(log);
    }

    CallLog log;
    FakeConfigShell configShell{log};
    FakeEngine engine{log};
    StatusLog statusLog{log};
    LoggingFileUi fileUi{log};
    TestParentHost parentHost;
};
