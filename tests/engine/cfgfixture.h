// A configuration on two links to simulated engines (loc1 = engine A, loc2 = engine B) over
// the loopback, with probe controls that register under a parameter id, join the change group
// when shown and record the change records they are handed.
#pragma once
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "document/config.h"
#include "document/liveconfig.h"
#include "document/qvobject.h"
#include "engine/cfgdpu.h"
#include "engine/dpustub.h"
#include "tests/engine/enginefixture.h"

// Gives engine tests one configuration with its links, probes and call log, set up and taken down
// in a fixed order. The links are opened before the configuration is made, and the probes
// unregister while the configuration that serves as their table still exists. Probes feed the id
// table through Show and Hide, and values from writes and polls come back to them through Notify.
// The preloaded programs decide what Activate finds, and Take() empties the log it returns, so a
// test sees just the calls since its last look.
class ProbeControl : public QvObject {
public:
    explicit ProbeControl(uint32_t id = 0) : id(id) {}
    std::unique_ptr<QvObject> NewInstance() const override { return std::make_unique<ProbeControl>(); }
    int16_t GetShortHand() const override { return 0; }
    void Register(const RegisterInfo &info) override {
        QvObject::Register(info);
        GetTable()->AddReferrer(IdParameter, id, this);
    }
    void Unregister() override {
        // The table is fetched before the base class unregisters, since it is still needed
        // afterwards to remove the referrer.
        QvRegTable *table = GetTable();
        QvObject::Unregister();
        table->RemoveReferrer(IdParameter, id, this);
    }
    uint32_t GetId(int32_t kind) const override { return kind == IdParameter ? id : 0; }
    void Show() override {
        // The id is added only on the change from hidden to shown, so a second Show doesn't raise
        // its use count; Hide takes it back by the same test.
        bool was = IsShown();
        QvObject::Show();
        if (!was && IsShown())
            LiveConfigOf(GetTable())->AddToChangeGroup(id);
    }
    void Hide() override {
        bool was = IsShown();
        QvObject::Hide();
        if (was)
            LiveConfigOf(GetTable())->RemoveFromChangeGroup(id);
    }
    void Notify(const NotifyInfo &info) override {
        // Value 42 with the text "42" is kept as "42:42"; other kinds and other ids are dropped.
        if (info.kind == NotifyInfo::ParameterValue && info.id == id)
            values.push_back(std::to_string(info.value) + ":" + info.text);
    }
    uint32_t id;
    std::vector<std::string> values;
};

class CfgEngineTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        SetConfigEngine(&GetDpuConfigEngine());
        OpenDpuLinksFrom(links);
        config = std::make_unique<QvConfig>("C:\\views\\mix.qvw");
        ASSERT_TRUE(config->Engine().linkA != nullptr);
        Log().Clear();
    }
    void TearDown() override {
        for (auto &p : probes)
            if (p->IsRegistered())
                p->Unregister();
        config.reset();
        SetConfigEngine(nullptr);
        SetEngineUi(nullptr);
        EngineTest::TearDown();
    }
    // A fresh server with the switches and new links and configuration on it.
    void RestartWith(std::vector<std::string> args) {
        // Torn down in the same order as in TearDown; references that Probe() returned earlier are
        // dead after this.
        for (auto &p : probes)
            if (p->IsRegistered())
                p->Unregister();
        probes.clear();
        config.reset();
        CloseDpuLinks();
        SimOptions o;
        ParseSimArguments(args, &o);
        UseServer(o);
        OpenDpuLinksFrom(links);
        config = std::make_unique<QvConfig>("C:\\views\\mix.qvw");
        Log().Clear();
    }
    ProbeControl &Probe(uint32_t id, bool show = true) {
        // The vector holds pointers, so a returned reference stays good when further probes are
        // added.
        probes.push_back(std::make_unique<ProbeControl>(id));
        RegisterInfo info;
        info.table = config.get();
        probes.back()->Register(info);
        if (show)
            probes.back()->Show();
        return *probes.back();
    }
    SimEngine &EngineA() { return Sim().Engine(11); }
    SimEngine &EngineB() { return Sim().Engine(12); }
    // The calls since the last Take, "; "-joined, tio_read left out.
    std::string Take() {
        std::string s;
        for (const std::string &line : Log().lines())
            if (line.find(" tio_read") == std::string::npos)
                s += (s.empty() ? "" : "; ") + line;
        Log().Clear();
        return s;
    }
    // Both engines run this configuration's program.
    void PreloadBoth() {
        // The folders and the case differ from the configuration's own path: the file name alone
        // makes the match.
        EngineA().Preload("C:\\other\\MIX.QVW");
        EngineB().Preload("D:\\mix.qvw");
    }

    const char *links = "/loc1 /loc2";
    std::unique_ptr<QvConfig> config;
    std::vector<std::unique_ptr<ProbeControl>> probes;
};
