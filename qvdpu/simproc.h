// The simulated cinema processor behind the server's device control: device 1, the serial
// link to its processor module with the module's ROM and Flash, and device 3, the processor
// with its configuration, presets and settings archive.
//
// Port names arrive as "COMn" with their NUL; ports 1-4 exist. Device 1 answers its status
// words in 4 bytes (module information in 13); device 3 needs the link open (595 otherwise)
// and sends data only for its queries. Scripted faults: a processor that stops answering
// after some calls (device 1 then answers "Port timeout", device 3 594) and one that drops off
// line at a status read, which also silences it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "qvdpu/simoptions.h"

// The identity text that travels with a settings archive.
constexpr char kSimSettingsIdentity[] = "SolvanticSettingsVer1.0";
constexpr uint32_t kSimTransferBlockSize = 520;
constexpr uint32_t kSimProcessorNameSize = 260;
constexpr uint32_t kSimModuleInfoSize = 13;

class SimProcessor {
public:
    explicit SimProcessor(const SimProcessorOptions &options);

    // `program` is what the calling port's engine runs: the configuration Install code takes.
    int32_t Devctl(uint32_t device, uint32_t operation, uint32_t inLength, const uint8_t *in,
                   uint32_t outCapacity, uint8_t *out, uint32_t *returnedLength,
                   const std::string &program);
    // The on-line bit of a status read; the read counts towards a scripted drop.
    bool ReadOnline();
    // On line from the start ("-online"), as a processor another console left running.
    void StartOnline() {
        online_ = configured_ = true;
        linkPort_ = options_.port ? options_.port : 1;
    }

    // Whether the engines' audio is to be heard: a server whose processor a console has
    // addressed (the cinema edition) sounds through the processor, so only while it is on line;
    // one whose processor nobody addressed (the console edition) sounds by itself.
    bool Audible() const { return !addressed_ || (online_ && linkPort_ != 0); }

    // Inspection for tests and the log.
    bool online() const { return online_; }
    bool linkOpen() const { return linkPort_ != 0; }
    bool engaged() const { return engaged_; }
    bool configured() const { return configured_; }
    bool silent() const { return silent_; }
    const std::string &configuration() const { return configuration_; }
    bool hasSettings() const { return hasSettings_; }
    const std::vector<uint8_t> &settings() const { return settings_; }
    int flashWrites() const { return flashWrites_; }

private:
    int32_t SerialLink(uint32_t operation, uint32_t inLength, const uint8_t *in, uint8_t *out,
                       uint32_t outCapacity, uint32_t *returned);
    // Device 1 once the processor stopped answering.
    int32_t SilentLink(uint32_t operation, uint32_t port, uint8_t *out, uint32_t outCapacity,
                       uint32_t *returned);
    // Device 1's status words for the operations on the module; `module` says whether the
    // operation named the module's port.
    uint32_t ModuleStatus(bool module) const;
    uint32_t ProgramFlash(bool module);
    uint32_t PollColdStart();
    uint32_t OpenLink(uint32_t port, bool module);
    // What the module runs, for a module that answers.
    uint32_t RunsStatus() const;
    // A new image in the Flash: the module forgets its configuration, settings and link.
    void TakeNewImage();
    int32_t FindFile(uint32_t inLength, const uint8_t *in) const;
    int32_t Processor(uint32_t operation, uint32_t inLength, const uint8_t *in, uint8_t *out,
                      uint32_t outCapacity, uint32_t *returned, const std::string &program);
    uint32_t Download(const uint8_t *block);
    uint32_t Upload(const uint8_t *block);
    void GoSilent();

    SimProcessorOptions options_;
    SimProcessorOptions::Runs runs_;
    uint8_t selfTest_;
    uint32_t linkPort_ = 0;
    bool online_ = false;
    bool engaged_ = false;
    bool configured_ = false;
    std::string configuration_;
    bool configurationsMatch_ = true;
    bool presetsMatch_ = true;
    bool hasSettings_ = false;
    std::vector<uint8_t> settings_;
    bool hasReceived_ = false;
    std::vector<uint8_t> received_;
    bool coldStarting_ = false;
    bool coldReady_ = false;  // cold-started: a hung module now takes an upgrade
    uint8_t flash_[2];
    uint32_t coldPolls_ = 0;
    int calls_ = 0;
    int flashWrites_ = 0;  // successful ones
    uint32_t writes_ = 0;
    int onlineReads_ = 0;
    bool silent_ = false;
    bool addressed_ = false;
};
