// The processor calls over the primary server link, through the engine's call stubs, against
// the simulated server.
#include <gtest/gtest.h>

#include "cinema/dpucinlink.h"
#include "cinema/procdev.h"
#include "cinema/serialsv.h"
#include "tests/engine/enginefixture.h"

namespace {

// Sends processor calls through the primary link to a simulated server in three stages: before the
// links are opened, while the server answers, and after it has gone. The link pointer is fetched
// once and stays usable throughout, with its results following the state of the underlying link.
class PrimaryCinemaLink : public EngineTest {};

TEST_F(PrimaryCinemaLink, CallsReachTheProcessorAndALostServerKillsTheLink) {
    CinemaLink *link = GetPrimaryCinemaLink();
    EXPECT_EQ(link->Devctl(1, 12, 0, nullptr, 0, nullptr, nullptr), QVE_INTERFACE_DISABLED);  // no links yet

    OpenDpuLinksFrom("/loc1");
    std::string text;
    EXPECT_EQ(ProbeSerialPort(link, 1, &text, true), 0x1Bu);
    ProcessorConnect(link, "COM1");
    QvdpuInfoHead head;
    // A nonzero start value shows that GetState really filled the structure.
    head.error = 7;
    EXPECT_EQ(link->GetState(&head), 0);
    EXPECT_EQ(head.error, 0u);
    EXPECT_FALSE(ProcessorIsOnline(link));

    SetServerUp(false);
    // This call discovers the loss and marks the link dead. The GetStatus below then gets the
    // disabled code.
    EXPECT_EQ(ProbeSerialPort(link, 1, &text, true), 0u);
    EXPECT_EQ(text, "SoundEngine not responding");
    DpuLink *primary = nullptr;
    GetDpuLinks(&primary, nullptr);
    ASSERT_NE(primary, nullptr);
    EXPECT_TRUE(primary->IsDead());
    QvdpuStatus status;
    EXPECT_EQ(link->GetStatus(&status), QVE_INTERFACE_DISABLED);
}

}  // namespace
