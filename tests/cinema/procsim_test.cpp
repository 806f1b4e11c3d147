// The processor calls against the stand-in server's simulated processor, through the console's
// client over the in-process loopback.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "cinema/cfgsv.h"
#include "cinema/cinlink.h"
#include "cinema/procdev.h"
#include "qv/qvfs.h"
#include "tests/qv/scratch.h"
#include "tests/qvdpu/simharness.h"

namespace {

// Runs whole sessions against a simulated server whose clock is the harness's now value. The
// fixture's Start builds harness, client and link in that order, and each test must call it before
// using them. The pause hook moves the simulated clock forward, so a busy period passes without
// real waiting. Compile gives the server the configuration that the later preset calls work on.
std::string Outcome(const std::function<void()> &f) {
    try {
        f();
        return "ok";
    } catch (const Qverror &e) {
        return "code " + std::to_string(e.code);
    } catch (const CinemaFailureText &e) {
        return e.text;
    }
}

// The three pointers are empty until Start has run. Start may run again within a test to get a
// server with other switches, and that replaces the link as well.
class ProcessorSession : public ::testing::Test {
protected:
    void Start(std::vector<std::string> switches = {}) {
        SimOptions o;
        ParseSimArguments(switches, &o);
        // A switch the parser does not accept stops the setup here, so no harness is built from
        // half-read options.
        ASSERT_TRUE(o.problems.empty());
        h = std::make_unique<SimHarness>(o);
        client = h->Client();
        link = std::make_unique<ClientCinemaLink>(client.get());
        // The busy wait passes the simulation's time.
        GetProcessorWaitHooks().pause = [this](uint32_t ms) { h->now += ms; };
    }
    // The pause hook refers to this fixture and its harness, so it is taken out before they are
    // destroyed.
    void TearDown() override { GetProcessorWaitHooks() = ProcessorWaitHooks(); }
    void Compile(const std::string &config) {
        QV_ERROR e = 0;
        client->cc_compile(0, config.c_str(), &e);
        // Moves the simulated clock well past the compile before the status is asked for; nothing
        // else here would let time pass.
        h->now += 5000;
        ASSERT_TRUE(client->info_getStatus(&e).IsConfigured());
    }

