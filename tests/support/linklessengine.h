// An engine layer with no links, for tests of configurations that never reach a sound engine:
// no engine is chosen, and what would go to one (a write, a poll, a compile) goes nowhere.
#pragma once
#include <string>

#include "document/config.h"
#include "tests/support/nullconfigshell.h"

class LinklessEngine : public QvConfigEngine {
public:
    void GetLinks(DpuLink **primary, DpuLink **secondary) override { *primary = *secondary = nullptr; }
    std::string GetLinkName(const DpuLink *) override { return std::string(); }
    bool ChooseEngine(QvConfig &config, DpuLink **link, uint32_t *handle, int32_t *state) override {
        *link = config.Engine().linkA;
        *handle = config.Engine().changeGroupA;
        *state = config.Engine().stateA;
        return false;
    }
    bool ChooseOtherEngine(QvConfig &config, DpuLink **link, uint32_t *handle, int32_t *state) override {
        *link = config.Engine().linkB;
        *handle = config.Engine().changeGroupB;
        *state = config.Engine().stateB;
        return false;
    }
    void ResetEngines(QvConfig &config) override {
        ConfigEngineState &engines = config.Engine();
        engines.stateA = engines.stateB = EngineIdle;
        engines.changeGroupA = engines.changeGroupB = 0;
        engines.engineSelector = 0;
        engines.controlIds.ClearPending();
    }
    void InvalidateChangeGroups(QvConfig &) override {}
    void Poll(QvConfig &) override {}
    void Compile(QvConfig &) override {}
    void SetValue(QvConfig &, uint32_t, int16_t) override {}
    void SetString(QvConfig &, uint32_t, const std::string &) override {}
    void AddToChangeGroup(QvConfig &, uint32_t) override {}
    void RemoveFromChangeGroup(QvConfig &, uint32_t) override {}
};

// The linkless engine and a window-less shell for a scope: a fixture member declared before
// its configurations, so that they end while both are still installed. A fixture may install
// its own over them; at the end both are taken out.
class ScopedLinklessEngine {
public:
    ScopedLinklessEngine() {
        SetConfigEngine(&engine_);
        SetConfigShell(&shell_);
    }
    ~ScopedLinklessEngine() {
        SetConfigShell(nullptr);
        SetConfigEngine(nullptr);
    }
    ScopedLinklessEngine(const ScopedLinklessEngine &) = delete;
    ScopedLinklessEngine &operator=(const ScopedLinklessEngine &) = delete;

private:
    LinklessEngine engine_;
    NullConfigShell shell_;
};
