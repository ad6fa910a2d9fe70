// The shared test helpers: port pairs, peers ended by id even when they ignore SIGTERM, exit
// codes of programs run to their end, and temporary folders gone with their contents.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "testing/support/test_support.h"

using namespace corvane_test;

TEST(TestSupport, UdpPortPairIsEvenAndBothPortsBind) {
    uint16_t port = FreeUdpPortPair();
    ASSERT_NE(port, 0);
    EXPECT_EQ(port % 2, 0);
    for (uint16_t p : {port, (uint16_t)(port + 1)}) {
        int s = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(p);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a), 0) << p;
        close(s);
    }
}

// A port handed out lies outside the kernel's ephemeral range and below the products' stream
// ports, so that no socket bound to port 0 or to a stream port (in this program or a product
// beside it) can take it before the test binds it.
TEST(TestSupport, HandedOutPortsLieOutsideTheEphemeralAndStreamPorts) {
    unsigned low = 0, high = 0;
    FILE* f = std::fopen("/proc/sys/net/ipv4/ip_local_port_range", "r");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(std::fscanf(f, "%u %u", &low, &high), 2);
    std::fclose(f);
    if (low < 13000) GTEST_SKIP() << "the ephemeral range starts at " << low;
    for (uint16_t port : {FreeTcpPort(), FreeUdpPort(), FreeUdpPortPair()}) {
        EXPECT_GE(port, 10000u);
        EXPECT_LT(port, 13000u);
    }
}

TEST(TestSupport, PeerThatIgnoresTermIsKilledAfterTheGrace) {
    CTempDir dir("support");
    const std::string ready = dir.File("ready");
    CPeerProcess peer;
    ASSERT_TRUE(peer.Start({"sh", "-c", "trap '' TERM; touch " + ready + "; exec sleep 30"}));
    const pid_t pid = peer.Pid();
    ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(ready); }));
    EXPECT_TRUE(peer.Running());
    int status = peer.Stop(300);
    EXPECT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGKILL);
    EXPECT_FALSE(peer.Running());
    EXPECT_NE(kill(pid, 0), 0);  // reaped, not left as a zombie
}

TEST(TestSupport, RunProgramReportsExitCodesAndOutput) {
    CTempDir dir("support");
    EXPECT_EQ(RunProgram({"sh", "-c", "echo hello; exit 3"}, dir.File("out.txt")), 3);
    std::ifstream in(dir.File("out.txt"));
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "hello");
    EXPECT_EQ(RunProgram({"/nonexistent/program"}), -1);
    EXPECT_EQ(RunProgram({"sh", "-c", "kill -9 $$"}), -1);
}

TEST(TestSupport, TempDirIsRemovedWithItsContents) {
    std::filesystem::path kept;
    {
        CTempDir dir("support");
        kept = dir.Path();
        std::filesystem::create_directories(dir / "a/b");
        std::ofstream(dir.File("a/b/c.txt")) << "x";
        EXPECT_TRUE(std::filesystem::exists(dir / "a/b/c.txt"));
    }
    EXPECT_FALSE(std::filesystem::exists(kept));
}

TEST(TestSupport, WaitUntilChecksOnceMoreAtTheEnd) {
    int calls = 0;
    EXPECT_FALSE(WaitUntil([&] { return ++calls < 0; }, 30, 10));
    EXPECT_GE(calls, 2);
    EXPECT_TRUE(WaitUntil([] { return true; }, 0));
}