    // The order matters: members are destroyed in reverse, so the link goes before the client it
    // points to, and the client before the harness.
    std::unique_ptr<SimHarness> h;
    std::unique_ptr<QvdpuRIFCB> client;
    std::unique_ptr<ClientCinemaLink> link;
};

TEST_F(ProcessorSession, ReconfigureGoOnLineSaveAndReadBackTheSettings) {
    ScratchFolder dir("procsim_session");
    std::string config = dir.Path("RT450.cfg");
    Start();
    Compile(config);
    CinemaLink *l = link.get();
    // The simulated processor answers on COM1 only, of the two ports tried here.
    EXPECT_EQ(Outcome([&] { ProcessorConnect(l, "COM2"); }), "Port timeout");
    EXPECT_EQ(Outcome([&] { ProcessorConnect(l, "COM1"); }), "ok");
    EXPECT_FALSE(ProcessorIsConfigured(l));
    // Nothing has been stored in the processor yet; the same upload succeeds further down, once an
    // archive has been downloaded.
    EXPECT_EQ(Outcome([&] { ProcessorUploadSettings(l, dir.Path("up.tmp"), kSettingsIdentity); }),
              "The processor does not have a settings file to upload");
    // The order for a new configuration: disengage, install the code, recreate and install the
    // presets, engage, go on line.
    EXPECT_TRUE(ProcessorDisengage(l, false));
    ProcessorInstallCode(l);
    ProcessorRecreatePresets(l);
    ProcessorInstallPresets(l);
    ProcessorEngage(l);
    // Engaging alone does not put the processor on line; that takes the next call.
    EXPECT_FALSE(ProcessorIsOnline(l));
    ProcessorOnline(l);
    EXPECT_TRUE(ProcessorIsOnline(l));
    EXPECT_EQ(ProcessorGetConfigurationName(l), config);
    EXPECT_TRUE(ProcessorConfigurationsMatch(l));
    EXPECT_TRUE(ProcessorPresetsMatch(l));

    // The server writes the work files and stays busy for a while.
    uint32_t before = h->now;
    ProcessorSavePreset(l, 0, true);
    // The pause hook moves the clock, so a later time shows that the save really waited.
    EXPECT_GT(h->now, before);
    EXPECT_TRUE(FileExists(dir.Path("RT450.00p")));
    ProcessorLoadPreset(l, 0, true);
    // Only preset 0 has been saved, so loading preset 7 fails.
    EXPECT_EQ(Outcome([&] { ProcessorLoadPreset(l, 7, true); }), "code 513");

    // What Save To Processor and a later Connect do with the work files the server wrote.
    PackSettingsArchive(config, dir.Path("saved.scn"));
    // The archive goes to the processor and comes back under another file name; equal bytes show
    // that the round trip changed nothing.
    ProcessorDownloadFile(l, dir.Path("saved.scn"), kSettingsIdentity);
    ProcessorInstallBootable(l);
    ProcessorUploadSettings(l, dir.Path("up.tmp"), kSettingsIdentity);
    EXPECT_EQ(ReadBytes(dir.Path("up.tmp")), ReadBytes(dir.Path("saved.scn")));
    // The contents are kept and both work files deleted, so that what is found after unpacking can
    // only come from the archive.
    std::vector<uint8_t> presets = ReadBytes(dir.Path("RT450.00p"));
    std::remove(dir.Path("RT450.00p").c_str());
    std::remove(dir.Path("RT450.00s").c_str());
    UnpackSettingsArchive(config, dir.Path("up.tmp"));
    EXPECT_EQ(ReadBytes(dir.Path("RT450.00p")), presets);
    EXPECT_TRUE(FileExists(dir.Path("RT450.00s")));
    EXPECT_EQ(Outcome([&] { ProcessorDownloadFile(l, dir.Path("gone.scn"), kSettingsIdentity); }),
              "Host file not found");

    EXPECT_TRUE(ProcessorOffline(l, false));
    EXPECT_TRUE(ProcessorDisconnect(l, false));
    // Without a connection this query answers false, whereas ProcessorEngage below throws code
    // 595.
    EXPECT_FALSE(ProcessorIsOnline(l));
    EXPECT_FALSE(ProcessorOffline(l, true));  // no link: 595, quietly
    EXPECT_EQ(Outcome([&] { ProcessorEngage(l); }), "code 595");
}

// The processor answers the connect and then goes silent. The next query fails with code 594, a
// new connect reports the timeout as a status text, and a quiet disconnect still succeeds.
TEST_F(ProcessorSession, AProcessorThatStopsAnsweringFailsWithItsTexts) {
    Start({"-rt450=silent:1", "-rt450=config:RT450"});
    CinemaLink *l = link.get();
    EXPECT_EQ(Outcome([&] { ProcessorConnect(l, "COM1"); }), "ok");
    EXPECT_EQ(Outcome([&] { ProcessorIsConfigured(l); }), "code 594");
    EXPECT_EQ(Outcome([&] { ProcessorConnect(l, "COM1"); }), "Port timeout");
    EXPECT_TRUE(ProcessorDisconnect(l, true));

    Start({"-fail=devctl:16"});
    // Uses link.get() and not l: the second Start destroyed the link that l points to. Here the
    // device call itself fails, so code 16 appears instead of a text, and the quiet disconnect
    // answers false.
    EXPECT_EQ(Outcome([&] { ProcessorConnect(link.get(), "COM1"); }), "code 16");
    EXPECT_FALSE(ProcessorDisconnect(link.get(), true));
}

TEST_F(ProcessorSession, PresetBusyWaitSeesTheServersErrorWord) {
    Start({"-busy=preset:450"});
    Compile("/nonexistent/dir/RT450.cfg");
    // Saving into a directory that does not exist fails in the call itself.
    EXPECT_EQ(Outcome([&] { ProcessorSavePreset(link.get(), 0, true); }), "code 517");
    ScratchFolder dir("procsim_busy");
    // A second compile moves the work files into a folder that exists, so the same save now goes
    // through.
    Compile(dir.Path("RT450.cfg"));
    uint32_t before = h->now;
    ProcessorSavePreset(link.get(), 0, true);
    // The server is set to stay busy for 450 and the wait pauses 100 at a time, so four pauses,
    // 400 in all, still fall short of the end.
    EXPECT_GE(h->now - before, 400u);
}

}  // namespace
