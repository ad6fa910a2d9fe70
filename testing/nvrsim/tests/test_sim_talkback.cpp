// The simulated NVR takes talk-back audio at its own port number over UDP: a port the host
// picks for itself is one whose UDP number it already holds, so no other program can take
// it before a call; a packet that arrived between calls is not counted for the next one.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>

#include "testing/nvrsim/nvr_sim.h"
#include "testing/nvrsim/sim_talkback.h"
#include "testing/support/test_support.h"

namespace {

// Sends one RTP version 2 packet from loopback to 127.0.0.1:port.
void SendRtp(uint16_t port) {
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    to.sin_port = htons(port);
    const uint8_t rtp[12] = {0x80, 8, 0, 1, 0, 0, 0, 0, 0, 0, 0, 7};
    EXPECT_EQ(sendto(fd, rtp, sizeof rtp, 0, reinterpret_cast<const sockaddr*>(&to), sizeof to), 12);
    close(fd);
}

TEST(SimTalkback, TheHostsOwnPortHoldsItsUdpNumberAndACallCountsOnlyItsOwnPackets) {
    nvrsim::CNvrSim& sim = nvrsim::CNvrSim::Instance();
    const uint16_t port = sim.Start(0);
    ASSERT_NE(port, 0);

    // Another program cannot bind the number: the host holds it.
    uint16_t other = 0;
    const int taken = nvrsim::CSimTalkback::BindLoopback(port, &other);
    EXPECT_LT(taken, 0) << "the simulator's UDP number is free for anyone";
    nvrsim::CSimTalkback::CloseSocket(taken);

    auto& talk = nvrsim::CSimTalkback::Instance();
    // A packet before any call waits in the socket and is not the call's.
    ASSERT_NO_FATAL_FAILURE(SendRtp(port));
    talk.ResetStats();
    for (int call = 0; call < 2; ++call) {
        ASSERT_TRUE(talk.Start(port)) << "call " << call;
        ASSERT_NO_FATAL_FAILURE(SendRtp(port));
        EXPECT_TRUE(corvane_test::WaitUntil([&] { return talk.Stats().dwPackets >= 1; }, 10000)) << "call " << call;
        talk.Stop();
        EXPECT_EQ(talk.Stats().dwPackets, 1u) << "call " << call;
        // Between calls the number stays held, and what arrives then is dropped at the next start.
        ASSERT_NO_FATAL_FAILURE(SendRtp(port));
        talk.ResetStats();
    }
    sim.Reset();
}

}  // namespace
